#include "driver/Warnings.h"

#include <array>
#include <cstdio>

#include "base/Rounding.h"
#include "catalog/CatalogFormat.h"
#include "console/NumericTemplate.h"
#include "driver/ConversionState.h"
#include "rows/Losses.h"
#include "rows/RowSource.h"

namespace sylk2tav {
namespace {

// Blank rows are warned of when they are most of the records, and at least this many: a
// stray cell far below the sheet, or a row number mistyped, rather than a few empty rows.
constexpr std::uint64_t kFewestBlankRowsWarnedOf = 100;

// Room for the longest count a single holds: a sign and the 39 digits of 3.4e38.
std::string number(double value) {
  char text[48];
  // Whole digits without an exponent: record 1234567 would come out as 1.23457e+06 with %g, and
  // with decimals from `std::to_string`.
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// What a kind's place names, as its loss is known.
enum class PlaceForm { None, Field, Record, RecordAndField, RecordAndColumn, Line };

// The warning of one kind: its line for one loss and its line for more. In them {n} is the
// count, {at} the first place, {file} the file as failure lines name it, {fields} the field
// count, {records} the records written, and {value width} and {name width} the widths a
// value and a name are cut to. Literals, so that a run that lost nothing makes no text.
struct LossLines {
  Loss kind;
  PlaceForm form;
  std::string_view one;
  std::string_view many;
};

// A file has one last cell, and few blank rows are never said: one line serves both.
constexpr std::string_view kLastCellLine =
    "the last cell of '{file}' ({at}) was not converted: the file ends right after it, "
    "without an E line";
constexpr std::string_view kBlankRowsLine =
    "{n} of the {records} records were left blank: their rows in '{file}' hold no cell";

// In the order the lines are said.
constexpr std::array<LossLines, kLossKinds> kLossLines{{
    {Loss::LongValue, PlaceForm::RecordAndField,
     "1 value was longer than {value width} bytes and was cut to {value width}: {at}",
     "{n} values were longer than {value width} bytes and were cut to {value width}; the first "
     "in {at}"},
    {Loss::LongName, PlaceForm::Field,
     "1 field name was longer than {name width} bytes and was cut to {name width}: {at}",
     "{n} field names were longer than {name width} bytes and were cut to {name width}; the "
     "first in {at}"},
    {Loss::NameLackingCp437, PlaceForm::Field,
     "1 field name held characters that code page 437 lacks, written as '?': {at}",
     "{n} field names held characters that code page 437 lacks, written as '?'; the first "
     "in {at}"},
    {Loss::CellOutside, PlaceForm::RecordAndColumn,
     "1 cell named a column outside fields 1 to {fields}: {at}",
     "{n} cells named a column outside fields 1 to {fields}; the first in {at}"},
    {Loss::UnquotedCell, PlaceForm::RecordAndField,
     "1 cell held a value without quotes and was joined with the cell after it: {at}",
     "{n} cells held a value without quotes and were joined with the cell after them; the "
     "first in {at}"},
    {Loss::LastCellLost, PlaceForm::Record, kLastCellLine, kLastCellLine},
    {Loss::BytesAfterEnd, PlaceForm::None,
     "1 byte after the E line of '{file}' was not converted",
     "{n} bytes after the E line of '{file}' were not converted"},
    {Loss::ValueLackingCp437, PlaceForm::RecordAndField,
     "1 value held characters that code page 437 lacks, written as '?': {at}",
     "{n} values held characters that code page 437 lacks, written as '?'; the first in "
     "{at}"},
    {Loss::FormulaOnly, PlaceForm::RecordAndField,
     "1 formula cell had no stored value and was left empty: {at}",
     "{n} formula cells had no stored value and were left empty; the first in {at}"},
    {Loss::FormatNotShown, PlaceForm::RecordAndField,
     "1 number's format could not be applied; it was written as General: {at}",
     "{n} numbers' formats could not be applied; they were written as General; the first "
     "in {at}"},
    {Loss::UnknownRecord, PlaceForm::Line, "1 record of an unknown type was skipped: {at}",
     "{n} records of unknown types were skipped; the first on {at}"},
    {Loss::BlankRow, PlaceForm::None, kBlankRowsLine, kBlankRowsLine},
}};

constexpr bool inTheOrderOfTheKinds() {
  for (std::size_t k = 0; k < kLossLines.size(); ++k) {
    if (kLossLines[k].kind != static_cast<Loss>(k)) return false;
  }
  return true;
}
static_assert(inTheOrderOfTheKinds(), "one line per kind, in the order of Loss");

std::string recordName(const SourcePlace& where, float record) {
  return where.namesRow ? "the names row" : "record " + number(record);
}

// Every place a line names is written here: "field 3" of the names, "record 2, field 3",
// the names row for the row that gave them, and a sheet's own row and column as well, since
// that is what the user sees of it: "record 1, field 1 (row 2, column 3 of the sheet)"; a
// cell that no field took by the column its item named, what the reader met before the
// rows by its line.
std::string place(const ConversionState& state, PlaceForm form, const LossPlace& at) {
  auto source = [&state, &at](int field) {
    return state.rows ? state.rows->sourcePlace(at.record, field) : SourcePlace{};
  };
  switch (form) {
    case PlaceForm::None:
      return {};
    case PlaceForm::Field:
      return "field " + std::to_string(at.field);
    case PlaceForm::Record:
      return "record " + number(at.record);
    case PlaceForm::RecordAndField: {
      SourcePlace where = source(at.field);
      std::string text = recordName(where, at.record) + ", field " + std::to_string(at.field);
      if (where.sheetRow > 0 && where.sheetColumn > 0) {
        text += " (row " + std::to_string(where.sheetRow) + ", column " +
                std::to_string(where.sheetColumn) + " of the sheet)";
      }
      return text;
    }
    case PlaceForm::RecordAndColumn:
      return recordName(source(0), at.record) + ", column " + std::to_string(at.column);
    case PlaceForm::Line:
      return "line " + std::to_string(at.line);
  }
  return {};
}

// `text` with each {name} in it replaced by what `value` gives for the name.
template <typename Value>
std::string fill(std::string_view text, const Value& value) {
  std::string filled;
  for (std::size_t open; (open = text.find('{')) != std::string_view::npos;) {
    std::size_t close = text.find('}', open);
    filled.append(text.substr(0, open));
    filled.append(value(text.substr(open + 1, close - open - 1)));
    text.remove_prefix(close + 1);
  }
  filled.append(text);
  return filled;
}

bool said(Loss kind, const LossTally& tally, float recordsWritten) {
  if (kind == Loss::BlankRow) {
    return tally.count >= kFewestBlankRowsWarnedOf &&
           2.0 * static_cast<double>(tally.count) > recordsWritten;
  }
  return tally.count > 0;
}

}  // namespace

std::vector<std::string> warningLines(const ConversionState& state) {
  const float recordsWritten = state.recordsWritten.value_or(0);
  std::vector<std::string> lines;
  for (const LossLines& kind : kLossLines) {
    const LossTally& tally = state.losses[kind.kind];
    if (!said(kind.kind, tally, recordsWritten)) continue;
    lines.push_back(fill(tally.count == 1 ? kind.one : kind.many, [&](std::string_view name) {
      if (name == "n") return std::to_string(tally.count);
      if (name == "at") return place(state, kind.form, tally.first);
      if (name == "file") return state.openPath;
      if (name == "fields") return std::to_string(state.fieldCount);
      if (name == "value width") return std::to_string(catalog::kFieldWidth);
      if (name == "name width") return std::to_string(catalog::kNameWidth);
      return number(recordsWritten);  // {records}
    }));
  }
  if (state.recordsWritten && recordsWritten != roundHalfAway(state.recordCount)) {
    // The declared count as the screen shows it (a fraction is rounded there), in a field
    // wide enough for the largest single with its sign and digit groups, so that it is never
    // cut. Made only where it is said.
    std::string declared = formatTemplate(std::string(52, '#') + ",", {state.recordCount});
    declared.erase(0, declared.find_first_not_of(' '));
    lines.push_back("'" + state.openPath + "' declares " + declared +
                    (declared == "1" ? " record; " : " records; ") + number(recordsWritten) +
                    (recordsWritten == 1 ? " was" : " were") + " converted");
  }
  return lines;
}

}  // namespace sylk2tav
