// The text and number operations that the SYLK stages read items with: the number at the
// start of a text, and the first or last n characters of a text.
#pragma once

#include <string_view>

namespace sylk2tav {

// The decimal (or &H hexadecimal, &O octal) number at the start of `text`; 0 if none.
// Blanks between the characters of a decimal number are skipped.
double leadingNumber(std::string_view text);

// A count of characters below zero: an item too short for what was cut off it.
[[noreturn]] void raiseNegativeCount();

// The first or last `count` characters; all of the text when it is shorter; a negative
// count is a failure. Inline, as the record loop cuts every cell with them.
inline std::string_view firstChars(std::string_view text, int count) {
  if (count < 0) raiseNegativeCount();
  return text.substr(0, static_cast<std::size_t>(count));
}
inline std::string_view lastChars(std::string_view text, int count) {
  if (count < 0) raiseNegativeCount();
  std::size_t n = static_cast<std::size_t>(count);
  return n >= text.size() ? text : text.substr(text.size() - n);
}

// A count or number held as single precision, rounded to nearest; beyond its range fails.
float toSingle(double value);

}  // namespace sylk2tav
