// The bytes that shape the items of a SYLK file, and the tables of the bytes at which the
// reading of an item stops to look: one place for the item reader and its buffers.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

namespace sylk2tav::item_bytes {

inline constexpr std::uint8_t kNul = 0x00, kTab = 0x09, kLf = 0x0A, kCr = 0x0D, kEndOfData = 0x1A,
                              kSpace = 0x20, kQuote = 0x22, kComma = 0x2C;

constexpr std::array<bool, 256> stopTable(std::initializer_list<std::uint8_t> bytes) {
  std::array<bool, 256> table{};
  for (std::uint8_t byte : bytes) table[byte] = true;
  return table;
}

// What ends an unquoted item (a comma, a line end, the end of the data) or drops out of it
// (an LF, a NUL). Every one is a control byte or the comma, so a scan for those finds them.
inline constexpr auto kUnquotedStops = stopTable({kComma, kCr, kLf, kNul, kEndOfData});
// With LF line ends, a CR is kept like any other byte.
inline constexpr auto kUnquotedStopsAtLineFeeds = stopTable({kComma, kLf, kNul, kEndOfData});
// What ends a skipped line, or may: a CR right after an LF ends none.
inline constexpr auto kLineStops = stopTable({kCr, kLf, kEndOfData});
// What ends a quoted item or drops out of it; every other byte, line ends included, is kept.
inline constexpr auto kQuotedStops = stopTable({kQuote, kNul, kEndOfData});

}  // namespace sylk2tav::item_bytes
