// The four stages of a conversion, where the SYLK reader and the catalog writer meet the
// screen: each calls the format classes and prints through the console. Every text of the
// dialogue after the start screen, and the row it stands on, is in one of them.
#pragma once

#include <string>
#include <vector>

#include "driver/ConversionDriver.h"

namespace sylk2tav {

// Opens the SYLK file, skips its first item, parses the bounds item and shows the counts on
// row 13. A field count that is not a whole number from 1 to 21 is refused.
void runDimensionStage(Console& console, ConversionState& state);
// Deletes CONVERT.DAT, asks for one name per field and writes CONVERT.SET.
void runFieldNameStage(Console& console, ConversionState& state);
// Creates CONVERT.DAT with its header and leaves it open in the state for data records.
void runHeaderStage(Console& console, ConversionState& state);
// Converts every row of the SYLK file into a data record, showing each one.
void runRecordStage(Console& console, ConversionState& state);

// The stages of a conversion, in the order in which they run.
inline std::vector<Stage> conversionStages() {
  return {runDimensionStage, runFieldNameStage, runHeaderStage, runRecordStage};
}

}  // namespace sylk2tav
