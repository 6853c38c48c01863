#include "sheet/SpreadsheetSurvey.h"

#include <algorithm>
#include <unordered_map>

#include "base/Failure.h"
#include "sheet/Charset.h"
#include "sheet/ColumnList.h"
#include "sheet/RecordScanner.h"
#include "sheet/SpreadsheetFile.h"

namespace sylk2tav {
namespace {

std::string lineOf(const SpreadsheetFile& file) {
  return "line " + std::to_string(file.lineNumber()) + " of '" + file.path() + "'";
}

[[noreturn]] void failLongValue(const SpreadsheetFile& file) {
  raiseFailure(lineOf(file) + " holds a value longer than " + std::to_string(kMostValueBytes) +
               " bytes");
}

// The formats' bounds say what a record passed; the line says where.
template <typename Read>
void withLine(const SpreadsheetFile& file, Read read) {
  try {
    read();
  } catch (const Failure& failure) {
    raiseFailure(lineOf(file) + " " + failure.what());
  }
}

// The cells' formats that F records give after their rows may have been shown, held apart
// from the rows, the last one of each cell. Past kMostApart they are let go of, and the
// rows wait for them as for cells.
class FormatsApart {
 public:
  static constexpr std::size_t kMostApart = 1 << 18;

  // A cell's format, given when the highest row that a cell with a value named is
  // `highestRow`, `lag` the farthest such cells came back so far.
  void note(const SheetCursor& cell, int format, std::int64_t highestRow, std::int64_t lag) {
    lag_ = std::max(lag_, highestRow - cell.row);
    if (full_) return;
    const std::uint64_t key = static_cast<std::uint64_t>(cell.row) << 16 |
                              static_cast<std::uint64_t>(cell.column);
    // A later format of a cell held apart replaces the one held, wherever its row is.
    auto held = index_.empty() ? index_.end() : index_.find(key);
    if (held != index_.end()) {
      formats_[held->second].format = format;
    } else if (cell.row < highestRow - lag) {
      if (formats_.size() == kMostApart) {
        full_ = true;
        std::vector<FormatApart>().swap(formats_);
        std::unordered_map<std::uint64_t, std::size_t>().swap(index_);
        return;
      }
      index_.emplace(key, formats_.size());
      formats_.push_back(FormatApart{cell.row, cell.column, format});
    }
  }
  // Hands the formats held to `survey`, in row order; or, when there were too many, makes
  // its lag cover them.
  void finish(SpreadsheetSurvey& survey) {
    if (full_) {
      survey.lag = std::max(survey.lag, lag_);
      return;
    }
    std::sort(formats_.begin(), formats_.end(), [](const FormatApart& a, const FormatApart& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    survey.formatsApart = std::move(formats_);
  }

 private:
  std::vector<FormatApart> formats_;
  std::unordered_map<std::uint64_t, std::size_t> index_;  // by row and column
  std::int64_t lag_ = 0;  // the farthest a cell's format came back
  bool full_ = false;
};

// A picture record's first field is the picture (P); fonts (F, E) are no pictures. The
// picture runs to the end of the record: a writer that leaves the ";" between a picture's
// sections undoubled still means one picture.
void readPicture(std::string_view fields, SheetFormats& formats, const SpreadsheetFile& file) {
  if (fields.size() < 2 || fields[1] != 'P') return;
  std::string picture;
  appendUnescaped(fields.substr(2), picture);
  withLine(file, [&] { formats.addPicture(picture); });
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
    at = afterLineEnd(stop);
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
int formatOfRecord(const FormatFields& fields, const SheetFormats& formats) {
  return formats.picture(fields.picture);
}

SpreadsheetSurvey surveySpreadsheet(SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset) {
  SpreadsheetSurvey survey;
  CharsetGuess guess;
  file.rewind();
  SheetCursor cursor;
  std::int64_t highestRow = 0;  // of the cells with a value or a formula
  FormatsApart formatsApart;
  auto namePlace = [&] {
    if (cursor.row < 1 || cursor.row > kLastSheetRow || cursor.column < 1 ||
        cursor.column > kLastSheetColumn) {
      checkPlace(cursor, file);
    }
  };
  auto nameCell = [&] {
    namePlace();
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
      nameCell();
      if (value.size() > kMostValueBytes && textBytes(value, escaped) > kMostValueBytes) {
        failLongValue(file);
      }
      holdsValue();
      continue;
    }
    ScannedRecord record;
    if (!scanNextRecord(file, cursor, record)) break;
    // The records read above hold bytes 20h to 7Fh alone, which change no guess once its
    // line has ended; the others are looked at with their line end.
    if (guessCharset) {
      guess.feed(record.text);
      guess.feed("\n");
    }
    switch (record.type) {
      case RecordType::Cell: {
        const CellFields& cell = record.cell;
        if (!cell.hasValue && !cell.hasFormula) {
          namePlace();
          break;
        }
        nameCell();
        if (!cell.hasValue) break;
        if (cell.value.size() > kMostValueBytes &&
            textBytes(cell.value, cell.escaped) > kMostValueBytes) {
          failLongValue(file);
        }
        holdsValue();
        break;
      }
      case RecordType::Format: {
        const FormatFields& format = record.format;
        namePlace();
        int picture = formatOfRecord(format, survey.formats);
        if (format.column > 0) {
          if (picture != SheetFormats::kNone) survey.formats.setColumnFormat(format.column, picture);
        } else if (format.forRow) {
          if (picture != SheetFormats::kNone && format.row <= kLastSheetRow) {
            withLine(file, [&] { survey.formats.setRowFormat(format.row, picture); });
          }
        } else if (!format.defaultCode.empty() && !format.moves) {
          if (picture != SheetFormats::kNone) survey.formats.setDefaultFormat(picture);
        } else if (givesCellFormat(format)) {
          // A cell's, known before the cells come unless held apart; one that names no
          // picture the file has takes its cell's format away, as in the later reading.
          formatsApart.note(cursor, picture, highestRow, survey.lag);
        }
        break;
      }
      case RecordType::Picture:
        readPicture(record.fields, survey.formats, file);
        break;
      case RecordType::Options:
        readOptions(record.fields, survey.formats);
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
  // Each stands alone: the rows' formats are the sheet's, those held apart the cells'.
  survey.formats.settleRows();
  formatsApart.finish(survey);
  survey.charset = guess.charset();
  return survey;
}

}  // namespace sylk2tav
