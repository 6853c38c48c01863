/*
 * Tests the decoder that turns a terminal's bytes into Keys. decodeKey() takes one key from the
 * front of the bytes and tells how many it consumed, so decodeAll() calls it again and again on
 * what is left and collects the keys. The table of cases treats its input as a finished burst. The
 * later tests cover input that may still go on and a terminal that does not send UTF-8.
 */
#include "console/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylk2tav {
namespace {

// Decodes all of `bytes` as a burst that is complete, key after key.
std::vector<Key> decodeAll(const std::string& bytes, bool utf8 = true) {
  std::vector<Key> keys;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The first flag says that no more bytes will follow, so a lone ESC is the Esc key and not the
    // start of a sequence.
    DecodedKey decoded = decodeKey(data + at, bytes.size() - at, true, utf8);
    // Nothing consumed means no progress; without this exit the loop would never end.
    if (decoded.consumed == 0) break;
    keys.push_back(decoded.key);
    at += decoded.consumed;
  }
  return keys;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<Key> keys;
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// These two helpers only keep the expected keys in the table short.
Key special(KeyKind kind, std::uint8_t code = 0) { return Key::special(kind, code); }
Key chr(std::uint8_t code) { return Key::character(code); }

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesTheKeys) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().keys); }

// In a sequence such as ESC [ 1 ; 5 D the second number is 1 plus the modifiers: Shift 1, Alt 2,
// Ctrl 4. So 5 is Ctrl and gives CtrlLeft, while 6 is Ctrl with Shift and gives Modified. A
// function key drops its modifier: Shift-F1 is still Function 1. An unknown sequence is consumed
// whole as one key, so its bytes do not turn up as typed text, and the "x" after it decodes
// normally. The three bytes of the euro sign likewise make one Unmappable key.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoding,
    ::testing::Values(
        DecodeCase{"plain", "aZ ", {chr('a'), chr('Z'), chr(' ')}},
        DecodeCase{"enterAndControls", "\r\n\t\x03\x05\x12\x14\x15",
                   {chr(13), chr(10), chr(9), chr(3), chr(5), chr(18), chr(20), chr(21)}},
        DecodeCase{"backspaceBothForms", "\x7f\x08", {chr(8), chr(8)}},
        DecodeCase{"ctrlBackslashIsCtrlBreak", "\x1c", {special(KeyKind::CtrlBreak)}},
        DecodeCase{"loneEsc", "\x1b", {chr(27)}},
        // ESC with a key at once is Alt with that key: one key, which line entry refuses.
        DecodeCase{"altWithPrintableKeys", "\x1bx\x1bZ\x1b" "1\x1b.\x1b ",
                   std::vector<Key>(5, special(KeyKind::Modified))},
        DecodeCase{"altBackspace", "\x1b\x7f", {special(KeyKind::Modified)}},
        DecodeCase{"altWithAnAccentedLetter", "\x1b\xc3\xa9x", {special(KeyKind::Modified), chr('x')}},
        DecodeCase{"escThenAControlKey", "\x1b\r\x1b\x1b\x1b\x03",
                   {chr(27), chr(13), chr(27), chr(27), chr(27), chr(3)}},
        DecodeCase{"csiArrows", "\x1b[A\x1b[B\x1b[C\x1b[D",
                   {special(KeyKind::Up), special(KeyKind::Down), special(KeyKind::Right),
                    special(KeyKind::Left)}},
        DecodeCase{"ss3Arrows", "\x1bOA\x1bOD", {special(KeyKind::Up), special(KeyKind::Left)}},
        DecodeCase{"homeEndForms", "\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~",
                   {special(KeyKind::Home), special(KeyKind::End), special(KeyKind::Home),
                    special(KeyKind::End), special(KeyKind::Home), special(KeyKind::End),
                    special(KeyKind::Home), special(KeyKind::End)}},
        DecodeCase{"editingKeys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
                   {special(KeyKind::Insert), special(KeyKind::Delete), special(KeyKind::PageUp),
                    special(KeyKind::PageDown)}},
        DecodeCase{"ctrlArrowsAndCtrlEnd", "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[4;5~\x1bOd\x1bOc",
                   {special(KeyKind::CtrlLeft), special(KeyKind::CtrlRight),
                    special(KeyKind::CtrlEnd), special(KeyKind::CtrlEnd),
                    special(KeyKind::CtrlLeft), special(KeyKind::CtrlRight)}},
        DecodeCase{"functionKeys", "\x1bOP\x1bOS\x1b[15~\x1b[17~\x1b[21~\x1b[24~\x1b[[A\x1b[1;2P",
                   {special(KeyKind::Function, 1), special(KeyKind::Function, 4),
                    special(KeyKind::Function, 5), special(KeyKind::Function, 6),
                    special(KeyKind::Function, 10), special(KeyKind::Function, 12),
                    special(KeyKind::Function, 1), special(KeyKind::Function, 1)}},
        DecodeCase{"ctrlKeepsItsMeaningOnlyWithLeftRightAndEnd",
                   "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1bO5D\x1bO5C\x1bO5F\x1b[8^",
                   {special(KeyKind::CtrlLeft), special(KeyKind::CtrlRight),
                    special(KeyKind::CtrlEnd), special(KeyKind::CtrlLeft),
                    special(KeyKind::CtrlRight), special(KeyKind::CtrlEnd),
                    special(KeyKind::CtrlEnd)}},
        DecodeCase{"otherModifiersMakeAKeyOfTheirOwn",
                   "\x1b[1;5H\x1b[3;5~\x1b[2;5~\x1b[1;2D\x1b[1;3C\x1b[1;6D\x1b[1;6F\x1b[1;5A"
                   "\x1b[6;2~\x1bO2D\x1b[3^\x1b[2$\x1b[d\x1bOa",
                   std::vector<Key>(14, special(KeyKind::Modified))},
        DecodeCase{"modifierOneIsNone", "\x1b[1;1D\x1bO1H", {special(KeyKind::Left),
                   special(KeyKind::Home)}},
        DecodeCase{"unknownSequence", "\x1b[99~x", {special(KeyKind::Unknown), chr('x')}},
        DecodeCase{"utf8ToCp437", "\xc3\xa9\xc3\x87\xe2\x96\x92\xc2\xa0",
                   {chr(0x82), chr(0x80), chr(0xB1), chr(0xFF)}},
        DecodeCase{"unmappable", "\xe2\x82\xac" "a\xff",
                   {special(KeyKind::Unmappable), chr('a'), special(KeyKind::Unmappable)}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  // These inputs stop inside an escape sequence or a UTF-8 character, the last one inside an Alt
  // with an accented letter. Now that more bytes may follow, 0 consumed asks the caller to keep
  // them and try again with more. The same lone ESC gives a key in the table above, where the
  // burst is complete.
  for (std::string partial : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x96", "\x1b\xc3"}) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(partial.data());
    EXPECT_EQ(decodeKey(data, partial.size(), false, true).consumed, 0u) << partial;
  }
}

TEST(KeyDecoder, WithoutUtf8EveryHighByteIsUnmappable) {
  // The two bytes that are one accented letter in UTF-8 become two keys here, because they are not
  // joined.
  EXPECT_EQ(decodeAll("\xc3\xa9", false),
            (std::vector<Key>{special(KeyKind::Unmappable), special(KeyKind::Unmappable)}));
  // ESC still takes the byte after it as an Alt combination, so the result is one Modified key,
  // not Esc followed by Unmappable.
  EXPECT_EQ(decodeAll("\x1b\xe9", false), std::vector<Key>{special(KeyKind::Modified)});
}

}  // namespace
}  // namespace sylk2tav
