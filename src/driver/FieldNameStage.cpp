#include <memory>
#include <optional>
#include <string>

#include "catalog/CatalogDataFile.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogLock.h"
#include "catalog/FieldNameFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "driver/Warnings.h"
#include "sylk/Losses.h"

namespace sylk2tav {

void runFieldNameStage(Console& console, ConversionState& state) {
  // One writer per catalog; a dry run writes nothing and takes no lock.
  if (state.writesCatalog) state.catalogLock = std::make_unique<CatalogLock>();
  std::optional<FileIdentity> source = state.sourceIdentity();
  // Nothing is erased unless both files can then be written; a dry run says so as well.
  CatalogDataFile::checkReplaceable(source);
  FieldNameFile::checkWritable(source);
  // A dry run without names has nothing more to look at here.
  if (!state.writesCatalog && !state.givenNames) return;
  if (state.writesCatalog) {
    CatalogDataFile::erase(source);
    state.fieldNames = std::make_unique<FieldNameFile>(source);
  }
  console.printLine();
  for (int slot = 1; slot <= state.fieldCount; ++slot) {
    console.printTemplate("Enter the name of field number ##: ", {static_cast<double>(slot)}, false);
    std::string name = state.givenNames ? (*state.givenNames)[static_cast<std::size_t>(slot - 1)]
                                        : console.readLine();
    if (state.fieldNames) state.fieldNames->writeName(slot, name);
    if (cutLosesText(name, catalog::kNameWidth)) state.losses.note(Loss::LongName, {.field = slot});
  }
  if (state.fieldNames) state.fieldNames->writeUnusedAfter(state.fieldCount);
}

}  // namespace sylk2tav
