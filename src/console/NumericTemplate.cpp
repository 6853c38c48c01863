#include "console/NumericTemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ByteCopy.h"
#include "base/Rounding.h"

namespace sylk2tav {
namespace {

constexpr int kSignificantDigits = 7;  // what a single-precision value carries
constexpr int kMostExtraPositions = 4;  // beyond this an overflowing value prints exponential
// A field takes its positions, or at most this many bytes more ("%", sign, digits, marks).
constexpr std::size_t kFieldRoom = 24;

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

std::size_t writeExponential(char* into, double whole) {
  char text[32];
  int length = std::snprintf(text, sizeof text, "%%%.*E", kSignificantDigits - 1, whole);
  std::memcpy(into, text, static_cast<std::size_t>(length));
  return static_cast<std::size_t>(length);
}

// Writes one field at `into`, which has room for `positions` + kFieldRoom bytes; returns
// how many it wrote.
std::size_t writeField(char* into, double value, int positions, bool grouping) {
  // Halves away from zero; a count or record number is whole already.
  double whole = value >= 0 && value < 1e15 && value == static_cast<double>(static_cast<long long>(value))
                     ? value
                     : roundHalfAway(value);
  bool negative = whole < 0;
  double magnitude = std::fabs(whole);
  if (!(magnitude < 1e40)) return writeExponential(into, whole);  // beyond any single value
  char number[72];
  char* const end = number + sizeof number;
  char* first = end;
  if (magnitude < 1e7) {
    // The usual case, a count or record number: its digits from the right, three at a
    // time, each group marked as it goes.
    auto rest = static_cast<unsigned>(magnitude);
    for (; rest >= 1000; rest /= 1000) {
      unsigned group = rest % 1000;
      first -= 3;
      first[0] = static_cast<char>('0' + group / 100);
      first[1] = static_cast<char>('0' + group / 10 % 10);
      first[2] = static_cast<char>('0' + group % 10);
      if (grouping) *--first = ',';
    }
    do {
      *--first = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
  } else {
    char digits[48];
    int count = wholeDigits(magnitude, digits);
    for (int i = count - 1, placed = 0; i >= 0; --i, ++placed) {
      if (grouping && placed > 0 && placed % 3 == 0) *--first = ',';
      *--first = digits[i];
    }
  }
  if (negative) *--first = '-';
  auto length = static_cast<int>(end - first);
  if (length <= positions) {
    std::size_t pad = static_cast<std::size_t>(positions - length);
    fillBlanks(into, pad);
    copyBytes(into + pad, first, static_cast<std::size_t>(length));
    return pad + static_cast<std::size_t>(length);
  }
  if (length - positions <= kMostExtraPositions) {
    into[0] = '%';
    std::memcpy(into + 1, first, static_cast<std::size_t>(length));
    return 1 + static_cast<std::size_t>(length);
  }
  return writeExponential(into, whole);
}

}  // namespace

void formatField(std::string& out, double value, int positions, bool grouping) {
  std::size_t base = out.size();
  out.resize(base + static_cast<std::size_t>(std::max(positions, 0)) + kFieldRoom);
  out.resize(base + writeField(out.data() + base, value, positions, grouping));
}


// Writes the template's literal text at `into` and, at each field, what `writeAt(into,
// value, positions, grouping)` writes there and returns the length of; returns the end.
template <typename WriteAt>
char* walkTemplate(char* into, std::string_view pattern, std::initializer_list<double> values,
                   WriteAt writeAt) {
  const double* next = values.begin();
  std::size_t at = 0;
  while (at < pattern.size()) {
    std::size_t field = next == values.end() ? std::string_view::npos : pattern.find('#', at);
    if (field != at) {
      std::string_view literal = pattern.substr(at, field - at);
      std::memcpy(into, literal.data(), literal.size());
      into += literal.size();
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
    into += writeAt(into, *next++, positions, grouping);
  }
  return into;
}

// The text is written in place into room made once, rather than appended piece by piece:
// the record loop prints a template for every record.
void formatTemplate(std::string& out, std::string_view pattern,
                    std::initializer_list<double> values) {
  std::size_t base = out.size();
  out.resize(base + pattern.size() + values.size() * kFieldRoom);
  char* end = walkTemplate(out.data() + base, pattern, values, writeField);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void PreparedTemplate::prepare(std::string_view pattern) {
  pattern_.assign(pattern);
  glyphsOnly_ = std::none_of(pattern.begin(), pattern.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  prepared_ = true;
  built_ = false;
}

// The whole text anew, as formatTemplate writes it, noting where each field's text stands.
void PreparedTemplate::rebuild(std::initializer_list<double> values) {
  fields_.clear();
  text_.resize(pattern_.size() + values.size() * kFieldRoom);
  char* const start = text_.data();
  char* end = walkTemplate(start, pattern_, values,
                           [&](char* into, double value, int positions, bool grouping) {
                             Field entry{static_cast<std::size_t>(into - start), 0, positions,
                                         grouping, value};
                             entry.length = writeField(into, value, positions, grouping);
                             fields_.push_back(entry);
                             return entry.length;
                           });
  text_.resize(static_cast<std::size_t>(end - start));
  valueCount_ = values.size();
  built_ = true;
}

// A whole count below ten million that grows by one: its last digit goes up in place, the
// nines before it turning to noughts, unless the carry would reach past its first digit (the
// text grows, and the field is written anew). Below ten million every digit is written, and
// the text is the digits, behind blanks or after a "%" that says they overflow the field by
// at most kMostExtraPositions: never the exponent form, which is longer than that for any
// such value (13 bytes; a field it could stand for has at most 4 positions). A record number
// counts so past its field's seven positions too, as the record loop counts to 16,777,216.
bool PreparedTemplate::countOnward(const Field& field) {
  if (!(field.value >= 0 && field.value < 9'999'999 &&
        field.value == static_cast<double>(static_cast<long>(field.value)) &&
        field.length <= static_cast<std::size_t>(field.positions) + 1 + kMostExtraPositions)) {
    return false;
  }
  char* const first = text_.data() + field.offset;
  for (char* digit = first + field.length; digit-- != first;) {
    if (*digit == ',') continue;
    if (*digit < '0' || *digit > '9') break;
    if (*digit != '9') {
      for (char* nought = digit + 1; nought != first + field.length; ++nought) {
        if (*nought == '9') *nought = '0';
      }
      ++*digit;
      return true;
    }
  }
  return false;
}

// A field's text anew where it stands; false when its length would change.
bool PreparedTemplate::rewriteInPlace(const Field& field, double value) {
  char nearby[64];
  std::size_t room = static_cast<std::size_t>(field.positions) + kFieldRoom;
  if (room > sizeof nearby) scratch_.resize(room);
  char* written = room > sizeof nearby ? scratch_.data() : nearby;
  std::size_t length = writeField(written, value, field.positions, field.grouping);
  if (length != field.length) return false;
  copyBytes(text_.data() + field.offset, written, length);
  return true;
}

// The record loop's record number counts onward and its count stays: neither writes a
// field anew, and the calls that do are kept apart.
std::string_view PreparedTemplate::format(std::initializer_list<double> values) {
  if (!built_ || values.size() != valueCount_) [[unlikely]] {
    rebuild(values);
    return text_;
  }
  const double* next = values.begin();
  for (Field& field : fields_) {
    double value = *next++;
    if (value == field.value) continue;  // equal values, 0 and -0 too, print alike
    if (!(value == field.value + 1 && countOnward(field)) && !rewriteInPlace(field, value)) {
      rebuild(values);  // the text after the field moves
      return text_;
    }
    field.value = value;
  }
  return text_;
}

std::string formatTemplate(std::string_view pattern, std::initializer_list<double> values) {
  std::string out;
  formatTemplate(out, pattern, values);
  return out;
}

}  // namespace sylk2tav
