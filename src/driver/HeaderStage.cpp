/*
 * Shows the set-up line, then begins the catalog's records with the counts and source identity the
 * state holds.
 */
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"

namespace sylk2tav {

void createDataFile(Console& console, ConversionState& state) {
  console.printLine();
  console.printLine("Setting up data file.           ");
  state.catalog->beginRecords(state.recordCount, state.fieldCount, state.sourceIdentity());
}

}  // namespace sylk2tav
