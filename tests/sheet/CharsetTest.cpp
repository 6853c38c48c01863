#include "sheet/Charset.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

struct Decoded {
  std::string text;
  int lacking;
};

Decoded decode(const char* charset, std::string_view text) {
  TextDecoder decoder(charset);
  Decoded result{"<", 0};
  result.lacking = decoder.appendCp437(text, result.text);
  result.text.erase(0, 1);
  return result;
}

TEST(Charset, TextBecomesCodePage437) {
  struct Case {
    const char* charset;
    std::string_view text;
    std::string_view cp437;
    int lacking;
  };
  for (Case c : {
           Case{"CP1252", "plain; \"text\" 123", "plain; \"text\" 123", 0},
           Case{"CP1252", "Caf\xe9 cr\xe8me", "Caf\x82 cr\x8ame", 0},
           Case{"CP1252", "\xa3" "5 \xdf \xc5", "\x9c" "5 \xe1 \x8f", 0},
           Case{"CP1252", "\x80 \x93q\x94", "? ?q?", 3},  // the euro sign and curly quotes
           Case{"CP1252", "\x81", "?", 1},                // a byte CP1252 leaves unused
           Case{"UTF-8", "caf\xc3\xa9 \xc3\x85ngstr\xc3\xb6m", "caf\x82 \x8fngstr\x94m", 0},
           Case{"UTF-8", "\xe2\x82\xac 9", "? 9", 1},
           Case{"UTF-8", "\xf0\x9f\x98\x80!", "?!", 1},   // one character beyond the BMP
           Case{"UTF-8", "a\xff" "b", "a?b", 1},          // a byte UTF-8 never holds
           Case{"UTF-8", "cut \xc3", "cut ?", 1},         // a sequence cut off at the end
           Case{"MACINTOSH", "Caf\x8e", "Caf\x82", 0},
           Case{"CP850", "Caf\x82 \x9c", "Caf\x82 \x9c", 0},
           Case{"CP437", "\xb0\xb1\xb2", "\xb0\xb1\xb2", 0},
           Case{"SHIFT_JIS", "a\x82\xa0", "a?", 1},   // a hiragana: two bytes, one character
       }) {
    Decoded decoded = decode(c.charset, c.text);
    EXPECT_EQ(decoded.text, c.cp437) << c.charset << ": " << c.text;
    EXPECT_EQ(decoded.lacking, c.lacking) << c.charset << ": " << c.text;
  }
}

TEST(Charset, TheEscapesThatExcelWrites) {
  struct Case {
    std::string_view text;
    std::string_view cp437;
    int lacking;
  };
  for (Case c : {
           Case{"Caf\x1bNBe", "Caf\x82", 0},            // acute e
           Case{"\x1bNAa\x1bNCo\x1bNHu", "\x85\x93\x81", 0},  // grave a, circumflex o, diaeresis u
           Case{"\x1bNKc\x1bNDn\x1bNJa", "\x87\xa4\x86", 0},  // cedilla c, tilde n, ring a
           Case{"\x1bNAA", "?", 1},                     // A grave: CP437 has none
           // O, the last accent (caron), takes its letter as A does: c caron is one '?'
           Case{"\x1bNOc", "?", 1}, Case{"\x1bNOcx", "?x", 1},
           Case{"\x1bN#5", "\x9c" "5", 0},              // pound sign
           Case{"\x1bN{\x1bN0\x1bN1", "\xe1\xf8\xf1", 0},  // sharp s, degree, plus-minus
           Case{"\x1bNa", "\x92", 0},                   // AE
           // What the C library's table lacks, as Gnumeric reads it: dollar (A4h) and number
           // (A6h) signs, the letter under an accent of C9h or CCh; nothing at C0h or D8h.
           Case{"\x1bN$5 \x1bN&1", "$5 #1", 0}, Case{"\x1bNIa\x1bNLe", "ae", 0},
           Case{"x\x1bN@\x1bNX", "x??", 2}, Case{"\x1bNI", "?", 1},
           Case{"caf\x1b.9", "caf\x82", 0},             // a byte as two halves: E9h of CP1252
           Case{"a\x1b#;b", "a;b", 0},
           Case{"\x1b", "?", 1}, Case{"\x1bQ!", "?Q!", 1},  // ESC alone, and unknown escapes
           Case{"\x1bN", "?N", 1},
       }) {
    Decoded decoded = decode("CP1252", c.text);
    EXPECT_EQ(decoded.text, c.cp437) << c.text;
    EXPECT_EQ(decoded.lacking, c.lacking) << c.text;
  }
}

TEST(Charset, OneDecoderServesManyTextsAndAppends) {
  TextDecoder decoder("UTF-8");
  std::string out = "x";
  EXPECT_EQ(decoder.appendCp437("\xc3\xa9", out), 0);
  EXPECT_EQ(decoder.appendCp437("\xe2\x82\xac", out), 1);
  EXPECT_EQ(decoder.appendCp437("ok", out), 0);
  EXPECT_EQ(out, "x\x82?ok");
}

TEST(Charset, AnUnknownCharsetFailsNamingIt) {
  try {
    TextDecoder decoder("NO-SUCH-CHARSET");
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("'NO-SUCH-CHARSET'"), std::string::npos);
  }
}

// A SYLK file's records are ASCII: a charset that reads its bytes otherwise would find no cell.
TEST(Charset, ACharsetThatDoesNotReadAsciiAsAsciiIsRefused) {
  for (const char* charset : {"UTF-16LE", "UTF-16BE", "CP037"}) {
    try {
      TextDecoder decoder(charset);
      FAIL() << charset;
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()),
                std::string("charset '") + charset +
                    "' does not read ASCII bytes as ASCII, as the records of a SYLK file are written");
    }
  }
  // Shift_JIS reads the backslash as the yen sign: its records read as ASCII all the same.
  // (GB18030 too, but wine has no code page of it to run this under.)
  for (const char* charset : {"SHIFT_JIS", "BIG5", "GBK", "EUC-KR", "KOI8-R", "ISO_6937"}) {
    EXPECT_NO_THROW(TextDecoder decoder(charset)) << charset;
  }
}

TEST(Charset, TheGuessIsUtf8OnlyForValidUtf8WithAMultiByteSequence) {
  struct Case {
    std::vector<std::string_view> chunks;
    const char* charset;
  };
  for (const Case& c : std::vector<Case>{
           {{"ID;P\r\nC;K\"abc\"\r\n"}, "CP1252"},
           {{}, "CP1252"},
           {{"caf\xc3\xa9"}, "UTF-8"},
           {{"caf\xc3", "\xa9 ok"}, "UTF-8"},                 // split between two chunks
           {{"\xe2\x82", "", "\xac"}, "UTF-8"},
           {{"\xf0\x9f\x98\x80"}, "UTF-8"},
           {{"caf\xe9"}, "CP1252"},
           {{"caf\xc3\xa9", " and caf\xe9"}, "CP1252"},       // one CP1252 byte spoils it
           {{"cut \xc3"}, "CP1252"},                          // cut off at the end
           {{"\xc0\xaf"}, "CP1252"}, {{"\xe0\x80\xaf"}, "CP1252"},  // overlong forms
           {{"\xed\xa0\x80"}, "CP1252"},                      // a surrogate
           {{"\xf4\x90\x80\x80"}, "CP1252"},                  // beyond 10FFFFh
           {{"\xc3\xa9\x80"}, "CP1252"},                      // a continuation with no lead
           {{"ID;PWXL;N;E\r\nC;Y1;X1;K\"caf\xc3", "\xa9\"\r\nE\r\n"}, "UTF-8"},  // after long ASCII
           {{"0123456789abcdefghij\xe9 and more ASCII after it"}, "CP1252"},
       }) {
    CharsetGuess guess;
    for (std::string_view chunk : c.chunks) guess.feed(chunk);
    EXPECT_EQ(guess.charset(), c.charset) << (c.chunks.empty() ? "" : c.chunks[0]);
  }
}

}  // namespace
}  // namespace sylk2tav
