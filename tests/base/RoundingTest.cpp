#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace sylk2tav {
namespace {

// The values where rounding goes wrong when it is done carelessly: halves and their
// neighbours, the last fractions below 2^52 and 2^23, zeros' signs, the ends of int64, the
// infinities and NaN.
std::vector<double> edgeValues() {
  std::vector<double> values;
  for (double base : {0.0, 0.5, 1.0, 1.5, 2.5, 3.5, 1e6 + 0.5, 0x1p23 - 0.5, 0x1p23, 0x1p24 + 1,
                      0x1p52 - 0.5, 0x1p52, 0x1p52 + 1, 0x1p53, 0x1p62, 0x1p63, 1e19, 1e300}) {
    for (double value : {base, std::nextafter(base, 0.0), std::nextafter(base, 1e308)}) {
      values.push_back(value);
      values.push_back(-value);
    }
  }
  double infinity = std::numeric_limits<double>::infinity();
  for (double value : {0.49999999999999994, 4.9406564584124654e-324, 9.2233720368547748e18,
                       infinity, -infinity, std::numeric_limits<double>::quiet_NaN()}) {
    values.push_back(value);
    values.push_back(-value);
  }
  // Random bit patterns over every exponent, and random values of a few digits' range.
  std::mt19937_64 random(29);
  for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<double>(random()));
  std::uniform_real_distribution<double> near(-1e4, 1e4);
  for (int i = 0; i < 20000; ++i) values.push_back(std::round(near(random) * 4) / 4 + (i % 3 - 1) * 1e-9);
  return values;
}

// Equal as the library gives it, a zero's sign and NaN included.
void expectSame(double ours, double library, double value) {
  if (std::isnan(library)) {
    EXPECT_TRUE(std::isnan(ours)) << value;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ours), std::bit_cast<std::uint64_t>(library))
        << value << ": " << ours << " against " << library;
  }
}

TEST(Rounding, AgreesWithTheMathLibraryOnEveryEdgeAndRandomValue) {
  // mingw-w64's round and llround add a half and truncate, and so take the last double below
  // a half up: there the library is wrong, and RoundsHalvesAsEachRuleSays holds ours.
  const double belowAHalf = 0.49999999999999994;
  volatile double probe = belowAHalf;
  const bool libraryAddsAHalf = std::round(probe) != 0;
  for (double value : edgeValues()) {
    if (libraryAddsAHalf && std::fabs(value) == belowAHalf) continue;
    expectSame(roundHalfToEven(value), std::nearbyint(value), value);
    expectSame(roundHalfAway(value), std::round(value), value);
    // Beyond int64, llround's result is the system's: ours is x86's on every system.
    if (std::fabs(std::round(value)) < 0x1p63) {
      EXPECT_EQ(roundedToInt64(value), std::llround(value)) << value;
    } else {
      EXPECT_EQ(roundedToInt64(value), std::numeric_limits<std::int64_t>::min()) << value;
    }
    auto single = static_cast<float>(value);
    if (std::isnan(single)) {
      EXPECT_TRUE(std::isnan(roundHalfAway(single)));
      EXPECT_TRUE(std::isnan(roundHalfToEven(single)));
      continue;
    }
    EXPECT_EQ(std::bit_cast<std::uint32_t>(roundHalfAway(single)),
              std::bit_cast<std::uint32_t>(std::round(single)))
        << single;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(roundHalfToEven(single)),
              std::bit_cast<std::uint32_t>(std::nearbyint(single)))
        << single;
  }
}

TEST(Rounding, RoundsHalvesAsEachRuleSays) {
  struct Case {
    double value, toEven, awayFromZero;
  };
  for (Case c : {Case{0.5, 0, 1}, Case{1.5, 2, 2}, Case{2.5, 2, 3}, Case{-0.5, -0.0, -1},
                 Case{-2.5, -2, -3}, Case{0.49999999999999994, 0, 0}, Case{-0.3, -0.0, -0.0}}) {
    expectSame(roundHalfToEven(c.value), c.toEven, c.value);
    expectSame(roundHalfAway(c.value), c.awayFromZero, c.value);
  }
}

}  // namespace
}  // namespace sylk2tav
