// One pass of the first reading over a range of a file's records, the whole file or a part
// read on its own: what it counts, and the loop that every such pass runs. The records whose
// meaning depends on the records before them (pictures, formats, options) go to a `Formats`,
// which applies them at once or, in a part read on its own, notes them for later.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "sheet/Charset.h"
#include "sheet/ColumnList.h"
#include "sheet/FormatsApart.h"
#include "sheet/RecordScanner.h"
#include "sheet/SheetFormats.h"
#include "sheet/SpreadsheetSurvey.h"

namespace sylk2tav {

// The first reading's scanners read this much at once: several read at once, and each one's
// buffer counts in the program's memory.
inline constexpr std::size_t kSurveyReadSize = 64 * 1024;

// How far the C records with a value or a formula of a range reach (see RecordScanner).
struct SurveyReach {
  std::int64_t highestRow = 0;
  std::int64_t farthestBack = 0;
  std::int64_t lowestRow = RecordScanner::kNoRow;
};

inline SurveyReach reachOf(const RecordScanner& scanner) {
  return {scanner.highestRow(), scanner.farthestBack(), scanner.lowestRow()};
}

// The reach of the records up to the end of `range`, read after those that reached `before`:
// a cell comes back from the highest row named before it, in its range or before it.
inline SurveyReach followedBy(const SurveyReach& before, const SurveyReach& range) {
  SurveyReach reach;
  reach.highestRow = std::max(before.highestRow, range.highestRow);
  reach.farthestBack = std::max(before.farthestBack, range.farthestBack);
  if (range.lowestRow != RecordScanner::kNoRow) {
    reach.farthestBack = std::max(reach.farthestBack, before.highestRow - range.lowestRow);
  }
  reach.lowestRow = std::min(before.lowestRow, range.lowestRow);
  return reach;
}

// What a pass counts besides the reach and the formats.
struct SurveyCounts {
  std::int64_t lastColumn = 0;
  std::int64_t lastRow = 0;
  int unknownRecords = 0;
  std::uint64_t firstUnknownLine = 0;
  bool endRecord = false;  // an E record ended the data
};

std::string lineOf(std::uint64_t line, const std::string& path);
[[noreturn]] void failPlace(const SheetCursor& place, const RecordScanner& scanner);
[[noreturn]] void failLongValue(const RecordScanner& scanner);
// The bytes of the text a cell's K field gives: a string without its quotes, each ";;" one.
std::size_t textBytes(std::string_view value, bool escaped);
// A P record's picture, its ";;" undone; nothing for a font.
std::optional<std::string> pictureOf(std::string_view fields);
// The date system an O record names, if any.
std::optional<DateSystem> datesOf(std::string_view fields);

// The formats' bounds say what a record passed; the line says where.
template <typename Read>
void withLine(std::uint64_t line, const std::string& path, Read read) {
  try {
    read();
  } catch (const Failure& failure) {
    raiseFailure(lineOf(line, path) + " " + failure.what());
  }
}

// What an F record gives, by its fields alone: the picture it names, and to what.
struct FormatGiven {
  enum class To { Nothing, Column, Row, Sheet, Cell };
  To to = To::Nothing;
  std::int64_t picture = -1;  // the picture's number, which the pictures before it decide
  std::int64_t column = 0;    // the column's, or the cell's
  std::int64_t row = 0;       // the row's, or the cell's
};
FormatGiven formatGiven(const FormatFields& fields, const SheetCursor& place);

// Applies `given`, met on `line` when the cells before it reached `reach`.
void applyFormat(const FormatGiven& given, SheetFormats& formats, FormatsApart& apart,
                 const SurveyReach& reach, std::uint64_t line, const std::string& path);

// Reads the records of `scanner` to its end or an E record, counting into `counts`, the
// guess fed when given. `formats` (see AppliedFormats) takes the pictures, F records and
// date systems, and may stop the pass before a record: then false, and the scanner's state
// from that record on is left to `formats` to know.
template <typename Formats>
bool readSurveyRecords(RecordScanner& scanner, const std::vector<bool>& chosen,
                       SurveyCounts& counts, CharsetGuess* guess, Formats& formats) {
  auto namePlace = [&](const SheetCursor& place) {
    if (place.row < 1 || place.row > kLastSheetRow || place.column < 1 ||
        place.column > kLastSheetColumn) {
      failPlace(place, scanner);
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
    std::int64_t lastColumn = counts.lastColumn, lastRow = counts.lastRow;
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
    counts.lastColumn = lastColumn;
    counts.lastRow = lastRow;
    if (!formats.before(scanner)) return false;
    if (!scanner.next(record)) break;
    const SheetCursor& place = record.place;
    // A record that fails, or that `formats` stops at, changes no count.
    switch (record.type) {
      case RecordType::Cell: {
        const CellFields& cell = record.cell;
        namePlace(place);
        if (!cell.hasValue) break;
        if (cell.value.size() > kMostValueBytes &&
            textBytes(cell.value, cell.escaped) > kMostValueBytes) {
          failLongValue(scanner);
        }
        counts.lastColumn = std::max(counts.lastColumn, place.column);
        if (isChosen(place.column)) counts.lastRow = std::max(counts.lastRow, place.row);
        break;
      }
      case RecordType::Format:
        namePlace(place);
        if (!formats.format(formatGiven(record.format, place), scanner)) return false;
        break;
      case RecordType::Picture:
        if (!formats.picture(record.fields, scanner)) return false;
        break;
      case RecordType::Options:
        if (std::optional<DateSystem> dates = datesOf(record.fields)) formats.dates(*dates);
        break;
      case RecordType::End:
        counts.endRecord = true;
        break;
      case RecordType::Unknown:
        if (counts.unknownRecords++ == 0) counts.firstUnknownLine = scanner.lineNumber();
        break;
      default:
        break;
    }
    // The plain cells a run takes hold bytes 20h to 7Fh alone, which change no guess once
    // its line has ended; the records read on their own are looked at with their line end.
    if (guess != nullptr) {
      guess->feed(record.text);
      guess->feed("\n");
    }
  }
  return true;
}

// The Formats of a pass that knows every record before its range: it applies them at once.
class AppliedFormats {
 public:
  // `before`: the reach of the records before the range.
  AppliedFormats(SheetFormats& formats, FormatsApart& apart, const SurveyReach& before)
      : formats_(formats), apart_(apart), before_(before) {}
  bool before(const RecordScanner&) { return true; }
  bool picture(std::string_view fields, const RecordScanner& scanner) {
    if (std::optional<std::string> picture = pictureOf(fields)) {
      withLine(scanner.lineNumber(), scanner.path(), [&] { formats_.addPicture(*picture); });
    }
    return true;
  }
  bool format(const FormatGiven& given, const RecordScanner& scanner) {
    if (given.to != FormatGiven::To::Nothing) {
      applyFormat(given, formats_, apart_, followedBy(before_, reachOf(scanner)),
                  scanner.lineNumber(), scanner.path());
    }
    return true;
  }
  void dates(DateSystem dates) { formats_.dates = dates; }

 private:
  SheetFormats& formats_;
  FormatsApart& apart_;
  const SurveyReach before_;
};

// The first reading as it goes, carried from one range of records to the next.
struct SurveyProgress {
  SurveyCounts counts;
  SurveyReach reach;
  SheetFormats formats;
  FormatsApart apart;
  CharsetGuess guess;
  SheetCursor cursor;       // where the records read leave it
  std::uint64_t lines = 0;  // the lines read
  bool ended = false;       // an E record was read
};

// Reads the records from `from` to `to` (where records start, or the file's end) after those
// that `progress` holds, which must be all the records before `from`.
void readInTurn(const SpreadsheetFile& file, std::uint64_t from, std::uint64_t to,
                const std::vector<bool>& chosen, bool guessCharset, SurveyProgress& progress);

// The survey of the records read, once the last is.
SpreadsheetSurvey finishSurvey(SurveyProgress& progress);

}  // namespace sylk2tav
