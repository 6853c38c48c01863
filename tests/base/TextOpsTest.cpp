/*
 * Checks how numbers are read from the start of a text, how a text's last characters are taken and
 * how a double becomes a single. A parameterized suite feeds leadingNumber texts with their
 * expected values, and separate tests cover its length limit, its range and its rounding. Results
 * that don't fit must throw Failure instead of giving a wrong value. The rounding test passes the
 * double on to toSingle, because an error in the last bit of the first step can change the second.
 */
#include "base/TextOps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>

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

// Blanks inside a number are skipped, so "1 2 3" is 123, but a blank right after the ampersand
// ends it with 0. An E without digits is ignored. Hexadecimal values are signed 16-bit numbers, so
// FFFF is -1, and an ampersand followed directly by digits means octal: 17 is 1 x 8 + 7 = 15.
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
  // The 127 ones and the 9 fill the limit exactly. If the three blanks counted too, only 125
  // digits would remain, about 1.1e124, and the first check would fail.
  std::string text = "   " + std::string(127, '1') + "9";
  // Here the 9 is character 129 and must be dropped, leaving about 1.11e127. Counting it would
  // give about 1.1e128.
  std::string cut = "   " + std::string(128, '1') + "9";
  EXPECT_GT(leadingNumber(text), 1e126);
  EXPECT_LT(leadingNumber(cut), 1.2e127);
  EXPECT_GT(leadingNumber(cut), 1.1e127);
}

TEST(LeadingNumberTest, BeyondTheDoubleRangeFails) {
  EXPECT_THROW(leadingNumber("1e400"), Failure);
  // 10000 hexadecimal needs 17 bits and so doesn't fit the 16-bit range. A value too small for a
  // double, as in the next line, becomes 0 and is no failure.
  EXPECT_THROW(leadingNumber("&H10000"), Failure);
  EXPECT_DOUBLE_EQ(leadingNumber("1e-400"), 0);
}

// Declared counts whose product or quotient lands next to a halfway point: rounded twice
// (to the x87's 64 bits, then to 53) each comes out a unit off, and its single too, which
// changes the catalog's header. The bits are those of the correctly rounded value.
TEST(LeadingNumberTest, RoundsOnceWhateverTheFloatingPointUnit) {
  struct Case {
    const char* text;
    std::uint64_t doubleBits;
    std::uint32_t singleBits;
  };
  // The doubles lie one unit beside the midpoint of two singles. The first ends in 6fffffff and
  // rounds down to 6f833ff3; one unit higher, 70000000, it would be a tie and go to the even
  // 6f833ff4.
  for (Case c : {Case{"812396970189410E14", 0x45f067fe6fffffff, 0x6f833ff3},
                 Case{"653409010540856E10", 0x45159e96efffffff, 0x68acf4b7},
                 Case{"9.78096498708296E28", 0x45f3c0a3efffffff, 0x6f9e051f},
                 Case{" 573 260072195749 D7", 0x44736c3d10000001, 0x639b61e9},
                 Case{"157661612140226e+15", 0x45ffd6ea10000001, 0x6ffeb751},
                 Case{"665248967379739E-20", 0x3edbe70e6fffffff, 0x36df3873}}) {
    double value = leadingNumber(c.text);
    // Bits are compared because EXPECT_DOUBLE_EQ tolerates a difference of up to four units in the
    // last place.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), c.doubleBits) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(toSingle(value)), c.singleBits) << c.text;
  }
}

TEST(TextOps, LastChars) {
  EXPECT_EQ(lastChars("abcdef", 2), "ef");
  EXPECT_EQ(lastChars("abc", 9), "abc");
  EXPECT_THROW(lastChars("abc", -1), Failure);
}

TEST(TextOps, ToSingleRoundsAndFailsBeyondItsRange) {
  // 16777217 is 2^24 + 1, halfway between two singles, and the tie goes to the even one.
  EXPECT_EQ(toSingle(16777217.0), 16777216.0f);
  EXPECT_EQ(toSingle(static_cast<double>(FLT_MAX)), FLT_MAX);
  EXPECT_THROW(toSingle(1e39), Failure);
  EXPECT_THROW(toSingle(-1e39), Failure);
}

}  // namespace
}  // namespace sylk2tav
