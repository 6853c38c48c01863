/*
 * Prompts for each field's name in slot order, whichever source answers, and writes it to the
 * catalog between beginNames and endNames.
 */
#include <string>

#include "catalog/CatalogFormat.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "driver/Warnings.h"
#include "rows/Losses.h"

namespace sylk2tav {

void writeFieldNames(Console& console, ConversionState& state) {
  state.catalog->beginNames(state.sourceIdentity());
  console.printLine();
  for (int slot = 1; slot <= state.fieldCount; ++slot) {
    console.printTemplate("Enter the name of field number ##: ", {static_cast<double>(slot)}, false);
    std::string name = state.names->nameOf(console, slot);
    state.catalog->writeName(slot, name);
    // A name that loses text when cut to kNameWidth is noted, not refused: the loop goes on.
    if (cutLosesText(name, catalog::kNameWidth)) state.losses.note(Loss::LongName, {.field = slot});
  }
  state.catalog->endNames(state.fieldCount);
}

}  // namespace sylk2tav
