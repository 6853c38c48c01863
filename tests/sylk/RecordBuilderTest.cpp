#include "sylk/RecordBuilder.h"

#include <gtest/gtest.h>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

TEST(TakeValue, CutsTheLastCharacterAndTakesWhatFollowsTheQuote) {
  struct Case {
    std::string item, value;
  };
  for (const Case& c : {Case{"X1;K\"ann\"", "ann"}, Case{"C;Y1;X1;K\"ann\"", "ann"},
                        Case{"X2;K12", "X2;K1"}, Case{"K\"\"", ""}, Case{"x", ""},
                        Case{"X1;K\"a\"b\"", "a\"b"}}) {
    std::string item = c.item;
    EXPECT_EQ(std::string(takeValue(item)), c.value) << c.item;
  }
  std::string empty;
  EXPECT_THROW(takeValue(empty), Failure);
}

TEST(ColumnNumber, ReadsTheNumberAfterTheFirstCharacter) {
  EXPECT_EQ(columnNumber("X12;K\"v\""), 12);
  EXPECT_EQ(columnNumber("X2"), 2);
  EXPECT_THROW(columnNumber("X"), Failure);
}

TEST(NextRecordNumber, FailsWhereSinglePrecisionStopsCounting) {
  EXPECT_EQ(nextRecordNumber(1), 2);
  EXPECT_EQ(nextRecordNumber(16777215), 16777216);
  EXPECT_THROW(nextRecordNumber(16777216), Failure);  // 16777217 is not a single
}

}  // namespace
}  // namespace sylk2tav
