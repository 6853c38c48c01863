#include "console/NumericTemplate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sylk2tav {
namespace {

constexpr int kSignificantDigits = 7;  // what a single-precision value carries
constexpr int kMostExtraPositions = 4;  // beyond this an overflowing value prints exponential

// Writes the digits of a whole value of 1e7 or more into `digits`, the positions beyond
// seven significant digits as 0; returns their count.
int wholeDigits(double magnitude, char* digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, magnitude);
  int exponent = std::atoi(text + kSignificantDigits + 2);  // after "d.dddddde"
  int count = 0;
  for (const char* c = text; *c != 'e'; ++c) {
    if (*c != '.') digits[count++] = *c;
  }
  while (count <= exponent) digits[count++] = '0';
  return count;
}

}  // namespace

void formatField(std::string& out, double value, int positions, bool grouping) {
  double whole = std::round(value);  // halves away from zero
  bool negative = whole < 0;
  if (!(std::fabs(whole) < 1e40)) {  // beyond any single-precision value: the exponential form
    char text[32];
    std::snprintf(text, sizeof text, "%%%.*E", kSignificantDigits - 1, whole);
    out += text;
    return;
  }
  char number[72];
  int length = 0;
  double magnitude = std::fabs(whole);
  if (magnitude < 1e7) {
    // The usual case, a count or record number: its digits from the right, grouped as they go.
    auto rest = static_cast<unsigned long>(magnitude);
    char* end = number + sizeof number;
    char* at = end;
    for (int placed = 0;; ++placed) {
      if (grouping && placed > 0 && placed % 3 == 0) *--at = ',';
      *--at = static_cast<char>('0' + rest % 10);
      rest /= 10;
      if (rest == 0) break;
    }
    if (negative) *--at = '-';
    length = static_cast<int>(end - at);
    std::memmove(number, at, static_cast<std::size_t>(length));
  } else {
    char digits[48];
    int count = wholeDigits(magnitude, digits);
    if (negative) number[length++] = '-';
    for (int i = 0; i < count; ++i) {
      if (grouping && i > 0 && (count - i) % 3 == 0) number[length++] = ',';
      number[length++] = digits[i];
    }
  }
  if (length <= positions) {
    out.append(static_cast<std::size_t>(positions - length), ' ');
    out.append(number, static_cast<std::size_t>(length));
  } else if (length - positions <= kMostExtraPositions) {
    out += '%';
    out.append(number, static_cast<std::size_t>(length));
  } else {
    char text[32];
    std::snprintf(text, sizeof text, "%%%.*E", kSignificantDigits - 1, whole);
    out += text;
  }
}

std::string formatField(double value, int positions, bool grouping) {
  std::string out;
  formatField(out, value, positions, grouping);
  return out;
}

void formatTemplate(std::string& out, std::string_view pattern,
                    std::initializer_list<double> values) {
  const double* next = values.begin();
  std::size_t at = 0;
  while (at < pattern.size()) {
    std::size_t field = next == values.end() ? std::string_view::npos : pattern.find('#', at);
    if (field != at) {
      std::string_view literal = pattern.substr(at, field - at);
      out.append(literal);
      at += literal.size();
      continue;
    }
    int positions = 0;
    bool grouping = false;
    while (at < pattern.size() && (pattern[at] == '#' || pattern[at] == ',')) {
      grouping = grouping || pattern[at] == ',';
      ++positions;
      ++at;
    }
    formatField(out, *next++, positions, grouping);
  }
}

std::string formatTemplate(std::string_view pattern, std::initializer_list<double> values) {
  std::string out;
  formatTemplate(out, pattern, values);
  return out;
}

}  // namespace sylk2tav
