/*
 * Runs the conversion through createDataFile and checks the header it leaves in CONVERT.DAT, byte
 * by byte.
 */
#include <gtest/gtest.h>

#include "catalog/CatalogFormat.h"

#include "base/Failure.h"
#include "support/StageHarness.h"

namespace sylk2tav {
namespace {

using testing::hexBytes;
using testing::StageHarness;

TEST(HeaderStage, WritesTheHeaderOfThreeFieldsAnd25Records) {
  StageHarness harness;
  harness.convertThrough(createDataFile, "ID;P\r\nB;Y25;X3\r\n", "a\nb\nc\n");
  std::string dat = harness.dat();
  ASSERT_EQ(dat.size(), 54u);
  // 25 as a Microsoft Binary Format single: exponent 85h scales by 2^5, and 48h with its implied
  // top bit is 200/256, so 0.78125 * 32 = 25.
  EXPECT_EQ(dat.substr(0, 4), hexBytes("00 00 48 85"));
  EXPECT_EQ(dat.substr(4, 6), hexBytes("32 00 32 00 32 00"));
  // The 18 unused slots, two zero bytes each.
  EXPECT_EQ(dat.substr(10, 36), std::string(36, '\0'));
  // The record length, low byte first: 3 * 50 + 17 = 167, or A7h.
  EXPECT_EQ(dat.substr(46, 2), hexBytes("A7 00"));
  EXPECT_EQ(dat.substr(48, 6), std::string(6, '\0'));
}

TEST(HeaderStage, RecordLengthsAndCounts) {
  EXPECT_EQ(catalog::recordLengthFor(1), 67);
  EXPECT_EQ(catalog::recordLengthFor(21), 1067);
  StageHarness harness;
  std::string names;
  for (int i = 1; i <= 21; ++i) names += "n\n";
  harness.convertThrough(createDataFile, "ID;P\rB;Y0;X21\r", names);
  std::string dat = harness.dat();
  EXPECT_EQ(dat.substr(0, 4), std::string(4, '\0'));  // record count 0
  for (int slot = 0; slot < 21; ++slot) EXPECT_EQ(dat.substr(4 + 2 * slot, 2), hexBytes("32 00"));
  // 21 * 50 + 17 = 1067, or 042Bh.
  EXPECT_EQ(dat.substr(46, 2), hexBytes("2B 04"));
}

TEST(HeaderStage, ARecordCountBeyondMbfFails) {
  StageHarness harness;
  EXPECT_THROW(harness.convertThrough(createDataFile, "ID;P\rB;Y3e38;X1\r", "a\n"), Failure);
  EXPECT_EQ(harness.dat(), "");
}

}  // namespace
}  // namespace sylk2tav
