#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/Failure.h"
#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "sylk/DimensionRecord.h"
#include "sylk/ItemReader.h"

namespace sylk2tav {
namespace {

constexpr int kCountRow = 13;

bool isCatalogFieldCount(float count) {
  return count >= 1 && count <= CatalogDataFile::kSlots && std::floor(count) == count;
}

}  // namespace

void runDimensionStage(Console& console, ConversionState& state) {
  state.reader = std::make_unique<ItemReader>(state.sourcePath);
  std::string item;
  state.reader->readItem(item);  // the ID record: never examined
  state.reader->readItem(item);
  DimensionRecord dimensions = parseDimensionItem(item);
  state.recordCount = dimensions.recordCount;

  console.moveTo(kCountRow, 1);
  console.printTemplate("There are #######, records. ", {dimensions.recordCount}, false);
  console.print(Console::spaces(7));
  console.printTemplate("There are ## fields. ", {dimensions.fieldCount}, true);

  if (!isCatalogFieldCount(dimensions.fieldCount)) {
    console.printLine("The catalog holds 1 to 21 fields; this file cannot be converted.");
    char count[32];
    std::snprintf(count, sizeof count, "%g", static_cast<double>(dimensions.fieldCount));
    raiseFailure("'" + state.sourcePath + "' declares " + count +
                 " fields; the catalog holds 1 to 21");
  }
  state.fieldCount = static_cast<int>(dimensions.fieldCount);
}

}  // namespace sylk2tav
