// The small steps of a conversion, between the stages that show themselves on the screen.
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"

namespace sylk2tav {

void takeNames(Console&, ConversionState& state) { state.names->take(state); }

void enterCatalogDirectory(Console&, ConversionState& state) {
  if (state.catalogDirectory) state.catalogDirectory->enter();
}

void finishCatalog(Console&, ConversionState& state) {
  state.catalog->finish(state.openPath, state.recordsWritten.value_or(0), state.fieldCount);
}

}  // namespace sylk2tav
