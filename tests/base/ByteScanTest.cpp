#include "base/ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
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

// Every byte value at every offset of every length up to 40, unaligned, over `background`
// bytes, compared with `plain`; `fast` and `plain` take the scanned bytes as char, as the
// general reading holds them.
template <typename Fast, typename Plain>
void agreeForEveryByteAtEveryOffset(char background, Fast fast, Plain plain,
                                    std::size_t shortest = 0) {
  for (std::size_t length = shortest; length <= 40; ++length) {
    std::vector<char> bytes(length + 1, background);
    const char* begin = bytes.data() + 1;
    const char* end = begin + length;
    ASSERT_EQ(fast(begin, end), plain(begin, end)) << length;
    for (std::size_t offset = 0; offset < length; ++offset) {
      for (int value = 0; value < 256; ++value) {
        bytes[1 + offset] = static_cast<char>(value);
        ASSERT_EQ(fast(begin, end), plain(begin, end))
            << "length " << length << ", offset " << offset << ", byte " << value;
      }
      bytes[1 + offset] = background;
    }
  }
}

TEST(ByteScan, FindLineEndAgreesWithAPlainLoop) {
  agreeForEveryByteAtEveryOffset(
      'a', [](const char* at, const char* end) { return findLineEnd(at, end); },
      [](const char* at, const char* end) {
        while (at < end && *at != '\r' && *at != '\n') ++at;
        return at;
      });
}

// The line end and the last ";" before it, with none, one or two ";" besides the byte that
// moves, before it and after it.
TEST(ByteScan, FindLineEndNotingLastAgreesWithAPlainLoop) {
  static const char kBefore = 0;  // where `last` points when no ";" is seen
  for (int semicolons : {0, 1, 2}) {
    SCOPED_TRACE(semicolons);
    auto place = [semicolons](const char* at, const char* end, std::vector<char>& copy) {
      copy.assign(at, end);
      std::size_t size = copy.size();
      if (semicolons >= 1 && size > 0) copy[size / 3] = ';';
      if (semicolons >= 2 && size > 0) copy[size - 1 - size / 5] = ';';
    };
    agreeForEveryByteAtEveryOffset(
        'a',
        [&](const char* at, const char* end) {
          std::vector<char> copy;
          place(at, end, copy);
          const char* last = &kBefore;
          const char* stop = findLineEndNotingLast(copy.data(), copy.data() + copy.size(), ';', last);
          return std::pair(stop - copy.data(), last == &kBefore ? -1 : last - copy.data());
        },
        [&](const char* at, const char* end) {
          std::vector<char> copy;
          place(at, end, copy);
          std::ptrdiff_t stop = 0, last = -1;
          for (; stop < static_cast<std::ptrdiff_t>(copy.size()) && copy[stop] != '\r' && copy[stop] != '\n';
               ++stop) {
            if (copy[stop] == ';') last = stop;
          }
          return std::pair(stop, last);
        });
  }
}

// From sixteen bytes, the least it is given.
TEST(ByteScan, FindNonPlainOrAgreesWithAPlainLoop) {
  for (char extra : {';', '"', ' ', '\x7F'}) {
    SCOPED_TRACE(int{extra});
    agreeForEveryByteAtEveryOffset(
        'a', [extra](const char* at, const char* end) { return findNonPlainOr(at, end, extra); },
        [extra](const char* at, const char* end) {
          while (at < end && static_cast<unsigned char>(*at) >= 0x20 &&
                 static_cast<unsigned char>(*at) < 0x80 && *at != extra) {
            ++at;
          }
          return at;
        },
        16);
  }
}

TEST(ByteScan, AllPlainAsciiAgreesWithAPlainLoop) {
  agreeForEveryByteAtEveryOffset(
      'a', [](const char* at, const char* end) { return allPlainAscii(at, end); },
      [](const char* at, const char* end) {
        return std::all_of(at, end, [](char c) {
          return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80;
        });
      });
}

// Each byte value at each of the sixteen places, among digits and among other bytes.
TEST(ByteScan, DigitsOfSixteenAgreesWithAPlainLoop) {
  for (char background : {'5', 'a', '/', ':'}) {
    std::vector<char> bytes(17, background);
    const char* sixteen = bytes.data() + 1;
    for (std::size_t offset = 0; offset < 16; ++offset) {
      for (int value = 0; value < 256; ++value) {
        bytes[1 + offset] = static_cast<char>(value);
        unsigned expected = 0;
        for (unsigned k = 0; k < 16; ++k) {
          if (sixteen[k] >= '0' && sixteen[k] <= '9') expected |= 1u << k;
        }
        ASSERT_EQ(digitsOfSixteen(sixteen), expected)
            << "background " << background << ", offset " << offset << ", byte " << value;
      }
      bytes[1 + offset] = background;
    }
  }
}

}  // namespace
}  // namespace sylk2tav
