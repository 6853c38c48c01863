// The stages of a conversion, where the SYLK reader and the catalog writer meet the
// screen: each calls the format classes and prints through the console. Every text of the
// dialogue after the start screen, and the row it stands on, is in one of them.
#pragma once

#include <string>
#include <vector>

#include "driver/ConversionDriver.h"

namespace sylk2tav {

// Opens the SYLK file, skips its first item, parses the bounds item and shows the counts on
// row 13. Refused, before anything on disk changes: a second line that is no bounds record,
// a field count that is not a whole number from 1 to 21, and a record count that is
// negative or more than the header holds.
void runDimensionStage(Console& console, ConversionState& state);
// Deletes CONVERT.DAT, asks for one name per field and writes CONVERT.SET.
void runFieldNameStage(Console& console, ConversionState& state);
// Creates CONVERT.DAT with its header and leaves it open in the state for data records.
void runHeaderStage(Console& console, ConversionState& state);
// Converts every row of the SYLK file into a data record, showing each one.
void runRecordStage(Console& console, ConversionState& state);

// Without the dialogue, with -H: reads the first row as the names of the fields; the records
// are the rows after it, and the declared record count is taken to count that row too.
void runFirstRowNamesStage(Console& console, ConversionState& state);
// Without the dialogue: refuses names given that are not one per field (a dry run may be given
// none), before anything on disk changes.
void runGivenNamesStage(Console& console, ConversionState& state);
// After a dry run: one line on standard output, the records and fields it found and the
// names, when given, as CONVERT.SET would hold them.
void runDryRunReportStage(Console& console, ConversionState& state);
// With -C, once the SYLK file is open: the catalog's directory becomes the current one.
void runCatalogDirectoryStage(Console& console, ConversionState& state);

// The stages of a conversion, in the order in which they run.
inline std::vector<Stage> conversionStages() {
  return {runDimensionStage, runCatalogDirectoryStage, runFieldNameStage, runHeaderStage,
          runRecordStage};
}

// The stages of a conversion without the dialogue: the same, the names checked first; a dry
// run says at the end what it found.
inline std::vector<Stage> batchStages(bool namesFromFirstRow, bool dryRun) {
  std::vector<Stage> stages{runDimensionStage};
  if (namesFromFirstRow) stages.push_back(runFirstRowNamesStage);
  stages.insert(stages.end(), {runGivenNamesStage, runCatalogDirectoryStage, runFieldNameStage,
                               runHeaderStage, runRecordStage});
  if (dryRun) stages.push_back(runDryRunReportStage);
  return stages;
}

}  // namespace sylk2tav
