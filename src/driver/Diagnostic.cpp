/*
 * Writes one-line messages to standard error, passing the quoted text through `printable` but the
 * `kind` prefix as it is.
 */
#include "driver/Diagnostic.h"

#include <cstdio>

namespace sylk2tav {

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // Bytes from 80h up pass unchanged; 1Bh becomes \x1B.
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    }
  }
  return shown;
}

void reportLine(std::string_view text, std::string_view kind) {
  std::string line = "sylk2tav: " + std::string(kind) + printable(text) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace sylk2tav
