#include "sylk/SpreadsheetSurvey.h"

#include <algorithm>

#include "base/Failure.h"
#include "sylk/Charset.h"
#include "sylk/ColumnList.h"
#include "sylk/SpreadsheetFile.h"

namespace sylk2tav {
namespace {

std::string lineOf(const SpreadsheetFile& file) {
  return "line " + std::to_string(file.lineNumber()) + " of '" + file.path() + "'";
}

[[noreturn]] void failLongValue(const SpreadsheetFile& file) {
  raiseFailure(lineOf(file) + " holds a value longer than " + std::to_string(kMostValueBytes) +
               " bytes");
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
std::size_t textBytes(std::string_view value, bool escaped) {
  std::size_t bytes = value.size();
  if (!value.empty() && value[0] == '"') bytes -= value.size() >= 2 && value.back() == '"' ? 2 : 1;
  if (escaped) {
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
      formats.dates =
          leadingWhole(field.substr(1), 0) == 4 ? DateSystem::From1904 : DateSystem::From1900;
    }
  }
}

// A row or column number as a refusal names it: numbers are read up to kMostWhole and held
// there.
std::string placeNumber(std::int64_t number) {
  std::string text = std::to_string(number);
  if (number >= kMostWhole) text += " or more";
  if (number <= -kMostWhole) text += " or less";
  return text;
}

// How far the cells read so far reach.
struct Reach {
  std::int64_t highestRow = 0;  // the highest row any C or F record named
  std::int64_t lag = 0;
  std::int64_t lastColumn = 0;
  std::int64_t lastRow = 0;
};

// Reads from `at` the plain cell records that follow each other (what readPlainCell reads)
// while their places lie within what a file may name and their values within the longest,
// moving `cursor` and `reach` on; returns where the records taken end, `taken` their count.
// The first reading looks at nothing else of them, so this is its loop for almost every
// record: the place and the reach stay in registers, and no value is made.
const char* readPlainCellRun(const char* at, const char* const end, SheetCursor& cursor,
                             Reach& reach, const std::vector<bool>& chosen, std::uint64_t& taken) {
  std::int64_t column = cursor.column, row = cursor.row;
  Reach r = reach;
  const bool everyColumn = chosen.empty();
  std::uint64_t count = 0;
  for (;;) {
    std::int64_t cellColumn = column, cellRow = row;
    const char* const first = readPlainPlace(at, end, cellColumn, cellRow);
    if (first == nullptr) break;
    bool escaped = false;
    const char* const stop = findPlainValueEnd(first, end, escaped);
    if (stop == nullptr) break;
    if (cellColumn < 1 || cellColumn > kLastSheetColumn ||
        stop - first > static_cast<std::ptrdiff_t>(kMostValueBytes)) {
      break;  // refused, or measured, by the reading of single records
    }
    // A cell in the row of the cell before it reaches no further down than that one did:
    // only its column can count.
    if (cellRow != row || count == 0 || !everyColumn) {
      if (cellRow < 1 || cellRow > kLastSheetRow) break;
      r.highestRow = std::max(r.highestRow, cellRow);
      r.lag = std::max(r.lag, r.highestRow - cellRow);
      if (everyColumn || (static_cast<std::size_t>(cellColumn) < chosen.size() &&
                          chosen[static_cast<std::size_t>(cellColumn)])) {
        r.lastRow = std::max(r.lastRow, cellRow);
      }
    }
    column = cellColumn;
    row = cellRow;
    r.lastColumn = std::max(r.lastColumn, column);
    ++count;
    at = stop + 1 + (stop[0] == '\r' && stop[1] == '\n');
  }
  cursor.column = column;
  cursor.row = row;
  reach = r;
  taken += count;
  return at;
}

}  // namespace

void checkPlace(const SheetCursor& cursor, const SpreadsheetFile& file) {
  if (cursor.row < 1 || cursor.row > kLastSheetRow) {
    raiseFailure(lineOf(file) + " names row " + placeNumber(cursor.row) + "; rows run from 1 to " +
                 std::to_string(kLastSheetRow));
  }
  if (cursor.column < 1 || cursor.column > kLastSheetColumn) {
    raiseFailure(lineOf(file) + " names column " + placeNumber(cursor.column) +
                 "; columns run from 1 to " + std::to_string(kLastSheetColumn));
  }
}

// Neither spreadsheet applies an F record's format codes (its F field, or its D field's
// code): a number takes the picture that its cell, row, column or sheet names, else General.
int formatOfRecord(const FormatFields& fields, SheetFormats& formats) {
  return formats.picture(fields.picture);
}

SpreadsheetSurvey surveySpreadsheet(SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset) {
  SpreadsheetSurvey survey;
  CharsetGuess guess;
  file.rewind();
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
  const bool everyColumn = chosen.empty();
  auto holdsValue = [&] {
    survey.lastColumn = std::max(survey.lastColumn, cursor.column);
    auto column = static_cast<std::size_t>(cursor.column);
    if (everyColumn || (column < chosen.size() && chosen[column])) {
      survey.lastRow = std::max(survey.lastRow, cursor.row);
    }
  };
  bool ended = false;
  while (!ended) {
    Reach reach{highestRow, survey.lag, survey.lastColumn, survey.lastRow};
    std::uint64_t taken = 0;
    const char* next =
        readPlainCellRun(file.unreadStart(), file.unreadEnd(), cursor, reach, chosen, taken);
    if (taken != 0) {
      file.takeRecords(next, taken);
      highestRow = reach.highestRow;
      survey.lag = reach.lag;
      survey.lastColumn = reach.lastColumn;
      survey.lastRow = reach.lastRow;
    }
    std::string_view value;
    bool escaped = false;
    if (const char* lineEnd =
            readPlainCell(file.unreadStart(), file.unreadEnd(), cursor, value, escaped)) {
      file.takeRecord(lineEnd);
      namePlace();
      if (value.size() > kMostValueBytes && textBytes(value, escaped) > kMostValueBytes) {
        failLongValue(file);
      }
      holdsValue();
      continue;
    }
    std::optional<std::string_view> record = file.nextRecord();
    if (!record) break;
    // The records read above hold bytes 20h to 7Fh alone, which change no guess once its
    // line has ended; the others are looked at with their line end.
    if (guessCharset) {
      guess.feed(*record);
      guess.feed("\n");
    }
    std::string_view fields;
    switch (recordType(*record, fields)) {
      case RecordType::Cell: {
        CellFields cell;
        readCellFields(fields, cursor, cell, inFields(file.lastSemicolon()));
        namePlace();
        if (!cell.hasValue) break;
        if (cell.value.size() > kMostValueBytes &&
            textBytes(cell.value, cell.escaped) > kMostValueBytes) {
          failLongValue(file);
        }
        holdsValue();
        break;
      }
      case RecordType::Format: {
        FormatFields format;
        readFormatFields(fields, cursor, format);
        namePlace();
        int picture = formatOfRecord(format, survey.formats);
        if (picture == SheetFormats::kNone) break;
        if (format.column > 0) {
          survey.formats.setColumnFormat(format.column, picture);
        } else if (format.forRow) {
          if (format.row <= kLastSheetRow) survey.formats.setRowFormat(format.row, picture);
        } else if (!format.defaultCode.empty() && !format.moves) {
          survey.formats.setDefaultFormat(picture);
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
  survey.formats.settleRows();
  survey.charset = guess.charset();
  return survey;
}

}  // namespace sylk2tav
