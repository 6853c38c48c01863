// The steps of a conversion, where the SYLK reader and the catalog writer meet the screen:
// each calls the format classes and prints through the console. Every text of the dialogue
// after the start screen, and the row it stands on, is in one of them. The dialogue and the
// batch form run the same steps; the set-up chose the state's names and catalog sink.
#pragma once

#include <array>

#include "driver/ConversionDriver.h"

namespace sylk2tav {

// Opens the SYLK file, skips its first item, parses the bounds item and shows the counts on
// row 13. Refused, before anything on disk changes: a second line that is no bounds record,
// a field count that is not a whole number from 1 to 21, and a record count that is
// negative or more than the header holds.
void readCounts(Console& console, ConversionState& state);
// The names had from their source (the first row read, with -H) and refused when they are
// not one per field, before anything on disk changes.
void takeNames(Console& console, ConversionState& state);
// With -C, once the SYLK file is open: the catalog's directory becomes the current one.
void enterCatalogDirectory(Console& console, ConversionState& state);
// Readies the catalog (CONVERT.DAT deleted, CONVERT.SET open), then prompts for each field's
// name, takes it from the name source and writes it.
void writeFieldNames(Console& console, ConversionState& state);
// "Setting up data file.": creates CONVERT.DAT with its header, left open in the catalog
// sink for data records.
void createDataFile(Console& console, ConversionState& state);
// Converts every row of the SYLK file into a data record, showing each one.
void runRecordStage(Console& console, ConversionState& state);
// After the last record: a dry run says what it found.
void finishCatalog(Console& console, ConversionState& state);

// The run after the dialogue, in the order of its steps.
inline constexpr std::array<Step, 7> kConversionSteps{
    readCounts,             // the counts, shown and checked
    takeNames,              // -n and -H checked against them
    enterCatalogDirectory,  // -C
    writeFieldNames,        // CONVERT.DAT erased, the names into CONVERT.SET
    createDataFile,         // CONVERT.DAT's header
    runRecordStage,         // one data record per row
    finishCatalog,          // a dry run's report
};

}  // namespace sylk2tav
