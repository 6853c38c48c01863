#include "sheet/SpreadsheetSurvey.h"

#include <algorithm>
#include <unordered_map>

#include "base/Failure.h"
#include "sheet/Charset.h"
#include "sheet/ColumnList.h"
#include "sheet/RecordScanner.h"

namespace sylk2tav {
namespace {

std::string lineOf(const RecordScanner& scanner) {
  return "line " + std::to_string(scanner.lineNumber()) + " of '" + scanner.path() + "'";
}

[[noreturn]] void failLongValue(const RecordScanner& scanner) {
  raiseFailure(lineOf(scanner) + " holds a value longer than " + std::to_string(kMostValueBytes) +
               " bytes");
}

// The formats' bounds say what a record passed; the line says where.
template <typename Read>
void withLine(const RecordScanner& scanner, Read read) {
  try {
    read();
  } catch (const Failure& failure) {
    raiseFailure(lineOf(scanner) + " " + failure.what());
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
void readPicture(std::string_view fields, SheetFormats& formats, const RecordScanner& scanner) {
  if (fields.size() < 2 || fields[1] != 'P') return;
  std::string picture;
  appendUnescaped(fields.substr(2), picture);
  withLine(scanner, [&] { formats.addPicture(picture); });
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

// Fails, naming the line, when `cursor` stands outside the rows and columns a file may name.
void checkPlace(const SheetCursor& cursor, const RecordScanner& scanner) {
  if (cursor.row < 1 || cursor.row > kLastSheetRow) {
    raiseFailure(lineOf(scanner) + " names row " + placeNumber(cursor.row) + "; rows run from 1 to " +
                 std::to_string(kLastSheetRow));
  }
  if (cursor.column < 1 || cursor.column > kLastSheetColumn) {
    raiseFailure(lineOf(scanner) + " names column " + placeNumber(cursor.column) +
                 "; columns run from 1 to " + std::to_string(kLastSheetColumn));
  }
}

}  // namespace

// Neither spreadsheet applies an F record's format codes (its F field, or its D field's
// code): a number takes the picture that its cell, row, column or sheet names, else General.
int formatOfRecord(const FormatFields& fields, const SheetFormats& formats) {
  return formats.picture(fields.picture);
}

SpreadsheetSurvey surveySpreadsheet(const SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset) {
  file.checkUnchanged();
  RecordScanner scanner(file);
  return surveySpreadsheet(scanner, chosen, guessCharset);
}

SpreadsheetSurvey surveySpreadsheet(RecordScanner& scanner, const std::vector<bool>& chosen,
                                    bool guessCharset) {
  SpreadsheetSurvey survey;
  CharsetGuess guess;
  FormatsApart formatsApart;
  auto namePlace = [&](const SheetCursor& place) {
    if (place.row < 1 || place.row > kLastSheetRow || place.column < 1 ||
        place.column > kLastSheetColumn) {
      checkPlace(place, scanner);
    }
  };
  const bool everyColumn = chosen.empty();
  auto isChosen = [&](std::int64_t column) {
    return everyColumn || (static_cast<std::size_t>(column) < chosen.size() &&
                           chosen[static_cast<std::size_t>(column)]);
  };
  ScannedRecord record;
  while (!scanner.ended()) {
    // The first reading looks at nothing else of the plain cells: no value is made.
    std::int64_t lastColumn = survey.lastColumn, lastRow = survey.lastRow;
    std::int64_t rowTaken = -1;  // the row of the cell taken last; a plain cell's has digits
    scanner.readPlainCells([&](const PlainCell& cell) {
      if (cell.column < 1 || cell.column > kLastSheetColumn ||
          cell.value.size() > kMostValueBytes) {
        return PlainTake::Leave;  // refused, or measured, by the reading of single records
      }
      // A cell in the row of the cell taken before it reaches no further down than that one
      // did: only its column can count.
      if (cell.row != rowTaken || !everyColumn) {
        if (cell.row < 1 || cell.row > kLastSheetRow) return PlainTake::Leave;
        if (isChosen(cell.column)) lastRow = std::max(lastRow, cell.row);
        rowTaken = cell.row;
      }
      lastColumn = std::max(lastColumn, cell.column);
      return PlainTake::Take;
    });
    survey.lastColumn = lastColumn;
    survey.lastRow = lastRow;
    if (!scanner.next(record)) break;
    // The plain cells a run takes hold bytes 20h to 7Fh alone, which change no guess once
    // its line has ended; the records read on their own are looked at with their line end.
    if (guessCharset) {
      guess.feed(record.text);
      guess.feed("\n");
    }
    const SheetCursor& place = record.place;
    switch (record.type) {
      case RecordType::Cell: {
        const CellFields& cell = record.cell;
        namePlace(place);
        if (!cell.hasValue) break;
        if (cell.value.size() > kMostValueBytes &&
            textBytes(cell.value, cell.escaped) > kMostValueBytes) {
          failLongValue(scanner);
        }
        survey.lastColumn = std::max(survey.lastColumn, place.column);
        if (isChosen(place.column)) survey.lastRow = std::max(survey.lastRow, place.row);
        break;
      }
      case RecordType::Format: {
        const FormatFields& format = record.format;
        namePlace(place);
        int picture = formatOfRecord(format, survey.formats);
        if (format.column > 0) {
          if (picture != SheetFormats::kNone) survey.formats.setColumnFormat(format.column, picture);
        } else if (format.forRow) {
          if (picture != SheetFormats::kNone && format.row <= kLastSheetRow) {
            withLine(scanner, [&] { survey.formats.setRowFormat(format.row, picture); });
          }
        } else if (!format.defaultCode.empty() && !format.moves) {
          if (picture != SheetFormats::kNone) survey.formats.setDefaultFormat(picture);
        } else if (givesCellFormat(format)) {
          // A cell's, known before the cells come unless held apart; one that names no
          // picture the file has takes its cell's format away, as in the later reading.
          formatsApart.note(place, picture, scanner.highestRow(), scanner.farthestBack());
        }
        break;
      }
      case RecordType::Picture:
        readPicture(record.fields, survey.formats, scanner);
        break;
      case RecordType::Options:
        readOptions(record.fields, survey.formats);
        break;
      case RecordType::Unknown:
        if (survey.unknownRecords++ == 0) survey.firstUnknownLine = scanner.lineNumber();
        break;
      default:
        break;
    }
  }
  survey.lag = scanner.farthestBack();
  // Each stands alone: the rows' formats are the sheet's, those held apart the cells'.
  survey.formats.settleRows();
  formatsApart.finish(survey);
  survey.charset = guess.charset();
  return survey;
}

}  // namespace sylk2tav
