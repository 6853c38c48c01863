#include "console/NumericTemplate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sylk2tav {
namespace {

constexpr int kSignificantDigits = 7;  // what a single-precision value carries
constexpr int kMostExtraPositions = 4;  // beyond this an overflowing value prints exponential

// The digits of a whole, non-negative value, with the positions beyond seven significant
// digits shown as 0.
std::string wholeDigits(double magnitude) {
  char text[64];
  if (magnitude < 1e7) {
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    return text;
  }
  std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, magnitude);
  int exponent = std::atoi(std::strchr(text, 'e') + 1);
  std::string digits;
  for (const char* c = text; *c != 'e'; ++c) {
    if (*c != '.') digits += *c;
  }
  digits.resize(static_cast<std::size_t>(exponent) + 1, '0');
  return digits;
}

std::string grouped(const std::string& digits) {
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string exponential(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*E", kSignificantDigits - 1, value);
  return text;
}

// Half away from zero, as std::round does.
double roundWhole(double value) { return std::round(value); }

}  // namespace

std::string formatField(double value, int positions, bool grouping) {
  double whole = roundWhole(value);
  if (whole == 0) whole = 0;  // no "-0"
  std::string digits = wholeDigits(std::fabs(whole));
  std::string number = (whole < 0 ? "-" : "") + (grouping ? grouped(digits) : digits);
  int needed = static_cast<int>(number.size());
  if (needed <= positions) return std::string(positions - needed, ' ') + number;
  if (needed - positions <= kMostExtraPositions) return "%" + number;
  return "%" + exponential(whole);
}

std::string formatTemplate(std::string_view pattern, std::initializer_list<double> values) {
  std::string out;
  const double* next = values.begin();
  std::size_t at = 0;
  while (at < pattern.size()) {
    if (pattern[at] != '#' || next == values.end()) {
      out += pattern[at++];
      continue;
    }
    int positions = 0;
    bool grouping = false;
    while (at < pattern.size() && (pattern[at] == '#' || pattern[at] == ',')) {
      grouping = grouping || pattern[at] == ',';
      ++positions;
      ++at;
    }
    out += formatField(*next++, positions, grouping);
  }
  return out;
}

}  // namespace sylk2tav
