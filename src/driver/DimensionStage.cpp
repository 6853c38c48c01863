#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Failure.h"
#include "catalog/CatalogDataFile.h"
#include "catalog/CatalogFormat.h"
#include "console/Console.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetRowSource.h"
#include "sylk/BoundsRecord.h"
#include "sylk/ItemReader.h"
#include "sylk/LineRowSource.h"
#include "sylk/RecordBuilder.h"

namespace sylk2tav {
namespace {

constexpr int kCountRow = 13;
constexpr std::size_t kLongestQuotedItem = 60;

// The line-by-line reader gathers a record's values into the catalog's slots.
static_assert(RecordBuilder::kLastField == catalog::kSlots);

// The field counts a catalog holds, as the lines name them: "1 to 21".
std::string catalogFieldCounts() { return "1 to " + std::to_string(catalog::kSlots); }

void sayFieldCountRefused(Console& console) {
  console.printLine("The catalog holds " + catalogFieldCounts() +
                    " fields; this file cannot be converted.");
}

// A declared count as a refusal names it. Made only for the refusal: a run that goes on
// calls no printf.
std::string countText(float count) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(count));
  return text;
}

// True for whole numbers from 1 to `kSlots`: 21 passes, 0 and 2.5 do not. A NaN fails the first
// comparison, so the later cast to int is always in range.
bool isCatalogFieldCount(float count) {
  return count >= 1 && count <= catalog::kSlots && std::floor(count) == count;
}

std::string quotedItem(const std::string& item) {
  if (item.size() <= kLongestQuotedItem) return "'" + item + "'";
  return "'" + item.substr(0, kLongestQuotedItem) + "...'";
}

constexpr const char* kGeneralHint = "; to read SYLK as spreadsheets write it, run sylk2tav --general";

// A second line that spreadsheets write there: a picture, a format, options or a name; or a
// cell, where the libraries that write no bounds record begin.
bool isSpreadsheetRecord(const std::string& item) {
  // The type is what stands before the first semicolon, so "C;Y1;X1" gives "C". Without a
  // semicolon `find` returns npos and the whole item is compared.
  std::string type = item.substr(0, item.find(';'));
  return type == "P" || type == "F" || type == "O" || type == "NN" || type == "C";
}

bool isBoundsRecord(const std::string& item) { return item.starts_with("B;"); }

// Says what is wrong with a file the stage could not take, in the file's own terms: a
// second line that is no bounds record. Otherwise `detail` stands as it is.
std::string diagnosis(const ConversionState& state, const std::optional<std::string>& bounds,
                      const std::string& detail) {
  if (bounds && !isBoundsRecord(*bounds)) {
    return "the second line of '" + state.openPath +
           "' is not a bounds record (B;Y<rows>;X<fields>): " + quotedItem(*bounds) +
           (isSpreadsheetRecord(*bounds) ? kGeneralHint : "");
  }
  return detail;
}

void showCounts(Console& console, float records, float fields) {
  console.moveTo(kCountRow, 1);
  console.printTemplate("There are #######, records. ", {records}, false);
  console.print(Console::spaces(7));
  console.printTemplate("There are ## fields. ", {fields}, true);
}

// The general reading: the counts are those of the cells that hold values.
void readSpreadsheetCounts(Console& console, ConversionState& state) {
  // A pipe's copy beyond what CONVERT.DAT can address could not become a catalog.
  const SpreadsheetOptions& chosen = *state.general;
  SpreadsheetOptions options = chosen;
  options.copyBounds.mostBytes = catalog::kAddressedBytes;
  options.copyBounds.mostBytesReason = catalog::addressedBytesReason();
  auto rows = std::make_unique<SpreadsheetRowSource>(state.openPath, std::move(options),
                                                     state.sourceOrigin);
  // Columns chosen that the sheet lacks would be empty fields, or take every row away: the
  // choice is refused as the names given are, before anything is shown or changed.
  const std::int64_t columns = rows->columnCount();
  const int highest = chosen.columns.highestNamed();
  if (columns >= 1 && highest > columns) {
    throw MisuseFailure("'" + state.openPath + "' has " + std::to_string(columns) +
                        (columns == 1 ? " column" : " columns") + "; --columns names column " +
                        std::to_string(highest) + ": choose from 1 to " + std::to_string(columns));
  }
  state.recordCount = rows->recordCount();
  int fields = rows->fieldCount();
  showCounts(console, state.recordCount, static_cast<float>(fields));
  if (fields < 1 || fields > catalog::kSlots) sayFieldCountRefused(console);
  if (columns < 1) raiseFailure("'" + state.openPath + "' holds no cell with a value");
  if (fields > catalog::kSlots) {
    if (!chosen.columns.empty()) {
      throw MisuseFailure("--columns chooses " + std::to_string(fields) + " columns of '" +
                          state.openPath + "'; the catalog holds " + catalogFieldCounts());
    }
    raiseFailure("'" + state.openPath + "' has " + std::to_string(fields) +
                 " columns; the catalog holds " + catalogFieldCounts() +
                 ": choose them with --columns (for example --columns=1-" +
                 std::to_string(catalog::kSlots) + ")");
  }
  state.fieldCount = fields;
  state.rows = std::move(rows);
}

}  // namespace

void readCounts(Console& console, ConversionState& state) {
  if (state.general) return readSpreadsheetCounts(console, state);
  state.reader = std::make_unique<ItemReader>(state.openPath, state.sourceOrigin);
  std::optional<std::string> bounds;
  BoundsRecord dimensions;
  try {
    state.reader->skipLine();  // the ID record: never examined, commas and all
    std::string_view item = state.reader->nextItem();
    bounds.emplace(item);
    dimensions = parseBoundsItem(item);
  } catch (const Failure& failure) {
    raiseFailure(diagnosis(state, bounds, failure.what()));
  }
  state.recordCount = dimensions.recordCount;

  showCounts(console, dimensions.recordCount, dimensions.fieldCount);

  if (!isCatalogFieldCount(dimensions.fieldCount)) {
    sayFieldCountRefused(console);
    raiseFailure(diagnosis(state, bounds,
                           "'" + state.openPath + "' declares " + countText(dimensions.fieldCount) +
                               " fields; the catalog holds " + catalogFieldCounts()));
  }
  // The counts are read by position whatever the line holds, so a cell there (LibreOffice's
  // SYLK begins with one) would pass for the bounds, and the old catalog would be erased for
  // garbage. A field count the catalog cannot hold has been refused as such just above.
  if (!isBoundsRecord(*bounds)) {
    console.printLine("The second line is not a bounds record; this file cannot be converted.");
    raiseFailure(diagnosis(state, bounds, ""));
  }
  if (dimensions.recordCount < 0) {
    console.printLine("The catalog cannot hold this record count; this file cannot be converted.");
    raiseFailure("'" + state.openPath + "' declares " + countText(dimensions.recordCount) +
                 " records; a record count cannot be negative");
  }
  if (!CatalogDataFile::holdsRecordCount(dimensions.recordCount)) {
    console.printLine("The catalog cannot hold this record count; this file cannot be converted.");
    raiseFailure("'" + state.openPath + "' declares " + countText(dimensions.recordCount) +
                 " records, too many for the catalog's number format");
  }
  state.fieldCount = static_cast<int>(dimensions.fieldCount);
  state.rows = std::make_unique<LineRowSource>(*state.reader, state.recordCount, state.fieldCount,
                                               state.openPath);
}

}  // namespace sylk2tav
