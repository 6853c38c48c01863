#include "sylk/CellText.h"

#include <charconv>

namespace sylk2tav {

struct NumberFormat::Parts {};

NumberFormat NumberFormat::general() { return NumberFormat(); }
NumberFormat NumberFormat::fromPicture(std::string_view) { return NumberFormat(); }
NumberFormat NumberFormat::fromCode(std::string_view) { return NumberFormat(); }

bool appendNumber(double value, const NumberFormat& format, DateSystem, std::string& out) {
  appendGeneral(value, out);
  return format.isGeneral();
}

void appendGeneral(double value, std::string& out) {
  char buffer[32];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace sylk2tav
