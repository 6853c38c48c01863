/*
 * Tests the conversion of IEEE single floats to the four bytes of MbfSingle: known values against
 * their bytes, the largest exponent that still fits, and the agreement of holds() with
 * fromFloat(). The bytes run from the low mantissa byte to the exponent, which is the IEEE
 * exponent field plus 2.
 */
#include "catalog/MbfSingle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>

#include "base/Failure.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::hexBytes;

TEST(MbfSingle, ConvertsFromIeee) {
  struct Case {
    float value;
    const char* bytes;
  };
  // 123 is 1.921875 * 2^6, so its field 133 becomes 135, or 87h. The sign is the top bit of the
  // third byte; a subnormal or a negative zero gives four zero bytes.
  for (Case c : {Case{0, "00 00 00 00"}, Case{1, "00 00 00 81"}, Case{2, "00 00 00 82"},
                 Case{123, "00 00 76 87"}, Case{25, "00 00 48 85"}, Case{-1, "00 00 80 81"},
                 Case{0.5f, "00 00 00 80"}, Case{FLT_MIN / 2, "00 00 00 00"},
                 Case{-0.0f, "00 00 00 00"}}) {
    EXPECT_EQ(std::string(MbfSingle::fromFloat(c.value).view()), hexBytes(c.bytes)) << c.value;
  }
}

TEST(MbfSingle, ExponentsThatMbfCannotHoldFail) {
  EXPECT_THROW(MbfSingle::fromFloat(std::bit_cast<float>(0x7F000000u)), Failure);  // field 254
  EXPECT_THROW(MbfSingle::fromFloat(FLT_MAX), Failure);
  EXPECT_THROW(MbfSingle::fromFloat(std::bit_cast<float>(0x7F800000u)), Failure);  // field 255
  EXPECT_NO_THROW(MbfSingle::fromFloat(std::bit_cast<float>(0x7E800000u)));        // field 253
}

TEST(MbfSingle, HoldsWhatItConvertsWithoutFailing) {
  // The patterns lie on both sides of the limit between fields 253 and 254, with either sign.
  for (std::uint32_t bits : {0x00000000u, 0x00000001u, 0x3F800000u, 0x7E7FFFFFu, 0x7E800000u,
                             0x7EFFFFFFu, 0x7F000000u, 0x7F7FFFFFu, 0x7F800000u, 0xFF000000u,
                             0xFE800000u}) {
    float value = std::bit_cast<float>(bits);
    bool converts = true;
    try {
      MbfSingle::fromFloat(value);
    } catch (const Failure&) {
      converts = false;
    }
    EXPECT_EQ(MbfSingle::holds(value), converts) << std::hex << bits;
  }
}

}  // namespace
}  // namespace sylk2tav
