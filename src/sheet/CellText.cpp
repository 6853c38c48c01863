#include "sheet/CellText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/Rounding.h"
#include "sheet/NumberFormatParts.h"

namespace sylk2tav {

namespace {

void roundDecimals(DecimalDigits& number, int decimals);

// Spreadsheets show a number by its first 15 significant digits (0.1 + 0.2 is 0.3), but a
// whole number below 2^53, which a double holds exactly, by all of its digits.
DecimalDigits& toSpreadsheetDigits(DecimalDigits& number, double magnitude) {
  constexpr int kSignificant = 15;
  if (number.count > kSignificant && !(magnitude < 0x1p53 && magnitude == std::floor(magnitude))) {
    roundDecimals(number, kSignificant - number.point);
  }
  return number;
}

}  // namespace

DecimalDigits decimalDigits(double value) {
  DecimalDigits result;
  double magnitude = std::fabs(value);
  if (magnitude == 0 || !std::isfinite(magnitude)) return result;
  // Most numbers of a sheet are whole or have a few decimals: when r / 10^k gives back the
  // number for a whole r below 2^50, the digits of r are the shortest (no other text with
  // k decimals lies within the number's rounding, and none with fewer was found first).
  constexpr double kScales[] = {1, 10, 100, 1000};
  for (int decimals = 0; decimals < 4; ++decimals) {
    double scaled = magnitude * kScales[decimals];
    if (!(scaled < 0x1p50)) break;
    double whole = roundHalfToEven(scaled);
    if (whole / kScales[decimals] != magnitude) continue;
    std::to_chars_result written = std::to_chars(
        result.digits, result.digits + sizeof result.digits, static_cast<std::uint64_t>(whole));
    result.count = static_cast<int>(written.ptr - result.digits);
    result.point = result.count - decimals;
    while (result.count > 0 && result.digits[result.count - 1] == '0') --result.count;
    return toSpreadsheetDigits(result, magnitude);
  }
  char text[40];
  std::to_chars_result written =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
  const char* end = written.ptr;
  const char* at = text;
  while (at != end && *at != 'e') {
    if (*at != '.') result.digits[result.count++] = *at;
    ++at;
  }
  int exponent = 0;
  if (at != end) std::from_chars(at + 1 + (at[1] == '+'), end, exponent);
  while (result.count > 0 && result.digits[result.count - 1] == '0') --result.count;
  result.point = exponent + 1;
  return toSpreadsheetDigits(result, magnitude);
}

namespace {

// Rounds to `decimals` digits after the point, halves away from zero, as spreadsheets round
// the number they show (2.005 under 0.00 is 2.01: the shortest digits are rounded, not the
// binary value).
void roundDecimals(DecimalDigits& number, int decimals) {
  int keep = number.point + decimals;
  if (keep >= number.count) return;
  if (keep < 0) {
    number.count = 0;
    number.point = 0;
    return;
  }
  bool up = number.digits[keep] >= '5';
  number.count = keep;
  if (up) {
    int at = keep - 1;
    while (at >= 0 && number.digits[at] == '9') --at;
    if (at < 0) {
      number.digits[0] = '1';
      number.count = 1;
      number.point += 1;
    } else {
      number.digits[at] += 1;
      number.count = at + 1;
    }
  }
  while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
  if (number.count == 0) number.point = 0;  // 0.00001 under 0.0# is 0.0, not 0.00
}

char digitAt(const DecimalDigits& number, int index) {
  return index >= 0 && index < number.count ? number.digits[index] : '0';
}

void appendExponent(int exponent, int leastDigits, bool plus, std::string& out) {
  if (exponent < 0) {
    out += '-';
  } else if (plus) {
    out += '+';
  }
  char text[8];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, std::abs(exponent));
  for (std::ptrdiff_t pad = leastDigits - (written.ptr - text); pad > 0; --pad) out += '0';
  out.append(text, written.ptr);
}

// The whole part laid out among the text between its places, from the right: each place takes
// the next digit, the leftmost all that remain; a place without a digit shows as its kind.
void appendLaidOut(const DecimalDigits& number, int wholeDigits, const std::string& layout,
                   std::string& out) {
  std::size_t start = out.size();
  out.resize(start + layout.size() + static_cast<std::size_t>(wholeDigits));
  char* at = out.data() + start;
  std::size_t leftmost = layout.find_first_of(kPlaceholderCodes);
  int next = wholeDigits - 1;
  for (std::size_t i = layout.size(); i-- > 0;) {
    char code = layout[i];
    if (code != kZeroCode && code != kDigitCode && code != kBlankCode) {
      *at++ = code;
      continue;
    }
    bool placed = false;
    do {
      if (next < 0) break;
      *at++ = digitAt(number, next--);
      placed = true;
    } while (i == leftmost);
    if (!placed && code == kZeroCode) *at++ = '0';
    if (!placed && code == kBlankCode) *at++ = ' ';
  }
  std::reverse(out.data() + start, at);
  out.resize(static_cast<std::size_t>(at - out.data()));
}

// The whole part, padded and grouped as the section says, then the point and the decimals.
void appendDigits(const DecimalDigits& number, const NumberSection& section, std::string& out) {
  if (section.integerPlaces == 0 && !section.decimalPoint) return;  // a section of text alone
  int wholeDigits = number.count == 0 ? 0 : std::max(number.point, 0);
  if (section.interleaved) appendLaidOut(number, wholeDigits, section.integerLayout, out);
  int width = section.interleaved ? 0 : std::max(wholeDigits, section.integerZeros);
  int blanks =
      section.interleaved ? 0 : std::max(section.integerZeros + section.integerBlanks - width, 0);
  // Written through a pointer into room made at the end of `out`, then cut to what was used.
  std::size_t start = out.size();
  out.resize(start +
             static_cast<std::size_t>(blanks + width + width / 3 + 1 + section.decimalsMost));
  char* at = out.data() + start;
  for (int blank = 0; blank < blanks; ++blank) *at++ = ' ';
  for (int place = width; place > 0; --place) {
    int index = wholeDigits - place;  // negative: a padding zero
    *at++ = index < 0 ? '0' : digitAt(number, index);
    if (section.thousands && place > 1 && (place - 1) % 3 == 0) *at++ = ',';
  }
  if (section.decimalPoint) {
    *at++ = '.';
    int lastNeeded = std::max(number.count - number.point, 0);
    for (int place = 1; place <= section.decimalsMost; ++place) {
      if (place <= section.decimalsShown || place <= lastNeeded) {
        *at++ = digitAt(number, number.point + place - 1);
      } else if (place <= section.decimalsShown + section.decimalsBlank) {
        *at++ = ' ';
      } else {
        break;
      }
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
}

bool isZero(const DecimalDigits& number) {
  return number.count == 0;
}

// Writes `magnitude` (at least 0) in a fixed section; says whether it rounded to zero.
bool appendFixed(double magnitude, const NumberSection& section, std::string& out) {
  DecimalDigits number = decimalDigits(magnitude);
  if (!isZero(number)) number.point += 2 * section.percents - 3 * section.thousandths;
  roundDecimals(number, section.decimalsMost);
  appendDigits(number, section, out);
  return isZero(number);
}

bool appendScientific(double magnitude, const NumberSection& section, std::string& out) {
  DecimalDigits original = decimalDigits(magnitude);
  int step = std::max(section.integerPlaces, 1);
  int firstPower = original.point - 1;
  DecimalDigits number = original;
  int exponent = 0;
  if (!isZero(original)) {
    // With more than one place before the point the exponent is a multiple of their count
    // (##0.0E+0 shows 12.3E+3).
    exponent = step == 1
                   ? firstPower
                   : static_cast<int>(std::floor(static_cast<double>(firstPower) / step)) * step;
    for (int attempt = 0; attempt < 2; ++attempt) {
      number = original;
      number.point = original.point - exponent;
      roundDecimals(number, section.decimalsMost);
      if (number.point <= step) break;
      exponent += step;  // 9.996 under 0.00E+00 rounds to 10.00: 1.00E+01
    }
  }
  appendDigits(number, section, out);
  out += section.exponentLetter;
  appendExponent(exponent, section.exponentDigits, section.exponentPlus, out);
  return isZero(number);
}

// The fraction nearest `x` (0 to 1) whose denominator is at most `most`: the last convergent
// of its continued fraction within reach, or the semiconvergent after it when nearer.
void nearestFraction(double x, std::int64_t most, std::int64_t& numerator, std::int64_t& denominator) {
  std::int64_t p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double rest = x;
  for (int step = 0; step < 64; ++step) {
    double whole = std::floor(rest);
    // The first term is the whole part, below 1E+15: always taken, so that a number beyond
    // the denominators' reach is its whole part over 1, never over 0.
    if (step > 0 && whole > 1e9) break;
    std::int64_t term = static_cast<std::int64_t>(whole);
    std::int64_t p2 = term * p1 + p0, q2 = term * q1 + q0;
    if (q2 > most) {
      std::int64_t k = (most - q0) / q1;
      std::int64_t ps = p0 + k * p1, qs = q0 + k * q1;
      if (std::fabs(x - static_cast<double>(ps) / static_cast<double>(qs)) <
          std::fabs(x - static_cast<double>(p1) / static_cast<double>(q1))) {
        p1 = ps;
        q1 = qs;
      }
      break;
    }
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    if (rest - whole < 1e-12) break;
    rest = 1.0 / (rest - whole);
  }
  numerator = p1;
  denominator = q1;
}

void appendPlaces(std::int64_t number, int zeros, int blanks, bool blanksAfter, std::string& out) {
  char text[24];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
  int digits = static_cast<int>(written.ptr - text);
  int pad = std::max(zeros - digits, 0);
  int spaces = std::max(zeros + blanks - std::max(digits, zeros), 0);
  if (!blanksAfter) out.append(static_cast<std::size_t>(spaces), ' ');
  out.append(static_cast<std::size_t>(pad), '0');
  out.append(text, written.ptr);
  if (blanksAfter) out.append(static_cast<std::size_t>(spaces), ' ');
}

}  // namespace

bool appendFraction(double magnitude, const NumberSection& section, std::string& out) {
  if (!(magnitude < 1e15)) {
    appendGeneral(magnitude, out);
    return false;
  }
  double whole = section.wholePart ? std::floor(magnitude) : 0;
  double part = magnitude - whole;
  std::int64_t numerator = 0, denominator = 1;
  if (section.fixedDenominator > 0) {
    denominator = section.fixedDenominator;
    numerator = roundedToInt64(part * static_cast<double>(denominator));
  } else {
    std::int64_t most = 9;
    for (int place = 1; place < section.denominatorPlaces; ++place) most = most * 10 + 9;
    nearestFraction(part, most, numerator, denominator);
  }
  if (section.wholePart && numerator == denominator) {
    whole += 1;
    numerator = 0;
  }
  // As LibreOffice shows them: the text between the whole part and the fraction stays when
  // the whole part is not shown (" 1/2"), and a whole number keeps the fraction's width in
  // blanks ("2    ").
  bool showWhole = section.wholePart && (whole > 0 || section.integerZeros > 0 || numerator == 0);
  if (showWhole) {
    appendPlaces(static_cast<std::int64_t>(whole), std::max(section.integerZeros, 1), section.integerBlanks,
                 false, out);
  }
  if (numerator == 0 && section.wholePart) {
    // (With a fixed denominator LibreOffice leaves the denominator's own width out: "0   ".)
    out.append(section.middle.size() + static_cast<std::size_t>(section.numeratorPlaces + 1 +
                                                                section.denominatorPlaces),
               ' ');
    return whole == 0;
  }
  out += section.middle;
  appendPlaces(numerator, section.numeratorZeros, section.numeratorBlanks, false, out);
  out += '/';
  appendPlaces(denominator, 0, section.fixedDenominator > 0 ? 0 : section.denominatorBlanks, true,
               out);
  return whole == 0 && numerator == 0;
}

namespace {

// The section a value is shown by, and whether a minus goes before it.
const NumberSection* chooseSection(const std::vector<NumberSection>& sections, double value,
                                   bool& minus) {
  bool conditioned = false;
  for (const NumberSection& section : sections) conditioned |= section.conditionOp != 0;
  minus = value < 0;
  if (conditioned) {
    for (const NumberSection& section : sections) {
      double bound = section.conditionBound;
      bool holds = false;
      switch (section.conditionOp) {
        case 0:
          return &section;
        case '<':
          holds = value < bound;
          break;
        case '>':
          holds = value > bound;
          break;
        case '=':
          holds = value == bound;
          break;
        case 'l':
          holds = value <= bound;
          break;
        case 'g':
          holds = value >= bound;
          break;
        case 'n':
          holds = value != bound;
          break;
      }
      if (holds) {
        // A section kept for negative numbers writes its own sign.
        if ((section.conditionOp == '<' || section.conditionOp == 'l') && bound <= 0) {
          minus = false;
        }
        return &section;
      }
    }
    return nullptr;
  }
  if (sections.size() == 1 || value > 0 || (value == 0 && sections.size() == 2)) {
    return &sections[0];
  }
  if (value < 0) {
    minus = false;
    return &sections[1];
  }
  return &sections[2];
}

}  // namespace

bool appendNumber(double value, const NumberFormat& format, DateSystem dates, std::string& out) {
  if (format.isGeneral()) {
    appendGeneral(value, out);
    return true;
  }
  const NumberFormat::Parts& parts = *format.parts_;
  bool minus = false;
  const NumberSection* section = parts.applicable && std::isfinite(value) && !parts.sections.empty()
                                     ? chooseSection(parts.sections, value, minus)
                                     : nullptr;
  if (section == nullptr) {
    appendGeneral(value, out);
    return parts.applicable && parts.sections.empty() && std::isfinite(value);
  }
  double magnitude = std::fabs(value);
  std::size_t start = out.size();
  if (minus) out += '-';
  std::size_t numberStart = out.size();
  out += section->prefix;
  bool roundedToZero = false;
  switch (section->kind) {
    case NumberSection::Kind::General:
    case NumberSection::Kind::Text:
      appendGeneral(magnitude, out);
      break;
    case NumberSection::Kind::Fixed:
      roundedToZero = appendFixed(magnitude, *section, out);
      break;
    case NumberSection::Kind::Scientific:
      roundedToZero = appendScientific(magnitude, *section, out);
      break;
    case NumberSection::Kind::Fraction:
      roundedToZero = appendFraction(magnitude, *section, out);
      break;
    case NumberSection::Kind::DateTime:
      if (value < 0 || !appendDateTime(value, *section, dates, out)) {
        out.resize(start);
        appendGeneral(value, out);
        return false;
      }
      break;
  }
  out += section->suffix;
  if (minus && roundedToZero) out.erase(start, numberStart - start);  // -0.001 shows 0.00
  return true;
}

void appendGeneral(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "#NUM!";
    return;
  }
  DecimalDigits number = decimalDigits(value);
  if (isZero(number)) {
    out += '0';
    return;
  }
  if (value < 0) out += '-';
  int firstPower = number.point - 1;
  int decimals = number.count - number.point;
  // From 1E+15 on, only a whole number shown with all its digits is plain; one rounded to 15
  // digits takes the E form (1.23456789012346E+15), as LibreOffice has it.
  double magnitude = std::fabs(value);
  bool wholeShownExactly = magnitude < 0x1p53 && magnitude == std::floor(magnitude);
  if (firstPower >= -7 && firstPower <= 15 && (magnitude < 1e15 || wholeShownExactly) &&
      decimals <= 17) {
    char text[48];  // at most "0." and 7 zeros and 17 digits, or 16 digits, a point and 17
    char* at = text;
    if (number.point <= 0) {
      *at++ = '0';
      *at++ = '.';
      for (int zero = number.point; zero < 0; ++zero) *at++ = '0';
      for (int index = 0; index < number.count; ++index) *at++ = number.digits[index];
    } else {
      for (int index = 0; index < number.point; ++index) *at++ = digitAt(number, index);
      if (decimals > 0) *at++ = '.';
      for (int index = number.point; index < number.count; ++index) *at++ = number.digits[index];
    }
    out.append(text, at);
    return;
  }
  out += number.digits[0];
  if (number.count > 1) {
    out += '.';
    out.append(number.digits + 1, static_cast<std::size_t>(number.count - 1));
  }
  out += 'E';
  appendExponent(firstPower, 2, true, out);
}

}  // namespace sylk2tav
