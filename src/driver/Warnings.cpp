#include "driver/Warnings.h"

#include <cmath>
#include <cstdio>

#include "catalog/CatalogFormat.h"
#include "console/NumericTemplate.h"
#include "driver/ConversionState.h"

namespace sylk2tav {
namespace {

// Blank rows are warned of when they are most of the records, and at least this many: a
// stray cell far below the sheet, or a row number mistyped, rather than a few empty rows.
constexpr std::uint32_t kFewestBlankRowsWarnedOf = 100;

// Room for the longest count a single holds: a sign and the 39 digits of 3.4e38.
std::string number(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

SourcePlace sourcePlace(const ConversionState& state, float record, int field) {
  return state.rows ? state.rows->sourcePlace(record, field) : SourcePlace{};
}

std::string recordName(const SourcePlace& where, float record) {
  return where.namesRow ? "the names row" : "record " + number(record);
}

// Every place a line names is written here: "record 2, field 3", the names row for the
// row that gave them, and a sheet's own row and column as well, since that is what the
// user sees of it: "record 1, field 1 (row 2, column 3 of the sheet)".
std::string place(const ConversionState& state, const Losses::Place& at) {
  SourcePlace where = sourcePlace(state, at.record, at.field);
  std::string text = recordName(where, at.record) + ", field " + std::to_string(at.field);
  if (where.sheetRow > 0 && where.sheetColumn > 0) {
    text += " (row " + std::to_string(where.sheetRow) + ", column " +
            std::to_string(where.sheetColumn) + " of the sheet)";
  }
  return text;
}

// A cell that no field took: the column its item named.
std::string place(const ConversionState& state, const Losses::CellPlace& at) {
  return recordName(sourcePlace(state, at.record, 0), at.record) + ", column " +
         std::to_string(at.column);
}

// "3 values were longer ... and were cut ...; the first in X" or "1 value was ...: X".
std::string counted(int how, const std::string& one, const std::string& many,
                    const std::string& where) {
  if (how == 1) return "1 " + one + ": " + where;
  return std::to_string(how) + " " + many + "; the first in " + where;
}

}  // namespace

std::vector<std::string> warningLines(const ConversionState& state) {
  const Losses& losses = state.losses;
  std::vector<std::string> lines;
  if (losses.longValues > 0) {
    const std::string width = std::to_string(catalog::kFieldWidth);
    lines.push_back(counted(losses.longValues,
                            "value was longer than " + width + " bytes and was cut to " + width,
                            "values were longer than " + width + " bytes and were cut to " + width,
                            place(state, losses.firstLongValue)));
  }
  if (losses.longNames > 0) {
    const std::string width = std::to_string(catalog::kNameWidth);
    lines.push_back(counted(losses.longNames,
                            "field name was longer than " + width + " bytes and was cut to " +
                                width,
                            "field names were longer than " + width + " bytes and were cut to " +
                                width,
                            "field " + std::to_string(losses.firstLongName)));
  }
  if (losses.namesLackingCp437 > 0) {
    lines.push_back(counted(losses.namesLackingCp437,
                            "field name held characters that code page 437 lacks, written as '?'",
                            "field names held characters that code page 437 lacks, written as '?'",
                            "field " + std::to_string(losses.firstNameLackingCp437)));
  }
  if (losses.cellsOutside > 0) {
    std::string fields = "fields 1 to " + std::to_string(state.fieldCount);
    lines.push_back(counted(losses.cellsOutside, "cell named a column outside " + fields,
                            "cells named a column outside " + fields,
                            place(state, losses.firstCellOutside)));
  }
  if (losses.unquotedCells > 0) {
    lines.push_back(counted(losses.unquotedCells,
                            "cell held a value without quotes and was joined with the cell after it",
                            "cells held a value without quotes and were joined with the cell after them",
                            place(state, losses.firstUnquoted)));
  }
  if (losses.lastCellLost) {
    lines.push_back("the last cell of '" + state.openPath + "' (record " +
                    number(losses.lastCellRecord) +
                    ") was not converted: the file ends right after it, without an E line");
  }
  if (losses.bytesAfterEnd > 0) {
    lines.push_back(std::to_string(losses.bytesAfterEnd) +
                    (losses.bytesAfterEnd == 1 ? " byte" : " bytes") + " after the E line of '" +
                    state.openPath + "' " + (losses.bytesAfterEnd == 1 ? "was" : "were") +
                    " not converted");
  }
  auto addCounted = [&lines, &state](const ReadLosses::Counted& what, const std::string& one,
                                     const std::string& many) {
    if (what.count == 0) return;
    lines.push_back(counted(what.count, one, many,
                            place(state, Losses::Place{what.record, what.field})));
  };
  addCounted(losses.reading.lackingCp437,
          "value held characters that code page 437 lacks, written as '?'",
          "values held characters that code page 437 lacks, written as '?'");
  addCounted(losses.reading.formulasOnly, "formula cell had no stored value and was left empty",
          "formula cells had no stored value and were left empty");
  addCounted(losses.reading.formatsNotShown,
          "number's format could not be applied; it was written as General",
          "numbers' formats could not be applied; they were written as General");
  if (losses.reading.unknownRecords > 0) {
    std::string line = "line " + std::to_string(losses.reading.firstUnknownLine);
    lines.push_back(losses.reading.unknownRecords == 1
                        ? "1 record of an unknown type was skipped: " + line
                        : std::to_string(losses.reading.unknownRecords) +
                              " records of unknown types were skipped; the first on " + line);
  }
  const std::uint32_t blankRows = losses.reading.blankRows;
  if (blankRows >= kFewestBlankRowsWarnedOf && 2.0 * blankRows > losses.recordsWritten) {
    lines.push_back(std::to_string(blankRows) + " of the " + number(losses.recordsWritten) +
                    " records were left blank: their rows in '" + state.openPath +
                    "' hold no cell");
  }
  // The declared count as the screen shows it (a fraction is rounded there), in a field wide
  // enough for the largest single with its sign and digit groups, so that it is never cut.
  std::string declared = formatTemplate(std::string(52, '#') + ",", {state.recordCount});
  declared.erase(0, declared.find_first_not_of(' '));
  if (losses.recordsCounted && losses.recordsWritten != std::round(state.recordCount)) {
    lines.push_back("'" + state.openPath + "' declares " + declared +
                    (declared == "1" ? " record; " : " records; ") + number(losses.recordsWritten) +
                    (losses.recordsWritten == 1 ? " was" : " were") + " converted");
  }
  return lines;
}

}  // namespace sylk2tav
