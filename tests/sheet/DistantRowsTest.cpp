#include "sheet/DistantRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

HeldCell textCell(const std::string& text) {
  HeldCell cell;
  cell.kind = HeldCell::Kind::Text;
  cell.text.assign(text);
  return cell;
}

// A cell given again and again keeps its row as short as its last value and format: 10,000
// values of 1,000 bytes (10 MB) hold a few KiB, in memory and when spilled every 100 values.
TEST(DistantRows, ACellGivenAgainAndAgainHoldsItsLastValueAndFormatAlone) {
  testing::TempDirectory directory;  // a temporary file's place, if TMPDIR names this one
  for (bool spilling : {false, true}) {
    DistantRows rows;
    std::size_t most = 0;
    for (int time = 1; time <= 10000; ++time) {
      rows.addValue(7, 2, textCell(std::string(1000, static_cast<char>('a' + time % 26))));
      rows.addFormat(7, 2, time);
      rows.addValue(7, 0, textCell("other"));
      most = std::max(most, rows.bytes());
      if (spilling && time % 100 == 0) rows.spill();
    }
    EXPECT_LT(most, 100u * 1024) << spilling;
    std::vector<HeldCell> cells(3);
    ASSERT_TRUE(rows.read(7, cells));
    EXPECT_EQ(cells[2].text.view(), std::string(1000, static_cast<char>('a' + 10000 % 26)));
    EXPECT_EQ(cells[2].format, 10000);
    EXPECT_EQ(cells[0].text.view(), "other");
    EXPECT_EQ(cells[1].kind, HeldCell::Kind::Empty);
  }
}

// Past 64 records a row drops those that later ones replace: what it gives stays, a format
// given before the last value included.
TEST(DistantRows, KeepingTheLastRecordsKeepsWhatReadingThemGives) {
  DistantRows rows;
  for (int time = 1; time <= 100; ++time) {
    rows.addValue(3, 1, textCell("text " + std::to_string(time)));
    if (time % 3 == 0) rows.addFormat(3, 1, time);
    HeldCell number;
    number.kind = HeldCell::Kind::Number;
    number.number = time;
    rows.addValue(3, 0, number);
  }
  std::vector<HeldCell> cells(3);
  ASSERT_TRUE(rows.read(3, cells));
  EXPECT_EQ(cells[1].text.view(), "text 100");
  EXPECT_EQ(cells[1].format, 99);
  EXPECT_EQ(cells[0].kind, HeldCell::Kind::Number);
  EXPECT_EQ(cells[0].number, 100);
  EXPECT_EQ(cells[0].format, SheetFormats::kNone);
  EXPECT_EQ(cells[2].kind, HeldCell::Kind::Empty);
  EXPECT_FALSE(rows.read(4, cells));
}

// Each kind of value comes back as it was given, with what its kind holds and nothing else:
// a plain decimal its text and decimals, a number its value, a boolean its kind alone; in
// memory and read back from the runs.
TEST(DistantRows, EachKindOfValueComesBackAsItWasGiven) {
  testing::TempDirectory directory;  // a temporary file's place, if TMPDIR names this one
  using Kind = HeldCell::Kind;
  struct Given {
    Kind kind;
    std::string text;
    std::int8_t decimals;
    double number;
  };
  const std::vector<Given> given = {
      {Kind::Text, "caf\x82", 0, 0},  {Kind::PlainText, "plain", 0, 0},
      {Kind::Number, "", 0, 2.5},     {Kind::PlainDecimal, "-12.375", 3, 0},
      {Kind::True, "", 0, 0},         {Kind::False, "", 0, 0},
      {Kind::Error, "#DIV/0!", 0, 0}, {Kind::FormulaOnly, "", 0, 0},
  };
  for (bool spilling : {false, true}) {
    DistantRows rows;
    for (std::size_t slot = 0; slot < given.size(); ++slot) {
      HeldCell cell;
      cell.kind = given[slot].kind;
      cell.text.assign(given[slot].text);
      cell.decimals = given[slot].decimals;
      cell.number = given[slot].number;
      rows.addValue(5, slot, cell);
    }
    if (spilling) rows.spill();
    // Cells that held other values before: nothing of those may stay.
    std::vector<HeldCell> cells(given.size());
    for (HeldCell& cell : cells) {
      cell.kind = Kind::PlainDecimal;
      cell.text.assign("stale");
      cell.decimals = 7;
      cell.number = 99;
    }
    ASSERT_TRUE(rows.read(5, cells)) << spilling;
    for (std::size_t slot = 0; slot < given.size(); ++slot) {
      SCOPED_TRACE(::testing::Message() << "slot " << slot << ", spilled " << spilling);
      EXPECT_EQ(cells[slot].kind, given[slot].kind);
      EXPECT_EQ(cells[slot].text.view(), given[slot].text);
      EXPECT_EQ(cells[slot].decimals, given[slot].decimals);
      EXPECT_EQ(cells[slot].number, given[slot].number);
      EXPECT_EQ(cells[slot].format, SheetFormats::kNone);
    }
  }
}

}  // namespace
}  // namespace sylk2tav
