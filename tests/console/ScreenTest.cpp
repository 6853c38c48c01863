/*
 * Checks a text screen of 25 rows and 80 columns, both counted from 1, by writing to it and
 * reading back its cells, its cursor and its bells. Single tests cover the wrap at the right edge,
 * the scrolling of rows 1 to 24 above a fixed row 25, and clearing; a table of control bytes goes
 * through one parameterised test. Each test makes its own Screen, so none depends on another.
 */
#include "console/Screen.h"

#include <gtest/gtest.h>

#include "support/FakeConsole.h"

namespace sylk2tav {
namespace {

using testing::rowText;
using testing::trimmedRow;

TEST(Screen, SeventyNineCharactersLeaveTheCursorInColumnEighty) {
  Screen screen;
  screen.write(std::string(79, 'a'));
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 80);
  EXPECT_FALSE(screen.wrapPending());
}

// The 80th character leaves a wrap pending, and the line end uses it up. If both moved the cursor,
// b would land on row 3.
TEST(Screen, EightyCharactersAndALineEndMakeOneLine) {
  Screen screen;
  screen.write(std::string(80, 'a'));
  EXPECT_TRUE(screen.wrapPending());
  EXPECT_EQ(screen.row(), 1);
  screen.lineEnd();
  EXPECT_EQ(screen.row(), 2);
  EXPECT_EQ(screen.column(), 1);
  screen.write("b");
  EXPECT_EQ(trimmedRow(screen, 2), "b");
}

TEST(Screen, TheEightyFirstCharacterWrapsToTheNextRow) {
  Screen screen;
  screen.write(std::string(80, 'a') + "bc");
  EXPECT_EQ(trimmedRow(screen, 2), "bc");
  EXPECT_EQ(screen.column(), 3);
}

TEST(Screen, ALineEndOnRow24ScrollsRowsOneTo24AndLeavesRow25) {
  Screen screen;
  for (int row = 1; row <= 25; ++row) {
    screen.moveTo(row, 1);
    screen.write("row" + std::to_string(row));
  }
  screen.moveTo(24, 5);
  screen.lineEnd();
  EXPECT_EQ(trimmedRow(screen, 1), "row2");
  EXPECT_EQ(trimmedRow(screen, 23), "row24");
  EXPECT_EQ(trimmedRow(screen, 24), "");
  EXPECT_EQ(trimmedRow(screen, 25), "row25");
  EXPECT_EQ(screen.row(), 24);

  // From row 25 too, a line end scrolls only rows 1 to 24 and puts the cursor on row 24.
  screen.moveTo(25, 3);
  screen.lineEnd();
  EXPECT_EQ(trimmedRow(screen, 1), "row3");
  EXPECT_EQ(trimmedRow(screen, 25), "row25");
  EXPECT_EQ(screen.row(), 24);
  EXPECT_EQ(screen.column(), 1);
}

TEST(Screen, WrappingOffRow24Scrolls) {
  Screen screen;
  screen.moveTo(1, 1);
  screen.write("top");
  screen.moveTo(24, 79);
  screen.write("xyz");
  EXPECT_EQ(trimmedRow(screen, 1), "");
  // x and y filled columns 79 and 80 of row 24 until z scrolled them up; substr counts from 0, so
  // 78 is column 79.
  EXPECT_EQ(rowText(screen, 23).substr(78), "xy");
  EXPECT_EQ(trimmedRow(screen, 24), "z");
}

struct ControlCase {
  const char* name;
  std::string text;
  int row, column;
  std::string row1;
  int bells;
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ScreenControl : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ScreenControl, ActsAsAControlByte) {
  const ControlCase& c = GetParam();
  Screen screen;
  screen.moveTo(1, 1);
  screen.write("0123456789");
  screen.moveTo(1, 1);
  std::uint64_t bellsBefore = screen.bellsRung();
  screen.write(c.text);
  int bells = static_cast<int>(screen.bellsRung() - bellsBefore);
  EXPECT_EQ(screen.row(), c.row);
  EXPECT_EQ(screen.column(), c.column);
  EXPECT_EQ(trimmedRow(screen, 1), c.row1);
  EXPECT_EQ(bells, c.bells);
}

// The digits underneath show what a byte does to the cells it passes: a tab from column 2 blanks
// columns 2 to 8 and b lands in column 9, while \x1c steps over 1 and 2 and leaves them. The
// length 4 keeps the NUL that begins the glyphs.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ScreenControl,
    ::testing::Values(
        ControlCase{"bell", "a\ab", 1, 3, "ab23456789", 1},
        ControlCase{"tab", "a\tb", 1, 10, "a       b9", 0},
        ControlCase{"lineFeed", "ab\ncd", 2, 3, "ab23456789", 0},
        ControlCase{"carriageReturn", "ab\rcd", 2, 3, "ab23456789", 0},
        ControlCase{"home", "abc\x0bZ", 1, 2, "Zbc3456789", 0},
        ControlCase{"formFeed", "abc\x0cZ", 1, 2, "Z", 0},
        ControlCase{"right", "a\x1c\x1c" "b", 1, 5, "a12b456789", 0},
        ControlCase{"left", "abc\x1dZ", 1, 4, "abZ3456789", 0},
        ControlCase{"down", "a\x1f" "b", 2, 3, "a123456789", 0},
        ControlCase{"up", "\x1f\x1f\x1e" "b", 2, 2, "0123456789", 0},
        ControlCase{"glyphs", std::string("\x00\x01\x08\x1b", 4), 1, 5,
                    std::string("\x00\x01\x08\x1b", 4) + "456789", 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Screen, ClearBlanksEveryRowAndHomesTheCursor) {
  Screen screen;
  screen.moveTo(25, 70);
  screen.write("bottom");
  screen.clear();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(trimmedRow(screen, row), "");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
}

}  // namespace
}  // namespace sylk2tav
