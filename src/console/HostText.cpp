#include "console/HostText.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/CharsetConversion.h"
#include "base/Failure.h"
#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

constexpr const char* kWide = "UTF-32LE";

void* openConversion(const char* to, const std::string& from) {
  CharsetConversion conversion = openCharsetConversion(to, from.c_str());
  if (conversion == nullptr) raiseFailure("the system cannot convert from the charset '" + from + "'");
  return conversion;
}

char32_t characterAt(const std::uint8_t* wide) {
  return static_cast<char32_t>(wide[0]) | static_cast<char32_t>(wide[1]) << 8 |
         static_cast<char32_t>(wide[2]) << 16 | static_cast<char32_t>(wide[3]) << 24;
}

}  // namespace

HostText::HostText(const std::string& charset)
    : fromHost_(openConversion(kWide, charset)), toHost_(charset) {}

HostText::~HostText() { closeCharsetConversion(fromHost_); }

int HostText::toCp437(std::string_view text, std::string& out) {
  int lacking = 0;
  std::vector<char> in(text.begin(), text.end());
  char* from = in.data();
  std::size_t fromLeft = in.size();
  convertCharset(fromHost_, nullptr, nullptr, nullptr, nullptr);
  while (fromLeft > 0) {
    std::uint8_t wide[64 * 4];
    char* into = reinterpret_cast<char*>(wide);
    std::size_t intoLeft = sizeof wide;
    std::size_t done = convertCharset(fromHost_, &from, &fromLeft, &into, &intoLeft);
    int error = errno;
    for (const std::uint8_t* at = wide; at < reinterpret_cast<std::uint8_t*>(into); at += 4) {
      char32_t character = characterAt(at);
      if (character < 0x80) {
        out += static_cast<char>(character);
      } else if (auto byte = cp437FromUnicode(character)) {
        out += static_cast<char>(*byte);
      } else {
        out += '?';
        ++lacking;
      }
    }
    if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // A byte that does not begin a character here (or a sequence cut short at the end).
    out += '?';
    ++lacking;
    ++from;
    --fromLeft;
    convertCharset(fromHost_, nullptr, nullptr, nullptr, nullptr);
  }
  return lacking;
}

std::string HostText::fromCp437(std::string_view text) {
  std::string out;
  toHost_.append(text, out);
  toHost_.finish(out);
  return out;
}

}  // namespace sylk2tav
