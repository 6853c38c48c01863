#include "console/CodePage437.h"

#include <gtest/gtest.h>

namespace sylk2tav {
namespace {

TEST(CodePage437, TypedTextGoesBackToTheCharactersItShows) {
  EXPECT_EQ(cp437ToUtf8("caf\x82.slk"), "caf\u00e9.slk");
  EXPECT_EQ(cp437ToUtf8("\xb3\xc9\xcd"), "\u2502\u2554\u2550");  // box-drawing glyphs
  EXPECT_EQ(cp437ToUtf8("\xff\x80"), "\u00a0\u00c7");
  EXPECT_EQ(cp437ToUtf8("dir/data.slk"), "dir/data.slk");
  EXPECT_EQ(cp437ToUtf8(""), "");
}

TEST(CodePage437, ControlBytesStayBytes) {
  // 01h shows as a face and 7Fh as a house, but in a file name they are those bytes.
  EXPECT_EQ(cp437ToUtf8(std::string("a\x01\x7f\0b", 5)), std::string("a\x01\x7f\0b", 5));
}

TEST(CodePage437, EveryHighByteComesBackAsTypedInUtf8) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    auto glyph = cp437Glyph(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(cp437FromUnicode(glyph), byte);
    char encoded[4];
    int length = encodeUtf8(glyph, encoded);
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(byte))), std::string(encoded, length));
  }
}

}  // namespace
}  // namespace sylk2tav
