#include "base/ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sylk2tav {
namespace {

const std::uint8_t* plainFind(const std::uint8_t* at, const std::uint8_t* end, std::uint8_t extra) {
  while (at < end && *at >= 0x20 && *at != extra) ++at;
  return at;
}

// Every byte value at every offset of every length up to 40, so that the sixteen-byte path
// and its overlapping tail agree with the plain loop wherever a match lies.
TEST(ByteScan, AgreesWithAPlainLoopForEveryByteAtEveryOffset) {
  for (std::uint8_t extra : {std::uint8_t{','}, std::uint8_t{'"'}, std::uint8_t{0}, std::uint8_t{0xFF}}) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::vector<std::uint8_t> bytes(length + 1, 'a');
      const std::uint8_t* begin = bytes.data() + 1;  // unaligned on purpose
      const std::uint8_t* end = begin + length;
      ASSERT_EQ(findControlOr(begin, end, extra), end) << length;
      for (std::size_t offset = 0; offset < length; ++offset) {
        for (int value = 0; value < 256; ++value) {
          bytes[1 + offset] = static_cast<std::uint8_t>(value);
          ASSERT_EQ(findControlOr(begin, end, extra), plainFind(begin, end, extra))
              << "length " << length << ", offset " << offset << ", byte " << value
              << ", extra " << int{extra};
        }
        bytes[1 + offset] = 'a';
      }
    }
  }
}

TEST(ByteScan, FindsTheFirstOfTwoMatches) {
  std::vector<std::uint8_t> bytes(40, 'x');
  bytes[35] = '\r';
  bytes[20] = ',';
  EXPECT_EQ(findControlOr(bytes.data(), bytes.data() + bytes.size(), ',') - bytes.data(), 20);
  bytes[3] = '\t';
  EXPECT_EQ(findControlOr(bytes.data(), bytes.data() + bytes.size(), ',') - bytes.data(), 3);
}

// The search for one byte, every value at every offset of every length up to 40.
TEST(ByteScan, FindByteAgreesWithAPlainSearch) {
  for (std::uint8_t wanted : {std::uint8_t{'"'}, std::uint8_t{0}, std::uint8_t{0xFF}}) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::vector<std::uint8_t> bytes(length + 1, 'a');
      const std::uint8_t* begin = bytes.data() + 1;
      const std::uint8_t* end = begin + length;
      ASSERT_EQ(findByte(begin, end, wanted), end) << length;
      for (std::size_t offset = 0; offset < length; ++offset) {
        for (int value = 0; value < 256; ++value) {
          bytes[1 + offset] = static_cast<std::uint8_t>(value);
          ASSERT_EQ(findByte(begin, end, wanted), std::find(begin, end, wanted))
              << "length " << length << ", offset " << offset << ", byte " << value;
        }
        bytes[1 + offset] = 'a';
      }
    }
  }
}

}  // namespace
}  // namespace sylk2tav
