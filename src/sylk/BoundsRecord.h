// The bounds record, the SYLK file's second item: the number of records and of fields that
// every later stage sizes its work by.
#pragma once

#include <string_view>

namespace sylk2tav {

struct BoundsRecord {
  float recordCount = 0;
  float fieldCount = 0;
};

// Takes the counts by position: after the first ";" and the letter after it, and again
// after the next ";". The letters themselves are not checked.
BoundsRecord parseBoundsItem(std::string_view text);

}  // namespace sylk2tav
