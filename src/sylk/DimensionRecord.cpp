/*
 * Reads the first two items through a new ItemReader and turns the second into a record count and
 * a field count by cutting it at its semicolons. Both counts and the open reader stay in the
 * conversion state, so reading can go on right after the bounds record. The counts are shown
 * before the field count is checked, so a refused file still shows them.
 */
#include "sylk/DimensionRecord.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "console/Console.h"
#include "driver/ConversionState.h"
#include "base/Failure.h"
#include "sylk/ItemReader.h"
#include "base/TextOps.h"

namespace sylk2tav {
namespace {

constexpr int kCountRow = 13;
constexpr float kMostFields = 21;

// Counts from 1, so that 0 can mean that there is no semicolon.
int positionOfSemicolon(std::string_view text) {
  std::size_t at = text.find(';');
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// A NaN fails the first comparison, and 5.5 fails the last.
bool isCatalogFieldCount(float count) {
  return count >= 1 && count <= kMostFields && std::floor(count) == count;
}

}  // namespace

DimensionRecord parseDimensionItem(std::string_view text) {
  int length = static_cast<int>(text.size());
  int semicolon = positionOfSemicolon(text);
  // For "B;Y100;X5" the length is 9 and the semicolon stands at 2, so the last 6 characters,
  // "100;X5", remain; the same step on those leaves "5". With no semicolon, only the first
  // character is dropped.
  std::string_view afterRows = lastChars(text, length - semicolon - 1);
  DimensionRecord record;
  record.recordCount = toSingle(leadingNumber(afterRows));

  int afterRowsLength = length - semicolon - 1;
  int nextSemicolon = positionOfSemicolon(afterRows);
  std::string_view afterColumns = lastChars(afterRows, afterRowsLength - nextSemicolon - 1);
  record.fieldCount = toSingle(leadingNumber(afterColumns));
  return record;
}

void runDimensionStage(Console& console, ConversionState& state) {
  state.reader = std::make_unique<ItemReader>(state.openPath);
  std::string item;
  state.reader->readItem(item);  // the ID record: never examined
  state.reader->readItem(item);
  DimensionRecord dimensions = parseDimensionItem(item);
  state.recordCount = dimensions.recordCount;
  state.fieldCount = dimensions.fieldCount;

  console.moveTo(kCountRow, 1);
  console.printTemplate("There are #######, records. ", {state.recordCount}, false);
  console.print(Console::spaces(7));
  console.printTemplate("There are ## fields. ", {state.fieldCount}, true);

  if (!isCatalogFieldCount(state.fieldCount)) {
    console.printLine("The catalog holds 1 to 21 fields; this file cannot be converted.");
    char count[32];
    std::snprintf(count, sizeof count, "%g", static_cast<double>(state.fieldCount));
    raiseFailure(FailureKind::Number, "'" + state.sourcePath + "' declares " + count +
                                          " fields; the catalog holds 1 to 21");
  }
}

}  // namespace sylk2tav
