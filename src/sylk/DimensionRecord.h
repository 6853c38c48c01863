// The bounds record, the SYLK file's second item: the number of records and of fields that
// every later stage sizes its work by.
#pragma once

#include <string_view>

namespace sylk2tav {

class Console;
struct ConversionState;

struct DimensionRecord {
  float recordCount = 0;
  float fieldCount = 0;
};

// Takes the counts by position: after the first ";" and the letter after it, and again
// after the next ";". The letters themselves are not checked.
DimensionRecord parseDimensionItem(std::string_view text);

// Opens the SYLK file, skips its first item, parses the second and shows the counts on
// row 13. A field count that is not a whole number from 1 to 21 is refused.
void runDimensionStage(Console& console, ConversionState& state);

}  // namespace sylk2tav
