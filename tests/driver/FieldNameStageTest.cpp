/*
 * Runs the conversion through writeFieldNames with typed names and checks the bytes of
 * CONVERT.SET. The file is 21 slots of 16 bytes, 336 in all: typed names fill the first slots and
 * NOT USED the others. Old files are planted beforehand to show what the stage overwrites, keeps
 * and deletes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Failure.h"
#include "support/StageHarness.h"

namespace sylk2tav {
namespace {

using testing::StageHarness;
using testing::trimmedRow;
using testing::writeFile;

// Builds one slot: the name cut or padded with blanks to 14 bytes, then two value bytes. The
// value's length is given because a plain C string would stop before its zero byte.
std::string setRecord(const std::string& name, const std::string& value = std::string("\x02\x00", 2)) {
  std::string record = name.substr(0, 14);
  record.resize(14, ' ');
  return record + value;
}

TEST(FieldNameStage, WritesTheNamesAndMarksTheRestNotUsed) {
  StageHarness harness;
  harness.convertThrough(writeFieldNames, "ID;P\rB;Y2;X4\r",
                         "Name\nA name of twenty ch\n\na, \"b\"\n");
  std::string set = harness.set();
  ASSERT_EQ(set.size(), 336u);
  EXPECT_EQ(set.substr(0, 16), setRecord("Name"));
  EXPECT_EQ(set.substr(16, 16), setRecord("A name of twen"));
  // A name left empty is stored as blanks, which keeps it distinct from an unused slot.
  EXPECT_EQ(set.substr(32, 16), setRecord(""));
  EXPECT_EQ(set.substr(48, 16), setRecord("a, \"b\""));
  // Slots count from 1, so slot 5 starts at byte 64.
  for (int slot = 5; slot <= 21; ++slot) {
    EXPECT_EQ(set.substr((slot - 1) * 16, 16), setRecord("NOT USED")) << slot;
  }
  const std::string& shown = harness.display.stream;
  EXPECT_NE(shown.find("\r\n\r\nEnter the name of field number  1: Name\r\n"), std::string::npos);
  EXPECT_NE(shown.find("\r\nEnter the name of field number  4: a, \"b\"\r\n"), std::string::npos);
}

TEST(FieldNameStage, TwentyOneFieldsLeaveNoSlotUnused) {
  StageHarness harness;
  std::string names;
  for (int i = 1; i <= 21; ++i) names += "f" + std::to_string(i) + "\n";
  harness.convertThrough(writeFieldNames, "ID;P\rB;Y2;X21\r", names);
  std::string set = harness.set();
  ASSERT_EQ(set.size(), 336u);
  EXPECT_EQ(set.substr(320, 16), setRecord("f21"));
  EXPECT_EQ(set.find("NOT USED"), std::string::npos);
}

TEST(FieldNameStage, AnOldSetKeepsItsBytesAfterSlot21AndAnOldDatIsGone) {
  StageHarness harness;
  writeFile("CONVERT.SET", std::string(400, 'z'));
  writeFile("CONVERT.DAT", std::string(1000, 'd'));
  // The names end early: the stage stops at the second prompt, CONVERT.DAT already gone.
  EXPECT_THROW(harness.convertThrough(writeFieldNames, "ID;P\rB;Y2;X2\r", "one\n"), Failure);
  EXPECT_FALSE(std::filesystem::exists("CONVERT.DAT"));
  harness.state.closeFiles();

  StageHarness second;
  writeFile("CONVERT.SET", std::string(400, 'z'));
  second.convertThrough(writeFieldNames, "ID;P\rB;Y2;X2\r", "one\ntwo\n");
  std::string set = second.set();
  ASSERT_EQ(set.size(), 400u);
  // The old file is overwritten in place, not cut: 400 - 336 leaves its last 64 bytes.
  EXPECT_EQ(set.substr(336), std::string(64, 'z'));
  EXPECT_EQ(set.substr(32, 16), setRecord("NOT USED"));
}

}  // namespace
}  // namespace sylk2tav
