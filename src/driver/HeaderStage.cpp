#include <memory>

#include "catalog/CatalogDataFile.h"
#include "catalog/MbfSingle.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"

namespace sylk2tav {

void runHeaderStage(Console& console, ConversionState& state) {
  console.printLine();
  console.printLine("Setting up data file.           ");
  if (!state.writesCatalog) {
    // A dry run writes no header, but its count must fit the header as a conversion's would.
    MbfSingle::fromFloat(state.recordCount);
    return;
  }
  state.dataFile =
      std::make_unique<CatalogDataFile>(state.recordCount, state.fieldCount, state.sourceIdentity());
}

}  // namespace sylk2tav
