// The system's charset converter, the same on every system: each case is run through iconv
// on POSIX and through the Windows version, and both must give these characters and stop
// where iconv stops.
#include "base/CharsetConversion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace sylk2tav {
namespace {

struct Decoded {
  std::vector<std::uint32_t> characters;
  int error = 0;              // errno when the conversion stopped early
  std::size_t stoppedAt = 0;  // bytes of the input taken
};

// Runs one conversion to UTF-32LE and records what came out and where it stopped. The room is in
// bytes and a character takes four, so the default of 256 holds 64 characters and a room of 8
// holds two.
Decoded decode(const char* charset, const std::string& bytes, std::size_t room = 256) {
  CharsetConversion conversion = openCharsetConversion("UTF-32LE", charset);
  EXPECT_NE(conversion, nullptr) << charset;
  Decoded decoded;
  if (conversion == nullptr) return decoded;
  std::string out(room, '\0');
  // The iconv-style interface takes a pointer to a non-const input pointer, hence the cast.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  // A call with null arguments puts the conversion into its initial state, as iconv defines it.
  convertCharset(conversion, nullptr, nullptr, nullptr, nullptr);
  // The result (size_t)-1 marks an early stop. The reason is in errno, which is saved at once
  // because later calls may overwrite it.
  if (convertCharset(conversion, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1)) {
    decoded.error = errno;
  }
  decoded.stoppedAt = bytes.size() - inLeft;
  // The converter has moved the output pointer past its last byte, so the loop reads only whole
  // characters that were written and not the zeros filling the rest of the buffer.
  for (const char* c = out.data(); c + 4 <= at; c += 4) {
    auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c[i])); };
    // Assembling the value from single bytes keeps the result independent of the host's byte
    // order: AC 20 00 00 becomes 0x20AC.
    decoded.characters.push_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  }
  closeCharsetConversion(conversion);
  return decoded;
}

TEST(CharsetConversion, DecodesTheCharsetsAFileMayName) {
  struct Case {
    const char* charset;
    std::string bytes;
    std::vector<std::uint32_t> characters;
    int error;
    std::size_t stoppedAt;
  };
  // EILSEQ stands for bytes that can't form a character, EINVAL for a character cut off by the end
  // of the input. In both cases the count stops before the offending sequence: "a" followed by E2
  // 28 A1 gives 1. Some literals are split because a hex escape would otherwise swallow a
  // following letter such as b, and the UTF-16 cases pass a length because they contain zero
  // bytes.
  const Case cases[] = {
      {"UTF-8", "A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", {U'A', 0xE9, 0x20AC, 0x1F600}, 0, 10},
      {"UTF-8", "a\xff" "b", {U'a'}, EILSEQ, 1},
      {"UTF-8", "a\xc3", {U'a'}, EINVAL, 1},
      {"UTF-8", "a\xe2\x28\xa1", {U'a'}, EILSEQ, 1},
      {"CP1252", "caf\xe9 \x80\x9c", {U'c', U'a', U'f', 0xE9, U' ', 0x20AC, 0x0153}, 0, 7},
      {"MACINTOSH", "\x8e\x81\xa5", {0xE9, 0xC5, 0x2022}, 0, 3},
      {"CP850", "\x82\x9c\xd5", {0xE9, 0xA3, 0x0131}, 0, 3},
      {"ISO-8859-1", "\xe9\xa4", {0xE9, 0xA4}, 0, 2},
      {"ISO-8859-15", "\xe9\xa4", {0xE9, 0x20AC}, 0, 2},
      {"CP437", "\x82\xb0\xe1", {0xE9, 0x2591, 0xDF}, 0, 3},
      {"UTF-16LE", std::string("A\0\xe9\0\x3d\xd8\x00\xde", 8), {U'A', 0xE9, 0x1F600}, 0, 8},
      {"UTF-16BE", std::string("\0A\x20\xac", 4), {U'A', 0x20AC}, 0, 4},
      {"UTF-16LE", std::string("A\0\x3d", 3), {U'A'}, EINVAL, 2},
      // Excel's escapes: an accent before its letter, and the characters of their own.
      {"ISO_6937", "\xc1" "e\xc2" "E\xc8u\xcb" "c\xa3\xe9 ", {0xE8, 0xC9, 0xFC, 0xE7, 0xA3, 0xD8, U' '}, 0, 11},
      {"ISO_6937", "\xc4" "e", {}, EILSEQ, 0},
      {"ISO_6937", "a\xc2", {U'a'}, EINVAL, 1},
      {"ISO_6937", "\xa4", {}, EILSEQ, 0},
  };
  for (const Case& c : cases) {
    Decoded decoded = decode(c.charset, c.bytes);
    EXPECT_EQ(decoded.characters, c.characters) << c.charset << " " << c.bytes;
    EXPECT_EQ(decoded.error, c.error) << c.charset << " " << c.bytes;
    EXPECT_EQ(decoded.stoppedAt, c.stoppedAt) << c.charset << " " << c.bytes;
  }
}

TEST(CharsetConversion, StopsWhenTheOutputIsFullAndGoesOnFromThere) {
  // Eight bytes take "a" and "b" as four bytes each. The "c" no longer fits, so it stays in the
  // input and two bytes count as taken.
  Decoded decoded = decode("CP1252", "abc", 8);
  EXPECT_EQ(decoded.characters, (std::vector<std::uint32_t>{U'a', U'b'}));
  EXPECT_EQ(decoded.error, E2BIG);
  EXPECT_EQ(decoded.stoppedAt, 2u);
}

TEST(CharsetConversion, EncodesInCodePage437OnlyWhatItHolds) {
  CharsetConversion conversion = openCharsetConversion("CP437", "UTF-32LE");
  ASSERT_NE(conversion, nullptr);
  // An expected value of -1 means the character has no place in the code page and must be refused,
  // not replaced by a lookalike.
  const std::pair<std::uint32_t, int> cases[] = {
      {0xE9, 0x82}, {0x2591, 0xB0}, {0xDF, 0xE1}, {0x20AC, -1}, {0x0153, -1}, {0x1F600, -1}};
  for (const auto& [character, expected] : cases) {
    // UTF-32LE puts the low byte first. The fourth byte is zero because characters end at
    // 0x10FFFF.
    unsigned char wide[4] = {static_cast<unsigned char>(character),
                             static_cast<unsigned char>(character >> 8),
                             static_cast<unsigned char>(character >> 16), 0};
    char* in = reinterpret_cast<char*>(wide);
    std::size_t inLeft = 4;
    char byte = 0;
    char* out = &byte;
    std::size_t outLeft = 1;
    std::size_t done = convertCharset(conversion, &in, &inLeft, &out, &outLeft);
    if (expected < 0) {
      EXPECT_EQ(done, static_cast<std::size_t>(-1)) << std::hex << character;
      EXPECT_EQ(errno, EILSEQ) << std::hex << character;
    } else {
      // iconv returns the number of characters converted irreversibly, so zero also says that the
      // byte is an exact match and no approximation.
      EXPECT_EQ(done, 0u) << std::hex << character;
      EXPECT_EQ(static_cast<unsigned char>(byte), expected) << std::hex << character;
    }
  }
  closeCharsetConversion(conversion);
}

TEST(CharsetConversion, AnUnknownCharsetOpensNothing) {
  EXPECT_EQ(openCharsetConversion("UTF-32LE", "NO-SUCH-CHARSET"), nullptr);
}

}  // namespace
}  // namespace sylk2tav
