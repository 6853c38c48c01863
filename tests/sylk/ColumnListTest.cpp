/*
 * Checks that parseColumnList turns comma-separated numbers and ascending ranges into one flat
 * list, and gives no value for malformed text.
 */
#include "sylk/ColumnList.h"

#include <gtest/gtest.h>

namespace sylk2tav {
namespace {

TEST(ColumnList, NumbersAndRangesInTheirOrder) {
  EXPECT_EQ(parseColumnList("1,3,5-9"), (std::vector<int>{1, 3, 5, 6, 7, 8, 9}));
  // Repeats stay: 4, then 2 and 3, then 2 again.
  EXPECT_EQ(parseColumnList("4,2-3,2"), (std::vector<int>{4, 2, 3, 2}));
  EXPECT_EQ(parseColumnList("16384"), (std::vector<int>{16384}));
  EXPECT_EQ(parseColumnList("7-7"), (std::vector<int>{7}));
}

TEST(ColumnList, AnythingElseIsNoList) {
  // 0 and 16385 lie just outside the accepted columns.
  for (const char* list : {"", ",", "1,", ",1", "0", "16385", "3-1", "1-", "-2", "1;2", "a",
                           "1 ,2", "2--3", "99999999999999999999"}) {
    EXPECT_FALSE(parseColumnList(list).has_value()) << list;
  }
}

}  // namespace
}  // namespace sylk2tav
