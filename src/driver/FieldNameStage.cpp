#include <memory>
#include <optional>
#include <string>

#include "catalog/CatalogDataFile.h"
#include "catalog/CatalogLock.h"
#include "catalog/FieldNameFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"

namespace sylk2tav {

void runFieldNameStage(Console& console, ConversionState& state) {
  state.catalogLock = std::make_unique<CatalogLock>();
  std::optional<FileIdentity> source = state.sourceIdentity();
  // Nothing is erased unless both files can then be written.
  CatalogDataFile::checkReplaceable(source);
  FieldNameFile::checkWritable(source);
  CatalogDataFile::erase(source);
  state.fieldNames = std::make_unique<FieldNameFile>(source);
  console.printLine();
  for (int slot = 1; slot <= state.fieldCount; ++slot) {
    console.printTemplate("Enter the name of field number ##: ", {static_cast<double>(slot)}, false);
    std::string name = console.readLine();
    state.fieldNames->writeName(slot, name);
    if (cutLosesText(name, FieldNameFile::kNameWidth) && state.losses.longNames++ == 0) {
      state.losses.firstLongName = slot;
    }
  }
  state.fieldNames->writeUnusedAfter(state.fieldCount);
}

}  // namespace sylk2tav
