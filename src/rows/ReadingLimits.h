// The bounds both readers hold a SYLK file to, so that memory and work stay bounded whatever
// the file holds, and the last record number either can count. Each is said once here, and
// the failures that name one build their text from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sylk2tav {

// The longest cell: an item or a joined cell of the line-by-line reading, a cell's value in
// the general one. Spreadsheets hold no longer value.
inline constexpr std::size_t kMostValueBytes = 32767;

// The most of the file one line of the general reading, or one item of the line-by-line
// reading (dropped bytes and skipped spaces included), may span: a file without line ends,
// or a stream of NUL bytes or blanks, fails soon instead of being read without end.
inline constexpr std::size_t kMostLineBytes = std::size_t{1} << 20;
static_assert(kMostLineBytes % (std::size_t{1} << 20) == 0, "named in whole MiB");

// kMostLineBytes as the failures name it: "1 MiB".
inline std::string mostLineBytesText() { return std::to_string(kMostLineBytes >> 20) + " MiB"; }

// Record numbers are counted as whole numbers and shown as singles, which count whole
// numbers exactly only up to 2^24: that is the last record number.
inline constexpr std::uint32_t kLastRecordNumber = std::uint32_t{1} << 24;

// kLastRecordNumber as the failures name it, with its digits grouped: "16,777,216".
inline std::string lastRecordNumberText() {
  std::string text = std::to_string(kLastRecordNumber);
  for (std::size_t at = text.size(); at > 3; at -= 3) text.insert(at - 3, ",");
  return text;
}

// The failure of a file whose records run past the last record number.
inline std::string recordsPastTheLastText(const std::string& sourceName) {
  return "'" + sourceName + "' holds more records than a record number counts (" +
         lastRecordNumberText() + ")";
}

}  // namespace sylk2tav
