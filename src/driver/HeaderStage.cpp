#include <memory>

#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"

namespace sylk2tav {

void runHeaderStage(Console& console, ConversionState& state) {
  console.printLine();
  console.printLine("Setting up data file.           ");
  state.dataFile =
      std::make_unique<CatalogDataFile>(state.recordCount, state.fieldCount, state.sourceIdentity());
}

}  // namespace sylk2tav
