/*
 * Checks the progress line against terminal widths from 80 columns down to 1. As the room shrinks,
 * the path first loses its front, then drops out, and at last the short line itself is cut. Widths
 * count characters, not bytes, and the last column stays free.
 */
#include "driver/ProgressLine.h"

#include <gtest/gtest.h>

#include <string>

namespace sylk2tav {
namespace {

// Columns of a UTF-8 text: one per character.
std::size_t columnsOf(const std::string& text) {
  std::size_t columns = 0;
  // UTF-8 continuation bytes have the top bits 10 and add no column, so an accented letter of two
  // bytes counts once.
  for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

struct ProgressCase {
  const char* name;
  std::string path;
  double records;
  int columns;
  std::string line;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.name; }

class ProgressText : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressText, FitsTheTerminalShortOfItsLastColumn) {
  const ProgressCase& c = GetParam();
  std::string line = progressText(c.path, "12%", c.records, 1.5, c.columns);
  EXPECT_EQ(line, c.line);
  // The line must be shorter than the width. At width 1 that leaves only the empty line, and max
  // keeps a width below 1 from asking for less than nothing.
  EXPECT_LT(columnsOf(line), static_cast<std::size_t>(std::max(c.columns, 1)));
}

const std::string kFifty = std::string(46, 'p') + ".slk";
// Ten accented letters take 20 bytes but 10 columns. At width 61, 60 - 18 - 31 - 3 = 8 columns are
// left for the path's end, which is four of them and .slk; a count of bytes would keep only two.
const std::string kAccents = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9.slk";

// At width 50 the 54 columns around the path no longer fit in 49, so the path goes. At width 20
// the short line is cut to 19 columns.
INSTANTIATE_TEST_SUITE_P(
    Widths, ProgressText,
    ::testing::Values(
        ProgressCase{"whole", "data.slk", 1234, 80,
                     "sylk2tav: 12% of 'data.slk' read, 1,234 records written, 1.5 s"},
        ProgressCase{"oneRecord", "data.slk", 1, 80,
                     "sylk2tav: 12% of 'data.slk' read, 1 record written, 1.5 s"},
        // 18 + 36 columns around the path leave 79 - 54 - 3 = 22 for its end.
        ProgressCase{"aLongPathLosesItsFront", kFifty, 1234, 80,
                     "sylk2tav: 12% of '..." + kFifty.substr(kFifty.size() - 22) +
                         "' read, 1,234 records written, 1.5 s"},
        ProgressCase{"aPathIsCutBetweenCharacters", kAccents, 1, 61,
                     "sylk2tav: 12% of '...\u00e9\u00e9\u00e9\u00e9.slk' read, 1 record written, 1.5 s"},
        ProgressCase{"controlBytesAreShownAsEscapes", "a\x1b[2J.slk", 5, 80,
                     "sylk2tav: 12% of 'a\\x1B[2J.slk' read, 5 records written, 1.5 s"},
        ProgressCase{"narrowWithoutThePath", "data.slk", 1234, 50,
                     "sylk2tav: 12% read, 1,234 records, 1.5 s"},
        ProgressCase{"narrowerStillCut", "data.slk", 1234, 20, "sylk2tav: 12% read,"},
        ProgressCase{"noRoomAtAll", "data.slk", 1234, 1, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace sylk2tav
