#include "sylk/RecordBuilder.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/Failure.h"
#include "base/TextOps.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

TEST(TakeValue, CutsTheLastCharacterAndTakesWhatFollowsTheQuote) {
  struct Case {
    std::string item, value;
  };
  for (const Case& c : {Case{"X1;K\"ann\"", "ann"}, Case{"C;Y1;X1;K\"ann\"", "ann"},
                        Case{"X2;K12", "X2;K1"}, Case{"K\"\"", ""}, Case{"x", ""},
                        Case{"X1;K\"a\"b\"", "a\"b"}, Case{"X12;Y345;K\"far\"", "far"},
                        Case{"X1234567\"", "X1234567"}, Case{"X123456\"\"", ""},
                        Case{"X1234567\"ab\"", "ab"}}) {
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

// The short reading of one or two digits before a ";" against the general one.
TEST(ColumnNumber, ShortColumnsReadAsAnyNumberDoes) {
  for (const char* text : {"X7;K1", "X0;", "X07;", "X21;K", "X99;", "X1;", "X123;", "X1.5;",
                           "X 3;", "X3", "X3 ;", "X-2;", "X1E1;", "X&H10;", "X12", "X9x;"}) {
    std::string_view view(text);
    EXPECT_EQ(columnNumber(view), toSingle(leadingNumber(view.substr(1)))) << text;
  }
}

// The last record number is the last whole number a single counts; it is shown exactly.
TEST(ShownRecordNumber, FailsWhereSinglePrecisionStopsCounting) {
  EXPECT_EQ(shownRecordNumber(1, "d.slk"), 1.0f);
  EXPECT_EQ(shownRecordNumber(16'777'215, "d.slk"), 16'777'215.0f);
  EXPECT_EQ(shownRecordNumber(16'777'216, "d.slk"), 16'777'216.0f);
  try {
    shownRecordNumber(16'777'217, "d.slk");  // not a single
    ADD_FAILURE() << "16,777,217 was shown";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "'d.slk' holds more records than a record number counts (16,777,216)");
  }
}

// A record is said to hold glyphs only while none of its values holds a byte below 20h, the
// cell that opens it (read while the record before was built) included.
TEST(RecordBuilder, TellsWhetherARecordHoldsGlyphsOnly) {
  testing::TempDirectory directory;
  testing::writeFile("glyphs.slk",
                     "ID;P\r\nB;Y3;X2\r\nC;Y1;X1;K\"ab\"\r\nC;X2;K\"cd\"\r\n"
                     "C;Y2;X1;K\"a\tb\"\r\nC;X2;K\"z\"\r\nC;Y3;X1;K\"e\"\r\nC;X2;K\"f\"\r\nE\r\n");
  ItemReader reader("glyphs.slk");
  reader.skipLine();
  reader.nextItem();  // the bounds record
  RecordBuilder builder(reader, 2, "glyphs.slk");
  builder.start();
  std::vector<bool> glyphsOnly;
  while (builder.buildRecord()) {
    glyphsOnly.push_back(builder.valuesHoldGlyphsOnly());
    builder.finishRecord();
    if (builder.dataEnded()) break;
  }
  EXPECT_EQ(glyphsOnly, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace sylk2tav
