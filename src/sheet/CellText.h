// How a number of a SYLK cell is shown: as the spreadsheet that wrote the file shows it under
// the cell's format (General, fixed decimals, thousands, percent, scientific, fractions, text,
// dates and times), read once from a P record's picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sylk2tav {

enum class DateSystem { From1900, From1904 };  // O;V4 in the file selects 1904

// A number format, parsed once from a P record's picture (an Excel-style number format such
// as "General", "0.00", "#,##0", "0%", "0.00E+00", "@", "dd/mm/yyyy", "h:mm:ss",
// "[$-409]d-mmm-yy;@", sections separated by ';' ...). An F record's format codes are not
// read: neither spreadsheet applies them.
// The picture should be given already decoded into code page 437 (TextDecoder): its quoted
// and escaped literals are copied into what appendNumber writes as they are.
// A picture this reader cannot show (native digits, text between decimals, a fraction of
// more than four denominator places, more than 30 decimals or 255 bytes of text, more
// than four sections) is kept, and appendNumber says so for each number it shows by it.
class NumberFormat {
 public:
  static NumberFormat general();
  static NumberFormat fromPicture(std::string_view picture);  // the ;; already undone

  // True for the General form (what a picture that means nothing else gives, too);
  // an addition to the first shape of this class, so callers can skip the lookup.
  bool isGeneral() const { return parts_ == nullptr; }

  // The parsed sections of a picture; shared, so that a format is cheap to copy.
  struct Parts;

 private:
  friend bool appendNumber(double, const NumberFormat&, DateSystem, std::string&);
  std::shared_ptr<const Parts> parts_;  // null for General
};

// Appends `value` as the spreadsheet shows it under `format`. Returns false when the format
// could not be applied; the General form is then appended instead (the caller counts it).
// A date before the system's day 0 or after 9999-12-31 is such a case. Allocates nothing
// once `out` has room.
bool appendNumber(double value, const NumberFormat& format, DateSystem dates, std::string& out);

// General as LibreOffice shows it (no thousands separators, ASCII minus): the shortest text
// of the number's first 15 significant digits, or of all of a whole number's below 2^53;
// plain from 1E-7 to below 1E+15 (1E+16 for such a whole number) when at most 17 decimals
// are needed, else in E form with two exponent digits or more (1.5E+16, 1E-08).
void appendGeneral(double value, std::string& out);

}  // namespace sylk2tav
