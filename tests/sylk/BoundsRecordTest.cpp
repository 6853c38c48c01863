/*
 * Checks that parseBoundsItem reads a record count and a field count from an item, and throws
 * Failure when the item is too short.
 */
#include "sylk/BoundsRecord.h"

#include <gtest/gtest.h>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

TEST(BoundsRecord, TakesTheCountsByPosition) {
  struct Case {
    const char* item;
    float records, fields;
  };
  // The letters don't matter: Z;Q7;R3 gives 7 records and 3 fields.
  for (Case c : {Case{"B;Y25;X4", 25, 4}, Case{"B;Y25;X4;D0 0 24 3", 25, 4},
                 Case{"B;Y1234;X21", 1234, 21}, Case{"BY25X4", 0, 25}, Case{"Z;Q7;R3", 7, 3}}) {
    BoundsRecord record = parseBoundsItem(c.item);
    EXPECT_EQ(record.recordCount, c.records) << c.item;
    EXPECT_EQ(record.fieldCount, c.fields) << c.item;
  }
}

TEST(BoundsRecord, ItemsTooShortForTheirSemicolonsFail) {
  for (const char* item : {"", "B", "B;", "B;Y", "B;Y5;"}) {
    EXPECT_THROW(parseBoundsItem(item), Failure) << item;
  }
}

}  // namespace
}  // namespace sylk2tav
