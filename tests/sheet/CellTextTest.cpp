/*
 * Checks the text that appendGeneral and appendNumber write for a number, with the formats read
 * from pictures by NumberFormat::fromPicture. Most tests are tables of cases walked by one loop,
 * which go through picture() and shown() to appendNumber and also require it to report that the
 * format was applied. The cases a format cannot show call appendNumber directly, because there it
 * must report false and still append the General text. The last two tests feed random and very
 * long pictures, where the size of the result or the cost of reading matters more than its look.
 * Each case builds its text in a string of its own, so the tests share no state and may run in any
 * order.
 */
#include "sheet/CellText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace sylk2tav {
namespace {

// Calls appendGeneral without any NumberFormat, so a failure in the table below concerns the
// digits and not the reading of a picture.
std::string general(double value) {
  std::string out;
  appendGeneral(value, out);
  return out;
}

std::string shown(const NumberFormat& format, double value,
                  DateSystem dates = DateSystem::From1900) {
  // The mark stands for text already in `out`: appendNumber must add to the string and not replace
  // it. Had it cleared the string, substr(1) would cut the first character of the number, and the
  // comparison would fail.
  std::string out = "<";
  // A format that falls back to General fails here even when the General text happens to equal the
  // expected one. It is EXPECT because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(appendNumber(value, format, dates, out)) << value;
  return out.substr(1);
}

// Reads the picture anew for each call, so no case depends on a format that an earlier one has
// used.
std::string picture(const char* text, double value, DateSystem dates = DateSystem::From1900) {
  return shown(NumberFormat::fromPicture(text), value, dates);
}

// General shows the shortest text of the number's first 15 significant digits (all digits of a
// whole number below 2^53), as both spreadsheets do.
TEST(CellText, GeneralIsTheShortestTextOfFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  };
  // Rounding to 15 digits comes first, then trailing zeros go: 0.1 + 0.2 is 0.30000000000000004,
  // becomes 0.300000000000000 and shows as 0.3. 1125899906842623 has 16 digits but is whole and
  // below 2^53, so it stays complete, while 1234567890123456.5 has a fraction and is cut to
  // 1.23456789012346E+15. Size alone does not choose the exponent form: 0.00001 is written out,
  // yet the slightly larger 0.000012345678901234 is not, as its many digits would make it longer.
  // Negative zero loses its sign.
  for (Case c : {Case{0, "0"}, Case{-0.0, "0"}, Case{1, "1"}, Case{-1, "-1"},
                 Case{3.14159, "3.14159"}, Case{0.1 + 0.2, "0.3"}, Case{-(0.1 + 0.2), "-0.3"},
                 Case{9.999999999999998, "10"}, Case{36585.520833333336, "36585.5208333333"},
                 Case{1.0000000000000002, "1"}, Case{999999999999999.9, "1000000000000000"},
                 Case{1.0 / 3, "0.333333333333333"}, Case{123456789012, "123456789012"},
                 Case{1e15, "1000000000000000"}, Case{1125899906842623, "1125899906842623"},
                 Case{1234567890123456.5, "1.23456789012346E+15"},
                 Case{9007199254740993.0, "9.00719925474099E+15"},
                 Case{9999999999999998, "1E+16"}, Case{123456789012345.67, "123456789012346"},
                 Case{1.5e16, "1.5E+16"}, Case{12345678901234567890.0, "1.23456789012346E+19"},
                 Case{1e100, "1E+100"}, Case{-1e100, "-1E+100"}, Case{0.00001, "0.00001"},
                 Case{0.0000001, "0.0000001"}, Case{0.00000001, "1E-08"},
                 Case{0.000012345678901234, "1.2345678901234E-05"}, Case{1.23e-10, "1.23E-10"},
                 Case{1.2345678901234567e-7, "1.23456789012346E-07"},
                 Case{6.666666666666667e-301, "6.66666666666667E-301"},
                 Case{123456.789, "123456.789"}, Case{-0.5, "-0.5"}, Case{45000.5, "45000.5"}}) {
    EXPECT_EQ(general(c.value), c.text) << c.value;
  }
}

TEST(CellText, GeneralFormatsAreGeneral) {
  for (NumberFormat format : {NumberFormat::general(), NumberFormat::fromPicture("General"),
                              NumberFormat::fromPicture("GENERAL"), NumberFormat::fromPicture("")}) {
    // Both the flag and the shown text are checked, since a format could show the right text
    // without knowing itself to be General.
    EXPECT_TRUE(format.isGeneral());
    EXPECT_EQ(shown(format, 1234.5), "1234.5");
  }
}

// What LibreOffice and Gnumeric show for the numbers of tests/fixtures/sylk under each picture
// (with an ASCII minus), and the cases around them.
TEST(CellText, NumberPictures) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Rounding works on the 15-digit
  // decimal and not on the binary value: the double for 2.005 lies just below it, yet shows as
  // 2.01. A minus is dropped when only zeros remain, so -0.001 under 0.00 is 0.00. The section,
  // however, is chosen by the value before rounding, so the same -0.001 under 0.00;(0.00) takes
  // the second one and shows (0.00).
  for (Case c : {
           // Digits fill the placeholders from the right and any surplus goes to the leftmost, so
           // 12345 under 0-0 is 1234-5. Each comma after the last placeholder divides by 1000:
           // 123456789 under 0.0,, is 123.456789, shown as 123.5. With ##0 before the E the
           // exponent moves in steps of three, which turns 12345.678 into 12.3E+3. A negative
           // section shows the value without its sign, so the brackets or minus must come from the
           // picture itself.
           Case{"0", 2.5, "3"}, Case{"0", 3.5, "4"}, Case{"0", -2.5, "-3"},
           Case{"0", 1234.4, "1234"}, Case{"0", -0.4, "0"}, Case{"0", 0, "0"},
           Case{"0.00", 3.14159, "3.14"}, Case{"0.00", 2.005, "2.01"}, Case{"0.00", -0.001, "0.00"},
           Case{"0.00", 1234567.891, "1234567.89"}, Case{"0.00", 0, "0.00"},
           Case{"0.00", 9.999, "10.00"}, Case{"0.00", 0.004, "0.00"}, Case{"0.00", 0.005, "0.01"},
           Case{"0.00", 1e20, "100000000000000000000.00"}, Case{"0.00", 1e-300, "0.00"},
           Case{"#,##0", 1234567, "1,234,567"}, Case{"#,##0", -1234.5, "-1,235"},
           Case{"#,##0", 999, "999"}, Case{"#,##0", 0, "0"}, Case{"#,##0", 999.5, "1,000"},
           Case{"#,##0.00", 1234567.891, "1,234,567.89"}, Case{"#,##0.00", 0.5, "0.50"},
           Case{"#,##0.00", -1000, "-1,000.00"}, Case{"#,##0.00", 100000, "100,000.00"},
           Case{"0%", 0.256, "26%"}, Case{"0%", 1, "100%"}, Case{"0%", -0.005, "-1%"},
           Case{"0.00%", 0.12345, "12.35%"}, Case{"0.00%", -0.5, "-50.00%"},
           Case{"000000", 42, "000042"}, Case{"000-00-0000", 123456789, "123-45-6789"},
           Case{"000-00-0000", 1234, "000-00-1234"}, Case{"(###) ###-####", 5551234567, "(555) 123-4567"},
           Case{"(###) ###-####", 5551234, "() 555-1234"}, Case{"00000-0000", 123456789, "12345-6789"},
           Case{"0-0", 12345, "1234-5"}, Case{"#-#.00", 12.5, "1-2.50"}, Case{"-#-", -3, "--3-"}, Case{"#", 0.4, ""}, Case{"#.##", 1.5, "1.5"},
           Case{"0.0#", 2, "2.0"}, Case{"0.0#", 2.345, "2.35"}, Case{"0.0#", 0.00001, "0.0"},
           Case{"#.##", 0.00001, "."}, Case{"#.##", 1, "1."}, Case{"#.##", 0.005, ".01"}, Case{"#,##0,", 1234567, "1,235"},
           Case{"0.0,,", 123456789, "123.5"}, Case{"?0.00", 1.5, " 1.50"},
           Case{"$#,##0.00", 1234.5, "$1,234.50"}, Case{"$#,##0.00", -1234.5, "-$1,234.50"},
           Case{"0.0\" kg\"", 12.34, "12.3 kg"}, Case{"0.0\\ \\k\\g", 12.34, "12.3 kg"},
           Case{"#,##0.00_);(#,##0.00)", 1234.5, "1,234.50 "},
           Case{"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
           Case{"#,##0.00;\\-#,##0.00", -1234.5, "-1,234.50"},
           Case{"0.00;-0.00;\"zero\"", 0, "zero"}, Case{"0.00;-0.00;\"zero\"", -2, "-2.00"},
           Case{"0.00;-0.00;\"zero\"", 2, "2.00"}, Case{"0.00;(0.00)", -0.001, "(0.00)"},
           Case{"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", -1234.5, " (1,234.50)"},
           Case{"_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)", 1234.5, " 1,234.50 "},
           Case{"[$\xe2\x82\xac-407] #,##0.00", 5, "\xe2\x82\xac 5.00"},
           Case{"[Red]0.00;[Blue]-0.00", -1, "-1.00"}, Case{"[$-409]0.0", 1.25, "1.3"},
           Case{"[>=1000]#,##0\" big\";0", 5000, "5,000 big"},
           Case{"[>=1000]#,##0\" big\";0", 5, "5"}, Case{"[<0]\"neg \"0;0", -5, "neg 5"},
           Case{"\"x\"General", -5, "-x5"}, Case{"General\" m\"", 2.5, "2.5 m"},
           Case{"@", 42.5, "42.5"}, Case{"@", 1e20, "1E+20"}, Case{"0;@", 4.5, "5"},
           Case{"0.00E+00", 12345.678, "1.23E+04"}, Case{"0.00E+00", 0.000123, "1.23E-04"},
           Case{"0.00E+00", -1e100, "-1.00E+100"}, Case{"0.00E+00", 0, "0.00E+00"},
           Case{"0.00E+00", 9.996, "1.00E+01"}, Case{"0.0E+0", 12345.678, "1.2E+4"},
           Case{"0.0E-0", 12345.678, "1.2E4"}, Case{"##0.0E+0", 12345.678, "12.3E+3"},
           Case{"##0.0E+0", 0.00012345, "123.5E-6"}, Case{"0.00e+00", 5, "5.00e+00"},
           // Past 15 significant digits the digits are rounded there, but a whole number's
           // below 2^53 (LibreOffice; Gnumeric shows the double's binary digits).
           Case{"0.00000000000000000000", 666666.6666666666, "666666.66666666700000000000"},
           Case{"0.00000000000000000000", 0.1 + 0.2, "0.30000000000000000000"},
           Case{"0", 12345678901234567.0, "12345678901234600"}, Case{"0", 1234567890123456, "1234567890123456"},
           Case{"0", 1234567890123456.5, "1234567890123460"},
           Case{"0.000", 1234567890123.4565, "1234567890123.460"},
           Case{"0.0%", 12345678901234.567, "1234567890123460.0%"},
           Case{"0.0000000000000000E+00", 1.2345678901234567, "1.2345678901234600E+00"},
           Case{"0.00E+00", 9.999999999999998, "1.00E+01"},
       }) {
    // All rows share this one check, so the message names the picture and the value. EXPECT lets
    // the loop go on, and one wrong row does not hide the others.
    EXPECT_EQ(picture(c.picture, c.value), c.text) << c.picture << " of " << c.value;
  }
}

TEST(CellText, Fractions) {
  // The count of denominator placeholders limits the denominator: 0.0625 is 1/16, but one digit
  // reaches only 9, and 1/9 is nearer than 0. A denominator given as a number is kept unreduced:
  // 1.3 under # ?/8 has 0.3 * 8 = 2.4, hence 1 2/8. A fraction that rounds up to one carries into
  // the whole part, as 0.99 does under # ?/4. Without a placeholder for the whole part, it goes
  // into the numerator: 1.5 is 3/2.
  struct Case {
    // Some pictures are written with an escaped question mark because two question marks and a
    // slash form a trigraph for a backslash in older C++. The string itself holds plain question
    // marks.
    const char* picture;
    double value;
    // Blanks count in the comparison. Numerators are padded on the left and denominators on the
    // right, so 1.5 under two-digit placeholders has two blanks before 1/2 and one after it. The
    // whole number 2 under # ?/? ends in four blanks: the picture's own and three for the
    // fraction.
    const char* text;
  };
  // As LibreOffice shows them: the blank before the fraction stays, a whole number keeps the
  // fraction's width in blanks.
  for (Case c : {Case{"# ?/?", 1.5, "1 1/2"}, Case{"# ?/?", 1.25, "1 1/4"}, Case{"# ?/?", 2, "2    "},
                 Case{"# ?/?", 0, "0    "}, Case{"# ?/?", 0.5, " 1/2"}, Case{"# ?/?", 1.99, "2    "},
                 Case{"# ?/?", -1.5, "-1 1/2"}, Case{"# ?/?", 0.001, "0    "},
                 Case{"# ?/?", 12.355, "12 3/8"}, Case{"# ?/?", 0.0625, " 1/9"},
                 Case{"# ?/?", 0.7, " 5/7"}, Case{"# ?\?/??", 0.015, "  1/67"},
                 Case{"# ?\?/??", 3.14159, "3 14/99"}, Case{"# ?\?/??", 1.5, "1  1/2 "},
                 Case{"# ?\?/??", 0, "0      "}, Case{"# ?\?/??", -0.045, "-  4/89"},
                 Case{"?/?", 1.5, "3/2"}, Case{"0 ?/?", 0.5, "0 1/2"}, Case{"# ?/8", 1.3, "1 2/8"},
                 Case{"# ?/8", 0, "0   "}, Case{"# ?/8", 0.7, " 6/8"}, Case{"# ?/4", 0.99, "1   "},
                 Case{"#\" and \"?/?", 2.5, "2 and 1/2"}, Case{"# ?/?\" in\"", 1.5, "1 1/2 in"},
                 Case{"# ??\?/???", 0.123, " 100/813"}, Case{"# ??\?/???", 1.0 / 3, "   1/3  "},
                 // Beyond the denominators' reach: the whole part over 1, as Gnumeric shows it.
                 Case{"?/?", 1e10, "10000000000/1"}, Case{"?/?", 10000000000.5, "20000000001/2"},
                 Case{"?\?/??", 1e10, "10000000000/1 "}, Case{"?/?", 123456789.25, "493827157/4"},
                 Case{"?/8", 1e10, "80000000000/8"}, Case{"?/?", 0.01, "0/1"},
                 Case{"?/?", 999999999999999, "999999999999999/1"}}) {
    EXPECT_EQ(picture(c.picture, c.value), c.text) << c.picture << " of " << c.value;
  }
}

TEST(CellText, DatesAndTimes) {
  struct Case {
    const char* picture;
    double value;
    DateSystem dates;
    const char* text;
  };
  // The same serial number names different days in the two systems: 45000 is 15 March 2023 counted
  // from 1900 and 16 March 2027 counted from 1904.
  constexpr DateSystem k1900 = DateSystem::From1900, k1904 = DateSystem::From1904;
  // Counted from 1900, day 60 is 29 February 1900, which the calendar never had, so day 61 is 1
  // March. Weekdays run through that day unbroken: day 61 is a Thursday, as in the calendar, and
  // day 1 therefore a Sunday, though 1 January 1900 was a Monday. Counted from 1904, a true leap
  // year, day 59 is 29 February.
  for (Case c : {
           // A time rounds to the smallest unit its picture shows: 0.0001 of a day is 8.64
           // seconds, shown as 00:09 or, with one decimal, 00:08.6. So 0.999999 becomes 0:00:00,
           // while 45000.99 under a picture of the date alone stays on its day. Beside hours or
           // seconds, m means minutes, elsewhere months. Brackets keep a unit from wrapping: 1.5
           // days under [h] is 36 hours.
           Case{"dd/mm/yyyy", 45000, k1900, "15/03/2023"},
           Case{"dd/mm/yyyy", 45000.99, k1900, "15/03/2023"},
           Case{"yyyy-mm-dd", 0, k1900, "1899-12-31"}, Case{"yyyy-mm-dd", 1, k1900, "1900-01-01"},
           // A time alone is of day 0: December 1899 in both spreadsheets, its 31st in
           // Gnumeric's count, a Saturday in LibreOffice's.
           Case{"mmm-yy", 0.25, k1900, "Dec-99"}, Case{"yyyy", 0.25, k1900, "1899"},
           Case{"mmmm", 0.25, k1900, "December"}, Case{"dd", 0.25, k1900, "31"},
           Case{"dddd", 0.25, k1900, "Saturday"}, Case{"yyyy-mm-dd hh:mm", 0.25, k1900, "1899-12-31 06:00"},
           Case{"mmm-yy", 0.999, k1900, "Dec-99"}, Case{"mmm-yy", 1, k1900, "Jan-00"},
           Case{"yyyy-mm-dd", 0.25, k1904, "1904-01-01"},
           Case{"yyyy-mm-dd", 31, k1900, "1900-01-31"}, Case{"yyyy-mm-dd", 32, k1900, "1900-02-01"},
           Case{"yyyy-mm-dd", 59, k1900, "1900-02-28"}, Case{"yyyy-mm-dd", 60, k1900, "1900-02-29"},
           Case{"yyyy-mm-dd", 61, k1900, "1900-03-01"},
           Case{"yyyy-mm-dd", 2958465, k1900, "9999-12-31"},
           Case{"d-mmm-yy", 45000.75, k1900, "15-Mar-23"},
           Case{"mmmm d, yyyy", 36526, k1900, "January 1, 2000"},
           Case{"dddd dd mmm yyyy", 36526, k1900, "Saturday 01 Jan 2000"},
           Case{"ddd d mmmmm", 1, k1900, "Sun 1 J"}, Case{"ddd", 61, k1900, "Thu"},
           Case{"m/d/yy", 36951, k1900, "3/1/01"}, Case{"[$-409]d\\-mmm\\-yy;@", 45000, k1900, "15-Mar-23"},
           Case{"YYYY-MM-DD", 45000, k1900, "2023-03-15"},
           Case{"dd/mm/yyyy", 45000, k1904, "16/03/2027"}, Case{"yyyy-mm-dd", 0, k1904, "1904-01-01"},
           Case{"yyyy-mm-dd", 59, k1904, "1904-02-29"}, Case{"yyyy-mm-dd", 60, k1904, "1904-03-01"},
           Case{"dddd dd mmm yyyy", 36526, k1904, "Friday 02 Jan 2004"},
           Case{"h:mm:ss", 0.5, k1900, "12:00:00"}, Case{"h:mm:ss", 0.999999, k1900, "0:00:00"},
           Case{"h:mm:ss", 1.25, k1900, "6:00:00"}, Case{"hh:mm", 0.25, k1900, "06:00"},
           Case{"h:mm AM/PM", 0.75, k1900, "6:00 PM"}, Case{"h:mm AM/PM", 0, k1900, "12:00 AM"},
           Case{"h:mm am/pm", 0.5, k1900, "12:00 pm"}, Case{"h A/P", 0.25, k1900, "6 A"},
           Case{"[h]:mm:ss", 1.5, k1900, "36:00:00"}, Case{"[mm]:ss", 0.05, k1900, "72:00"},
           Case{"[s]", 0.01, k1900, "864"},
           Case{"yyyy-mm-dd hh:mm:ss", 45000.123456, k1900, "2023-03-15 02:57:47"},
           Case{"yyyy-mm-dd hh:mm:ss", 45000.123456, k1904, "2027-03-16 02:57:47"},
           Case{"mm:ss.0", 0.0001, k1900, "00:08.6"}, Case{"h:mm:ss.000", 0.0001, k1900, "0:00:08.640"},
           Case{"mm:ss", 0.0001, k1900, "00:09"},
           Case{"h:mm:ss", 123456789.987, k1900, "23:41:17"},
           Case{"[h]:mm", 123456789.987, k1900, "2962962959:41"}, Case{"h \"h\" m \"min\"", 0.05, k1900, "1 h 12 min"},
       }) {
    EXPECT_EQ(picture(c.picture, c.value, c.dates), c.text) << c.picture << " of " << c.value;
  }
}

TEST(CellText, WhatCannotBeShownIsGeneralAndSaysSo) {
  struct Case {
    NumberFormat format;
    double value;
    DateSystem dates;
    const char* text;
  };
  constexpr DateSystem k1900 = DateSystem::From1900, k1904 = DateSystem::From1904;
  for (const Case& c : {
           // Two kinds of case share this table: pictures that cannot be applied to a number at
           // all, and sound ones whose value is out of reach. The last day is 9999-12-31, number
           // 2958465 counted from 1900, so 2958466 fails, and 2958465 itself fails when counted
           // from 1904. Under [>5]0 the value 1 has no section that takes it. 123456789.987 can be
           // shown as hours and minutes, but not once the picture asks for a day.
           Case{NumberFormat::fromPicture("# ?/?."), 1.5, k1900, "1.5"},
           Case{NumberFormat::fromPicture("# ?/?????"), 1.5, k1900, "1.5"},
           Case{NumberFormat::fromPicture("0.0-0"), 1.25, k1900, "1.25"},
           Case{NumberFormat::fromPicture("#,##0-00"), 1234, k1900, "1234"},
           Case{NumberFormat::fromPicture("[DBNum1]0"), 5, k1900, "5"},
           Case{NumberFormat::fromPicture("yyyy-mm-dd"), -1, k1900, "-1"},
           Case{NumberFormat::fromPicture("yyyy-mm-dd"), 2958466, k1900, "2958466"},
           Case{NumberFormat::fromPicture("yyyy-mm-dd"), 2958465, k1904, "2958465"},
           Case{NumberFormat::fromPicture("h:mm"), 1e300, k1900, "1E+300"},
           Case{NumberFormat::fromPicture("d h:mm"), 123456789.987, k1900, "123456789.987"},
           Case{NumberFormat::fromPicture("[>5]0"), 1, k1900, "1"},
           Case{NumberFormat::fromPicture("0.0;0.00;0.000;@;0"), 1.5, k1900, "1.5"},
           Case{NumberFormat::fromPicture(std::string(20000, ';')), 1.5, k1900, "1.5"},
       }) {
    std::string out = "<";
    EXPECT_FALSE(appendNumber(c.value, c.format, c.dates, out)) << c.text;
    // Even when it reports false, appendNumber must leave the earlier text in place and add the
    // General text after it.
    EXPECT_EQ(out, std::string("<") + c.text);
  }
}

TEST(CellText, AFormatIsCheapToCopyAndStaysTheSame) {
  NumberFormat first = NumberFormat::fromPicture("#,##0.00");
  NumberFormat copy = first;
  // Replacing the original after copying shows that the copy holds its format by itself, whatever
  // later happens to the object it came from.
  first = NumberFormat::general();
  EXPECT_EQ(shown(copy, 1234.5), "1,234.50");
  EXPECT_EQ(shown(first, 1234.5), "1234.5");
}

// Pictures come from the file: whatever one holds, the text a cell gets stays short.
TEST(CellText, HostilePicturesStayBounded) {
  // Drawn mostly from characters that have a meaning in pictures, so that random text often opens
  // quotes, brackets and sections, half finished or nested oddly.
  const std::string alphabet = "0#?.,;%Ee+-\"\\_*[]$<>=hmsdyAMP/@Gl1 ";
  // These include the extremes: 1e308 has 309 digits before the point, 5e-324 is the smallest
  // positive double, and 2958465.999999 lies at the very end of the last day counted from 1900.
  // Infinity and NaN have no digits at all.
  const double values[] = {0, -0.0, 1, -1, 0.5, 45000.5, 1e308, -1e308, 5e-324, 1e-300,
                           2958465.999999, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  // The fixed seed makes a failing picture come back on the next run with the same standard
  // library.
  std::mt19937 random(15);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text(length(random), ' ');
    for (char& c : text) c = alphabet[pick(random)];
    // Every fifty rounds, three long shapes replace the random text, which has at most 40
    // characters: many digit places, a long run inside brackets and a literal of 5000 characters.
    // The literal alone exceeds the limit below, so it must not reach the output.
    if (round % 50 == 0) text = std::string(200, '0') + "." + std::string(200, '0');
    if (round % 50 == 1) text = "[" + std::string(300, 'h') + "]";
    if (round % 50 == 2) text = "\"" + std::string(5000, 'x') + "\"0";
    NumberFormat format = NumberFormat::fromPicture(text);
    for (DateSystem dates : {DateSystem::From1900, DateSystem::From1904}) {
      for (double value : values) {
        std::string out;
        // The result is ignored on purpose: a picture may be applied or refused here, and only the
        // length of the text counts.
        appendNumber(value, format, dates, out);
        // The limit leaves room for honest long numbers: 1e308 with 200 decimals takes 309 + 1 +
        // 200 = 510 characters. ASSERT ends the test at the first excess, as up to 520,000 checks
        // could otherwise each print a failure.
        ASSERT_LT(out.size(), 1000u) << text << " of " << value;
      }
    }
  }
}

// A picture is read in one pass, whatever runs of one character it holds: at the cost of a
// pass per character, as a date section's literal run once took, these 4 MiB pictures would
// take days. A run of literal text longer than a cell may show is not applied (General).
TEST(CellText, PicturesWithLongRunsAreReadInOnePass) {
  constexpr std::size_t kRun = 4 * 1024 * 1024;
  struct Case {
    std::string picture;
    const char* shown;  // of 1.5 on 1900-01-01 12:00
  };
  // Not every long run is refused. The run of y counts as one four-digit year, so d and the run
  // give 1 and 1900, joined as 11900. The run of m shows the month's first letter, as five of them
  // do. After the backslash the first quote is literal, and the remaining quotes enclose nothing,
  // which leaves a single quote as the whole text.
  for (const Case& c : {Case{"yy" + std::string(kRun, '-'), "1.5"},
                        Case{"d" + std::string(kRun, 'y'), "11900"},
                        Case{std::string(kRun, 'm'), "J"},
                        Case{"hh:" + std::string(kRun, ':') + "ss", "1.5"},
                        Case{"yy" + std::string(kRun, '_'), "1.5"},
                        Case{"[h]" + std::string(kRun, ' ') + "mm", "1.5"},
                        Case{"\\" + std::string(kRun, '"'), "\""},
                        Case{"0" + std::string(kRun, 'x'), "1.5"},
                        Case{"0" + std::string(kRun, ',') + "x", "1.5"},
                        Case{"0." + std::string(kRun, '0'), "1.5"},
                        Case{"# ?/?" + std::string(kRun, ' '), "1.5"}}) {
    // No time is measured: at a pass per character, 4,194,304 characters would need about 8.8
    // trillion steps, so the test would simply not finish.
    NumberFormat format = NumberFormat::fromPicture(c.picture);
    std::string out;
    appendNumber(1.5, format, DateSystem::From1900, out);
    // Only the start of the picture goes into the message, which would otherwise carry 4 MiB.
    EXPECT_EQ(out, c.shown) << c.picture.substr(0, 8);
  }
}

}  // namespace
}  // namespace sylk2tav
