// Dates and times: a number of days since the start of the file's date system, its fraction
// the time of day, shown by the pieces of a date section.
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/Rounding.h"
#include "sheet/NumberFormatParts.h"

namespace sylk2tav {
namespace {

struct CalendarDay {
  std::int64_t year;
  int month;    // 1-12
  int day;      // 1-31
  int weekday;  // 0 for Sunday
};

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The proleptic Gregorian date `days` after 1970-01-01 (the eras of 400 years repeat).
CalendarDay fromUnixDays(std::int64_t days) {
  days += 719468;  // from 0000-03-01
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t dayOfEra = days - era * 146097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t shifted = (5 * dayOfYear + 2) / 153;  // months from March
  CalendarDay date;
  date.day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  date.month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  date.weekday = 0;
  return date;
}

constexpr std::int64_t kUnixDayOf1900Serial0 = -25569;  // serial 25569 is 1970-01-01
constexpr std::int64_t kUnixDayOf1904Serial0 = -24107;  // 1904-01-01

CalendarDay dateOfSerial(std::int64_t serial, DateSystem dates) {
  if (dates == DateSystem::From1904) {
    std::int64_t unixDay = serial + kUnixDayOf1904Serial0;
    CalendarDay date = fromUnixDays(unixDay);
    date.weekday = static_cast<int>(((unixDay % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return date;
  }
  // The 1900 system counts 1900-02-29 as day 60, as the first spreadsheets did, so that its
  // days before March 1900 are one less than the calendar's; its weekdays run on regardless.
  CalendarDay date;
  if (serial == 0) {
    // A time alone: both spreadsheets put day 0 in December 1899, and Gnumeric, whose days
    // 1 to 59 are those above, on its 31st.
    date = CalendarDay{1899, 12, 31, 0};
  } else if (serial < 60) {
    date = CalendarDay{1900, serial <= 31 ? 1 : 2,
                       static_cast<int>(serial <= 31 ? serial : serial - 31), 0};
  } else if (serial == 60) {
    date = CalendarDay{1900, 2, 29, 0};
  } else {
    date = fromUnixDays(serial + kUnixDayOf1900Serial0);
  }
  date.weekday = static_cast<int>((serial + 6) % 7);
  return date;
}

void appendPadded(std::int64_t number, int width, std::string& out) {
  char text[24];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, number);
  for (std::ptrdiff_t pad = width - (written.ptr - text); pad > 0; --pad) out += '0';
  out.append(text, written.ptr);
}

}  // namespace

bool appendDateTime(double value, const NumberSection& section, DateSystem dates,
                    std::string& out) {
  int fractionDigits = 0;
  bool twelveHours = false;
  bool needsDate = false;
  for (const DatePiece& piece : section.pieces) {
    if (piece.kind == DatePiece::Kind::Fraction) {
      fractionDigits = std::max(fractionDigits, piece.width);
    }
    if (piece.kind == DatePiece::Kind::AmPm) twelveHours = true;
    needsDate |= piece.kind == DatePiece::Kind::Year || piece.kind == DatePiece::Kind::Month ||
                 piece.kind == DatePiece::Kind::Day;
  }
  // A date beyond 9999 is not shown; a time alone is, of any day the seconds can count.
  if (!(value >= 0) || value > (needsDate ? 3.0e6 : 1.0e11)) return false;
  std::int64_t perSecond = 1;
  for (int i = 0; i < fractionDigits; ++i) perSecond *= 10;
  // Rounded to the least part shown (a whole second without a fraction), as the time shown
  // is: 0.999999 under h:mm:ss is the next day's 0:00:00.
  std::int64_t units = roundedToInt64(value * 86400.0 * static_cast<double>(perSecond));
  std::int64_t seconds = units / perSecond;
  std::int64_t fraction = units % perSecond;
  std::int64_t serial = seconds / 86400;
  std::int64_t secondOfDay = seconds % 86400;
  int hour = static_cast<int>(secondOfDay / 3600);
  int minute = static_cast<int>(secondOfDay / 60 % 60);
  int second = static_cast<int>(secondOfDay % 60);

  CalendarDay date{};
  if (needsDate) {
    date = dateOfSerial(serial, dates);
    if (date.year > 9999) return false;
  }

  for (const DatePiece& piece : section.pieces) {
    switch (piece.kind) {
      case DatePiece::Kind::Literal:
        out += piece.text;
        break;
      case DatePiece::Kind::Year:
        appendPadded(piece.width == 2 ? date.year % 100 : date.year, piece.width, out);
        break;
      case DatePiece::Kind::Month:
        if (piece.width <= 2) {
          appendPadded(date.month, piece.width, out);
        } else {
          std::string_view name = kMonths[date.month - 1];
          out += piece.width == 3 ? name.substr(0, 3) : piece.width == 5 ? name.substr(0, 1) : name;
        }
        break;
      case DatePiece::Kind::Day:
        if (piece.width <= 2) {
          appendPadded(date.day, piece.width, out);
        } else {
          std::string_view name = kWeekdays[date.weekday];
          out += piece.width == 3 ? name.substr(0, 3) : name;
        }
        break;
      case DatePiece::Kind::Hour:
        appendPadded(twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour, piece.width, out);
        break;
      case DatePiece::Kind::Minute:
        appendPadded(minute, piece.width, out);
        break;
      case DatePiece::Kind::Second:
        appendPadded(second, piece.width, out);
        break;
      case DatePiece::Kind::Fraction: {
        out += '.';
        std::int64_t shown = fraction;
        for (int i = piece.width; i < fractionDigits; ++i) shown /= 10;
        appendPadded(shown, piece.width, out);
        break;
      }
      case DatePiece::Kind::AmPm: {
        std::string_view both = piece.text;
        std::size_t slash = both.find('/');
        out += hour < 12 ? both.substr(0, slash) : both.substr(slash + 1);
        break;
      }
      case DatePiece::Kind::ElapsedHours:
        appendPadded(seconds / 3600, piece.width, out);
        break;
      case DatePiece::Kind::ElapsedMinutes:
        appendPadded(seconds / 60, piece.width, out);
        break;
      case DatePiece::Kind::ElapsedSeconds:
        appendPadded(seconds, piece.width, out);
        break;
    }
  }
  return true;
}

}  // namespace sylk2tav
