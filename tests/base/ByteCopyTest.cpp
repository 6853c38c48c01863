#include "base/ByteCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace sylk2tav {
namespace {

// Every length up to 200 at several offsets: the bytes copied or blanked are exactly the
// ones asked for, and the bytes around them stay as they were.
TEST(ByteCopy, CopiesAndBlanksExactlyTheBytesAskedFor) {
  for (std::size_t length = 0; length <= 200; ++length) {
    for (std::size_t offset : {0u, 1u, 7u, 15u}) {
      std::vector<std::uint8_t> source(length + 32), copied(length + 64, 0xEE), blanked(length + 64, 0xEE);
      for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 37 + length);
      copyBytes(copied.data() + offset + 16, source.data() + offset, length);
      fillBlanks(blanked.data() + offset + 16, length);
      for (std::size_t i = 0; i < copied.size(); ++i) {
        bool inside = i >= offset + 16 && i < offset + 16 + length;
        ASSERT_EQ(copied[i], inside ? source[i - 16] : 0xEE) << "length " << length << " at " << i;
        ASSERT_EQ(blanked[i], inside ? ' ' : 0xEE) << "length " << length << " at " << i;
      }
    }
  }
}

// A screen row's blanks, 64 to 80 of them, at several offsets: exactly those bytes.
TEST(ByteCopy, BlanksARowOfSixtyFourToEightyExactly) {
  for (std::size_t length = 64; length <= 80; ++length) {
    for (std::size_t offset : {0u, 1u, 7u, 15u}) {
      std::vector<std::uint8_t> blanked(length + 64, 0xEE);
      fillBlankRow(blanked.data() + offset + 16, length);
      for (std::size_t i = 0; i < blanked.size(); ++i) {
        bool inside = i >= offset + 16 && i < offset + 16 + length;
        ASSERT_EQ(blanked[i], inside ? ' ' : 0xEE) << "length " << length << " at " << i;
      }
    }
  }
}

// Every length up to 100, equal or differing in any one byte: the answer memcmp gives.
TEST(ByteCopy, SameBytesTellsEveryDifference) {
  for (std::size_t length = 0; length <= 100; ++length) {
    std::vector<std::uint8_t> one(length + 1), other(length + 1);
    for (std::size_t i = 0; i <= length; ++i) one[i] = other[i] = static_cast<std::uint8_t>(i * 31 + 7);
    other[length] = 0;  // a byte past the count, which must not count
    ASSERT_TRUE(sameBytes(one.data(), other.data(), length)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      other[at] ^= 0x80;
      ASSERT_FALSE(sameBytes(one.data(), other.data(), length)) << length << " at " << at;
      other[at] ^= 0x80;
    }
  }
}

}  // namespace
}  // namespace sylk2tav
