#include "base/TextOps.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

struct NumberCase {
  const char* text;
  double value;
};

// Test listings name a case by its fields rather than by its bytes.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheNumberAtTheStart) {
  EXPECT_DOUBLE_EQ(leadingNumber(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumber,
    ::testing::Values(
        NumberCase{"25;X4", 25}, NumberCase{"4", 4}, NumberCase{"", 0}, NumberCase{"abc", 0},
        NumberCase{"  \t\r\n 12", 12}, NumberCase{"1 2 3", 123}, NumberCase{"- 5", -5},
        NumberCase{"+7x", 7}, NumberCase{"1.5.7", 1.5}, NumberCase{".25", 0.25},
        NumberCase{"1e3", 1000}, NumberCase{"1D2", 100}, NumberCase{"2d-1", 0.2},
        NumberCase{"1 E + 2", 100}, NumberCase{"3E", 3}, NumberCase{"3Ex", 3},
        NumberCase{"&H10", 16}, NumberCase{"&hFFFF", -1}, NumberCase{"&O17", 15},
        NumberCase{"&17", 15}, NumberCase{"& H10", 0}, NumberCase{"&x", 0},
        NumberCase{"00012", 12}, NumberCase{"0.000", 0},
        NumberCase{"12345678901234567890123", 1.2345678901234567e22},  // 19 digits count
        NumberCase{"1.2345678901234567890123", 1.2345678901234567}));

TEST(LeadingNumberTest, OnlyTheFirst128CharactersAfterTheBlanksCount) {
  std::string text = "   " + std::string(127, '1') + "9";
  std::string cut = "   " + std::string(128, '1') + "9";
  EXPECT_GT(leadingNumber(text), 1e126);
  EXPECT_LT(leadingNumber(cut), 1.2e127);
  EXPECT_GT(leadingNumber(cut), 1.1e127);
}

TEST(LeadingNumberTest, BeyondTheDoubleRangeFails) {
  EXPECT_THROW(leadingNumber("1e400"), Failure);
  EXPECT_THROW(leadingNumber("&H10000"), Failure);
  EXPECT_DOUBLE_EQ(leadingNumber("1e-400"), 0);
}

TEST(TextOps, FirstAndLastChars) {
  EXPECT_EQ(firstChars("abcdef", 2), "ab");
  EXPECT_EQ(lastChars("abcdef", 2), "ef");
  EXPECT_EQ(lastChars("abc", 9), "abc");
  EXPECT_EQ(firstChars("abc", 0), "");
  EXPECT_THROW(lastChars("abc", -1), Failure);
  EXPECT_THROW(firstChars("abc", -1), Failure);
}

TEST(TextOps, ToSingleRoundsAndFailsBeyondItsRange) {
  EXPECT_EQ(toSingle(16777217.0), 16777216.0f);
  EXPECT_EQ(toSingle(static_cast<double>(FLT_MAX)), FLT_MAX);
  EXPECT_THROW(toSingle(1e39), Failure);
  EXPECT_THROW(toSingle(-1e39), Failure);
}

}  // namespace
}  // namespace sylk2tav
