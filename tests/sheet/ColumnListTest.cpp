#include "sheet/ColumnList.h"

#include <gtest/gtest.h>

namespace sylk2tav {
namespace {

TEST(ColumnList, NumbersAndRangesInTheirOrder) {
  EXPECT_EQ(parseColumnList("1,3,5-9"), (std::vector<int>{1, 3, 5, 6, 7, 8, 9}));
  EXPECT_EQ(parseColumnList("4,2-3,2"), (std::vector<int>{4, 2, 3, 2}));
  EXPECT_EQ(parseColumnList("16384"), (std::vector<int>{16384}));
  EXPECT_EQ(parseColumnList("7-7"), (std::vector<int>{7}));
}

// As cut -f takes them: "-3" from the first column, "2-" to the sheet's last, in the order
// given among the others; an open range that begins beyond the last takes nothing.
TEST(ColumnList, RangesOpenAtEitherEnd) {
  struct Case {
    const char* list;
    std::int64_t lastColumn;
    std::vector<int> columns;
    bool runsToTheLast;
    int highestNamed;
  };
  for (const Case& c : {Case{"-3", 7, {1, 2, 3}, false, 3},
                        Case{"2-", 5, {2, 3, 4, 5}, true, 2},
                        Case{"6,2-,1", 4, {6, 2, 3, 4, 1}, true, 6},
                        Case{"4-", 4, {4}, true, 4},
                        Case{"5-", 4, {}, true, 5},
                        Case{"-2,16383-", 16384, {1, 2, 16383, 16384}, true, 16383}}) {
    std::optional<ColumnList> list = parseColumnList(c.list);
    ASSERT_TRUE(list.has_value()) << c.list;
    EXPECT_EQ(list->columns(c.lastColumn), c.columns) << c.list;
    EXPECT_EQ(list->runsToTheLast(), c.runsToTheLast) << c.list;
    EXPECT_EQ(list->highestNamed(), c.highestNamed) << c.list;
  }
}

// The columns the first reading counts for the rows: those the list may take, an open
// range to the last column a file may name.
TEST(ColumnList, ChosenColumnsReachAsFarAsAnOpenRangeMay) {
  std::vector<bool> chosen = parseColumnList("3,16380-")->chosen();
  ASSERT_EQ(chosen.size(), 16385u);
  for (std::size_t column = 0; column < chosen.size(); ++column) {
    EXPECT_EQ(chosen[column], column == 3 || column >= 16380) << column;
  }
}

TEST(ColumnList, AnythingElseIsNoList) {
  for (const char* list : {"", ",", "1,", ",1", "0", "16385", "3-1", "-", "--2", "2--", "1--3",
                           "-0", "0-", "1;2", "a", "1 ,2", "2--3", "-16385",
                           "99999999999999999999"}) {
    EXPECT_FALSE(parseColumnList(list).has_value()) << list;
  }
}

}  // namespace
}  // namespace sylk2tav
