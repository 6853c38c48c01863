// The first reading of a spreadsheet's SYLK file, before any record is shown: how far the
// cells that hold values reach, how far out of row order cells come, the number formats of
// its pictures, columns and sheet, its date system, the records it skips, and the charset
// its bytes suggest. Rows and columns beyond reach are refused here, with their line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sylk/ReadingLimits.h"
#include "sylk/SheetFormats.h"
#include "sylk/SpreadsheetGrammar.h"

namespace sylk2tav {

class SpreadsheetFile;

// The highest row a file may name: a row's record number, and the one after the last row's,
// asked once the rows end, are exact.
inline constexpr std::int64_t kLastSheetRow = std::int64_t{kLastRecordNumber} - 1;

struct SpreadsheetSurvey {
  std::int64_t lastColumn = 0;  // the last column that holds a value
  std::int64_t lastRow = 0;     // the last row that holds a value in a chosen column
  // The farthest a C or F record comes back above the highest row named before it: once
  // a record names row r, no later one names a row above r - lag.
  std::int64_t lag = 0;
  SheetFormats formats;
  int unknownRecords = 0;
  std::uint64_t firstUnknownLine = 0;
  std::string charset;  // as the bytes suggest it
};

// Reads `file` from its start to its E record or its end. `chosen[c]` says whether column c
// becomes a field (columns beyond it do not; empty: every column does). The charset is
// guessed only when `guessCharset`.
SpreadsheetSurvey surveySpreadsheet(SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset);

// Fails, naming the line, when `cursor` stands outside the rows and columns a file may name.
void checkPlace(const SheetCursor& cursor, const SpreadsheetFile& file);

// The format an F record gives: its picture when the file has it, else its code.
int formatOfRecord(const FormatFields& fields, SheetFormats& formats);

}  // namespace sylk2tav
