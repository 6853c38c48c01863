/*
 * Checks how code page 437 bytes are written in a named charset, piece by piece. The tests that
 * write text share one helper, which appends each piece to one output and then finishes the
 * stream, so bytes held back until the end are compared too. A character the charset lacks comes
 * out as '?' and adds one to the encoder's count.
 */
#include "console/Cp437Encoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Failure.h"
#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

std::string encoded(Cp437Encoder& encoder, std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) encoder.append(piece, out);
  encoder.finish(out);
  return out;
}

TEST(Cp437Encoder, WritesEveryByteInUtf8AsTheScreenShowsIt) {
  Cp437Encoder utf8("UTF-8");
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(encoded(utf8, {all}), cp437ToUtf8(all));
  EXPECT_EQ(utf8.lacking(), 0u);
}

TEST(Cp437Encoder, CountsWhatTheCharsetLacks) {
  Cp437Encoder latin1("ISO-8859-1");
  EXPECT_EQ(encoded(latin1, {"caf\x82", " \xb3\xe1"}), "caf\xe9 ?\xdf");  // no box drawing
  EXPECT_EQ(latin1.lacking(), 1u);
}

// A charset with a byte-order mark has one at the start of the stream, not one per piece.
TEST(Cp437Encoder, KeepsTheStreamsStateAcrossPieces) {
  std::unique_ptr<Cp437Encoder> withMark;
  try {
    withMark = std::make_unique<Cp437Encoder>("UTF-16");
  } catch (const Failure&) {
    GTEST_SKIP() << "no UTF-16 with a byte-order mark here (Windows' converters)";
  }
  Cp437Encoder& utf16 = *withMark;
  std::string out = encoded(utf16, {"a", "\x82"});
  ASSERT_EQ(out.size(), 6u);
  // The length 6 keeps the zero bytes, where a plain C string would end. Either byte order passes:
  // two bytes of mark, then two for each character.
  std::string littleEndian("\xff\xfe" "a\0\xe9\0", 6), bigEndian("\xfe\xff\0a\0\xe9", 6);
  EXPECT_TRUE(out == littleEndian || out == bigEndian);
}

TEST(Cp437Encoder, RefusesACharsetTheSystemLacks) {
  EXPECT_THROW(Cp437Encoder("NO-SUCH-CHARSET"), Failure);
}

}  // namespace
}  // namespace sylk2tav
