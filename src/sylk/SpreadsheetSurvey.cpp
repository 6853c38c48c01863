#include "sylk/SpreadsheetSurvey.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/Failure.h"
#include "sylk/Charset.h"
#include "sylk/ColumnList.h"
#include "sylk/SpreadsheetFile.h"

namespace sylk2tav {
namespace {

std::string lineOf(const SpreadsheetFile& file) {
  return "line " + std::to_string(file.lineNumber()) + " of '" + file.path() + "'";
}

// A picture record's first field is the picture (P); fonts (F, E) are no pictures. The
// picture runs to the end of the record: a writer that leaves the ";" between a picture's
// sections undoubled still means one picture.
void readPicture(std::string_view fields, SheetFormats& formats) {
  if (fields.size() < 2 || fields[1] != 'P') return;
  std::string picture;
  appendUnescaped(fields.substr(2), picture);
  formats.addPicture(picture);
}

// The bytes of the text a cell's K field gives: a string without its quotes, each ";;" one.
std::size_t textBytes(const CellFields& cell) {
  std::string_view value = cell.value;
  std::size_t bytes = value.size();
  if (!value.empty() && value[0] == '"') bytes -= value.size() >= 2 && value.back() == '"' ? 2 : 1;
  if (cell.escaped) {
    for (std::size_t at = value.find(";;"); at != std::string_view::npos;
         at = value.find(";;", at + 2)) {
      --bytes;
    }
  }
  return bytes;
}

void readOptions(std::string_view fields, SheetFormats& formats) {
  std::string_view field;
  while (nextField(fields, field)) {
    if (!field.empty() && field[0] == 'V') {
      formats.dates = leadingWhole(field.substr(1), 0) == 4 ? DateSystem::From1904
                                                            : DateSystem::From1900;
    }
  }
}

// True when no byte of `bytes` is 80h or above.
bool isAscii(std::string_view bytes) {
  auto at = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto end = at + bytes.size();
#ifdef __SSE2__
  for (; end - at >= 16; at += 16) {
    if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))) != 0) return false;
  }
#endif
  for (; at < end; ++at) {
    if (*at >= 0x80) return false;
  }
  return true;
}

// Feeds the guess with what can change it. A stretch of ASCII alone changes nothing but a
// sequence left open before it, which its first byte already ends: only that one is fed.
void feedGuess(CharsetGuess& guess, std::string_view bytes) {
  constexpr std::size_t kStretch = 4096;
  for (std::size_t at = 0; at < bytes.size(); at += kStretch) {
    std::string_view stretch = bytes.substr(at, kStretch);
    guess.feed(isAscii(stretch) ? stretch.substr(0, 1) : stretch);
  }
}

// A row or column number as a refusal names it: numbers are read up to 2^40 and held there.
std::string placeNumber(std::int64_t number) {
  constexpr std::int64_t kMost = std::int64_t{1} << 40;
  std::string text = std::to_string(number);
  if (number >= kMost) text += " or more";
  if (number <= -kMost) text += " or less";
  return text;
}

}  // namespace

void checkPlace(const SheetCursor& cursor, const SpreadsheetFile& file) {
  if (cursor.row < 1 || cursor.row > kLastSheetRow) {
    raiseFailure(lineOf(file) + " names row " + placeNumber(cursor.row) +
                 "; rows run from 1 to " + std::to_string(kLastSheetRow));
  }
  if (cursor.column < 1 || cursor.column > kLastSheetColumn) {
    raiseFailure(lineOf(file) + " names column " + placeNumber(cursor.column) +
                 "; columns run from 1 to " + std::to_string(kLastSheetColumn));
  }
}

int formatOfRecord(const FormatFields& fields, SheetFormats& formats) {
  int picture = formats.picture(fields.picture);
  if (picture != SheetFormats::kNone) return picture;
  return fields.code.empty() ? SheetFormats::kNone : formats.code(fields.code);
}

SpreadsheetSurvey surveySpreadsheet(SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset) {
  SpreadsheetSurvey survey;
  CharsetGuess guess;
  file.rewind();
  if (guessCharset) file.watchBytes([&guess](std::string_view bytes) { feedGuess(guess, bytes); });
  SheetCursor cursor;
  std::int64_t highestRow = 0;
  auto namePlace = [&] {
    if (cursor.row < 1 || cursor.row > kLastSheetRow || cursor.column < 1 ||
        cursor.column > kLastSheetColumn) {
      checkPlace(cursor, file);
    }
    highestRow = std::max(highestRow, cursor.row);
    survey.lag = std::max(survey.lag, highestRow - cursor.row);
  };
  bool ended = false;
  while (!ended) {
    std::optional<std::string_view> record = file.nextRecord();
    if (!record) break;
    std::string_view fields;
    switch (recordType(*record, fields)) {
      case RecordType::Cell: {
        CellFields cell;
        readCellFields(fields, cursor, cell, inFields(file.lastSemicolon()));
        namePlace();
        if (!cell.hasValue) break;
        if (cell.value.size() > kMostValueBytes && textBytes(cell) > kMostValueBytes) {
          raiseFailure(lineOf(file) + " holds a value longer than 32767 bytes");
        }
        survey.lastColumn = std::max(survey.lastColumn, cursor.column);
        auto column = static_cast<std::size_t>(cursor.column);
        if (chosen.empty() || (column < chosen.size() && chosen[column])) {
          survey.lastRow = std::max(survey.lastRow, cursor.row);
        }
        break;
      }
      case RecordType::Format: {
        FormatFields format;
        readFormatFields(fields, cursor, format);
        namePlace();
        if (format.column > 0) {
          survey.formats.setColumnFormat(format.column, formatOfRecord(format, survey.formats));
        } else if (!format.defaultCode.empty() && !format.moves && !format.forRow) {
          int picture = survey.formats.picture(format.picture);
          survey.formats.setDefaultFormat(picture != SheetFormats::kNone
                                              ? picture
                                              : survey.formats.code(format.defaultCode));
        } else {
          formatOfRecord(format, survey.formats);  // a cell's: known before the cells come
        }
        break;
      }
      case RecordType::Picture:
        readPicture(fields, survey.formats);
        break;
      case RecordType::Options:
        readOptions(fields, survey.formats);
        break;
      case RecordType::End:
        ended = true;
        break;
      case RecordType::Unknown:
        if (survey.unknownRecords++ == 0) survey.firstUnknownLine = file.lineNumber();
        break;
      default:
        break;
    }
  }
  file.watchBytes({});
  survey.charset = guess.charset();
  return survey;
}

}  // namespace sylk2tav
