// The first reading of a spreadsheet's SYLK file, before any record is shown: how far the
// cells that hold values reach, how far out of row order cells come, the number formats of
// its pictures, columns and sheet, its date system, the records it skips, and the charset
// its bytes suggest. Rows and columns beyond reach are refused here, with their line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rows/ReadingLimits.h"
#include "sheet/SheetFormats.h"
#include "sheet/SpreadsheetGrammar.h"

namespace sylk2tav {

class SpreadsheetFile;

// The highest row a file may name: a row's record number, and the one after the last row's,
// asked once the rows end, are exact.
inline constexpr std::int64_t kLastSheetRow = std::int64_t{kLastRecordNumber} - 1;

// A cell's format that an F record gives after the cell's row may have been shown.
struct FormatApart {
  std::int64_t row;
  std::int64_t column;
  int format;
};

struct SpreadsheetSurvey {
  std::int64_t lastColumn = 0;  // the last column that holds a value
  std::int64_t lastRow = 0;     // the last row that holds a value in a chosen column
  // The farthest a C record with a value or a formula comes back above the highest row
  // such a record named before it: once one names row r, no later one names a row above
  // r - lag. Records that hold no value name rows as they like: one far ahead changes
  // nothing, and the formats of cells that come after their rows, in row order, are here.
  std::int64_t lag = 0;
  std::vector<FormatApart> formatsApart;
  SheetFormats formats;
  int unknownRecords = 0;
  std::uint64_t firstUnknownLine = 0;
  std::string charset;  // as the bytes suggest it
};

// Reads `file` from its start to its E record or its end. `chosen[c]` says whether column c
// becomes a field (columns beyond it do not; empty: every column does). The charset is
// guessed only when `guessCharset`. A large file is read in chunks on several threads at
// once, with the survey a single pass gives.
SpreadsheetSurvey surveySpreadsheet(const SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset);
// The same, for the tests that compare the ways of reading: in chunks of
// `chunkBytesForTests` (0: in one pass) on up to `threadsForTests` threads, whatever the
// file's size.
SpreadsheetSurvey surveySpreadsheetForTests(const SpreadsheetFile& file,
                                            const std::vector<bool>& chosen, bool guessCharset,
                                            std::uint64_t chunkBytesForTests,
                                            unsigned threadsForTests);

// The format an F record gives: its picture when the file has it, else kNone.
int formatOfRecord(const FormatFields& fields, const SheetFormats& formats);

// True when an F record gives the format of the cell it names (not a column's, a row's or
// the sheet's default): only a picture does, as its code is not applied.
inline bool givesCellFormat(const FormatFields& fields) {
  return fields.column <= 0 && !fields.forRow && (fields.moves || fields.defaultCode.empty()) &&
         fields.picture >= 0;
}

}  // namespace sylk2tav
