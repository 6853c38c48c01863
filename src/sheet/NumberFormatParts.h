// The inside of a NumberFormat: the sections of a picture as its parser leaves them, for the
// number and the date formatters. Only CellText*.cpp include this.
#pragma once

#include <string>
#include <vector>

#include "sheet/CellText.h"

namespace sylk2tav {

// One piece of a date or time section, in the order the picture gives them.
struct DatePiece {
  enum class Kind {
    Literal,
    Year,      // width 2 or 4
    Month,     // width 1, 2 (digits), 3 (Jan), 4 (January), 5 (J)
    Day,       // width 1, 2 (digits), 3 (Sat), 4 (Saturday)
    Hour,      // width 1 or 2
    Minute,    // width 1 or 2
    Second,    // width 1 or 2
    Fraction,  // width: the digits of a second shown after the point
    AmPm,      // text holds the two forms, "AM" "PM", "am" "pm", "A" "P"...
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,  // width: the least digits
  };
  Kind kind;
  int width = 0;
  std::string text;  // the literal, or for AmPm the morning and afternoon forms joined
};

// How a place of a whole part is kept in NumberSection::integerLayout.
constexpr char kZeroCode = '\x01', kDigitCode = '\x02', kBlankCode = '\x03';
constexpr const char* kPlaceholderCodes = "\x01\x02\x03";

struct NumberSection {
  enum class Kind { General, Fixed, Scientific, Fraction, Text, DateTime };
  Kind kind = Kind::General;

  // A condition such as [>=100]: the section serves the values it holds for.
  char conditionOp = 0;  // 0 none, or '<', '>', '=', 'l' (<=), 'g' (>=), 'n' (<>)
  double conditionBound = 0;

  // The text written before and after the number (quoted text, escaped characters, signs).
  std::string prefix, suffix;

  // Fixed and scientific: the digits of the whole part ('0' shown always, '?' as a blank
  // when absent, '#' only when needed) and of the part after the point.
  int integerZeros = 0;
  int integerBlanks = 0;
  int integerPlaces = 0;  // all placeholders before the point, '#' included
  int decimalsShown = 0;  // '0' after the point
  int decimalsBlank = 0;  // '?' after the point: a blank where a digit is not needed
  int decimalsMost = 0;   // every placeholder after the point
  bool decimalPoint = false;
  bool thousands = false;
  // The whole part's places in order, each coded as below, with the text between them when
  // `interleaved` (000-00-0000).
  std::string integerLayout;
  bool interleaved = false;
  int percents = 0;     // each '%' multiplies by 100
  int thousandths = 0;  // each ',' after the last digit divides by 1000
  int exponentDigits = 0;
  bool exponentPlus = false;  // E+ shows the sign of a positive exponent, E- only a minus
  char exponentLetter = 'E';  // as the picture writes it

  // Fraction: the whole part is integer*, present when `wholePart`; `middle` the text between
  // it and the numerator; the denominator has its own places, or is fixed (# ?/8).
  bool wholePart = false;
  std::string middle;
  int numeratorZeros = 0, numeratorBlanks = 0, numeratorPlaces = 0;
  int denominatorBlanks = 0, denominatorPlaces = 0;
  int fixedDenominator = 0;

  std::vector<DatePiece> pieces;  // DateTime
};

struct NumberFormat::Parts {
  std::vector<NumberSection> sections;  // the text section ('@') left out
  bool applicable = true;               // false: a picture this reader cannot show
};

// Appends `value` (at least 0) as the date-time section shows it; false when it cannot be
// shown (a date before the system's start or after 9999).
bool appendDateTime(double value, const NumberSection& section, DateSystem dates, std::string& out);

// Appends `magnitude` (at least 0) as the fraction section shows it; says whether it came
// out as zero.
bool appendFraction(double magnitude, const NumberSection& section, std::string& out);

// The decimal digits of |value| as spreadsheets take them (the shortest round-trip form,
// rounded to 15 significant digits unless it is a whole number below 2^53) and the power of
// ten of the first one: value = 0.d1d2d3... x 10^point. No digits for zero.
struct DecimalDigits {
  char digits[20];
  int count = 0;
  int point = 0;
};
DecimalDigits decimalDigits(double value);

}  // namespace sylk2tav
