// The text and number operations that the SYLK stages read items with: the number at the
// start of a text, and the last n characters of a text.
#pragma once

#include <string_view>

namespace sylk2tav {

// The decimal (or &H hexadecimal, &O octal) number at the start of `text`; 0 if none.
// Blanks between the characters of a decimal number are skipped.
double leadingNumber(std::string_view text);

// An item too short for what is cut off it: a count of characters below zero.
[[noreturn]] void raiseItemTooShort();

// The last `count` characters; all of the text when it is shorter; a negative count is a
// failure.
inline std::string_view lastChars(std::string_view text, int count) {
  if (count < 0) raiseItemTooShort();
  std::size_t n = static_cast<std::size_t>(count);
  return n >= text.size() ? text : text.substr(text.size() - n);
}

// A count or number held as single precision, rounded to nearest; beyond its range fails.
float toSingle(double value);

}  // namespace sylk2tav
