#include "sylk/CellText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "sylk/NumberFormatParts.h"

namespace sylk2tav {

DecimalDigits decimalDigits(double value) {
  DecimalDigits result;
  char text[40];
  std::to_chars_result written =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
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
  return result;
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
  for (long pad = leastDigits - (written.ptr - text); pad > 0; --pad) out += '0';
  out.append(text, written.ptr);
}

// The whole part, padded and grouped as the section says, then the point and the decimals.
void appendDigits(const DecimalDigits& number, const NumberSection& section, std::string& out) {
  if (section.integerPlaces == 0 && !section.decimalPoint) return;  // a section of text alone
  int wholeDigits = number.count == 0 ? 0 : std::max(number.point, 0);
  int width = std::max(wholeDigits, section.integerZeros);
  for (int blank = width; blank < section.integerZeros + section.integerBlanks; ++blank) {
    out += ' ';
  }
  for (int place = width; place > 0; --place) {
    int index = wholeDigits - place;  // negative: a padding zero
    out += index < 0 ? '0' : digitAt(number, index);
    if (section.thousands && place > 1 && (place - 1) % 3 == 0) out += ',';
  }
  if (!section.decimalPoint) return;
  out += '.';
  int lastNeeded = std::max(number.count - number.point, 0);
  for (int place = 1; place <= section.decimalsMost; ++place) {
    if (place <= section.decimalsShown || place <= lastNeeded) {
      out += digitAt(number, number.point + place - 1);
    } else if (place <= section.decimalsShown + section.decimalsBlank) {
      out += ' ';
    } else {
      break;
    }
  }
}

bool isZero(const DecimalDigits& number) { return number.count == 0; }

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
    exponent = step == 1 ? firstPower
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
        case 0: return &section;
        case '<': holds = value < bound; break;
        case '>': holds = value > bound; break;
        case '=': holds = value == bound; break;
        case 'l': holds = value <= bound; break;
        case 'g': holds = value >= bound; break;
        case 'n': holds = value != bound; break;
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
  const NumberSection* section =
      parts.applicable && std::isfinite(value) && !parts.sections.empty()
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
  if (firstPower >= -7 && firstPower <= 15 && decimals <= 17) {
    if (number.point <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-number.point), '0');
      out.append(number.digits, static_cast<std::size_t>(number.count));
      return;
    }
    for (int index = 0; index < number.point; ++index) out += digitAt(number, index);
    if (decimals > 0) {
      out += '.';
      out.append(number.digits + number.point, static_cast<std::size_t>(decimals));
    }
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
