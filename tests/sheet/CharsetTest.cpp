#include "sheet/Charset.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <string>
#include <vector>

#include "base/CharsetConversion.h"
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

// What the system's converter reads `bytes` as in `charset`, each character then turned into
// code page 437 by its converter, '?' for a character it lacks and for a byte that is none:
// the decoder's answer for text without ESC, asked of iconv alone.
Decoded systemReading(const std::string& charset, std::string_view bytes) {
  CharsetConversion toWide = openCharsetConversion("UTF-32LE", charset.c_str());
  CharsetConversion toCp437 = openCharsetConversion("CP437", "UTF-32LE");
  Decoded result{"", 0};
  if (toWide == nullptr || toCp437 == nullptr) {
    ADD_FAILURE() << "the system cannot convert " << charset;
    return result;
  }
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char wide[4];  // one character at a time
    char* wideEnd = wide;
    std::size_t wideLeft = sizeof wide;
    std::size_t done = convertCharset(toWide, &in, &inLeft, &wideEnd, &wideLeft);
    int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    if (wideLeft == 0) {
      char32_t character = 0;
      for (int at = 3; at >= 0; --at) {
        character = character << 8 | static_cast<unsigned char>(wide[at]);
      }
      char byte = static_cast<char>(character);
      char* wideAt = wide;
      std::size_t characterLeft = sizeof wide;
      char* cp437 = &byte;
      std::size_t cp437Left = 1;
      convertCharset(toCp437, nullptr, nullptr, nullptr, nullptr);
      if (character >= 0x80 && (convertCharset(toCp437, &wideAt, &characterLeft, &cp437,
                                               &cp437Left) == static_cast<std::size_t>(-1) ||
                                cp437Left != 0)) {
        byte = '?';
        ++result.lacking;
      }
      result.text += byte;
    } else if (error == EILSEQ || error == EINVAL) {
      result.text += '?';
      ++result.lacking;
      if (error == EINVAL) break;  // cut off at the end
      ++in;
      --inLeft;
    } else if (error != 0) {
      ADD_FAILURE() << charset << " failed on " << bytes << " with errno " << error;
      break;
    }
  }
  closeCharsetConversion(toWide);
  closeCharsetConversion(toCp437);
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

// The charsets that the guess chooses are taken without iconv until a text needs more than
// ASCII: each byte must read as the system's converter reads it, as in the charsets that are
// opened at once, Shift_JIS among them, whose 5Ch is the yen sign. Each byte alone, and all of
// 20h-7Eh as one text, as a cell's text that needs no decoding is.
TEST(Charset, EveryByteReadsAsTheSystemsConverterReadsIt) {
  CharsetGuess ascii, utf8;
  utf8.feed("caf\xc3\xa9");
  std::vector<std::string> charsets = {ascii.charset(), utf8.charset(), "cp1252", "utf-8",
                                       "MACINTOSH", "CP850", "ISO-8859-15", "SHIFT_JIS",
                                       "BIG5", "KOI8-R", "ISO_6937"};
  std::string printable;
  for (char c = 0x20; c < 0x7f; ++c) printable += c;
  for (const std::string& charset : charsets) {
    for (int byte = 1; byte < 0x100; ++byte) {
      if (byte == 0x1b) continue;  // ESC begins the escapes, whatever the charset
      std::string alone(1, static_cast<char>(byte));
      Decoded decoded = decode(charset.c_str(), alone);
      Decoded expected = systemReading(charset, alone);
      EXPECT_EQ(decoded.text, expected.text) << charset << ", byte " << byte;
      EXPECT_EQ(decoded.lacking, expected.lacking) << charset << ", byte " << byte;
    }
    Decoded decoded = decode(charset.c_str(), printable);
    Decoded expected = systemReading(charset, printable);
    EXPECT_EQ(decoded.text, expected.text) << charset;
    EXPECT_EQ(decoded.lacking, expected.lacking) << charset;
  }
}

// Each converter is opened when a text first needs it: whichever text a decoder meets first,
// it reads each text as a decoder of its own does.
TEST(Charset, ADecoderReadsEachTextAlikeWhateverCameBefore) {
  const std::vector<std::string_view> texts = {
      "plain; \"text\" 123", "Caf\xe9 \x8e", "\x1bNBe \x1bNHu", "caf\xc3\xa9",
      "a\x1b.9b", "\x1bN$5 \x1bNIa", "\xe2\x82\xac \x81", "\\~"};
  for (const char* charset : {"CP1252", "utf-8", "MACINTOSH", "SHIFT_JIS"}) {
    for (std::size_t first = 0; first < texts.size(); ++first) {
      TextDecoder decoder(charset);
      for (std::size_t next = 0; next < texts.size(); ++next) {
        std::string_view text = texts[(first + next) % texts.size()];
        std::string out;
        int lacking = decoder.appendCp437(text, out);
        Decoded alone = decode(charset, text);
        EXPECT_EQ(out, alone.text) << charset << ": " << text << " after " << texts[first];
        EXPECT_EQ(lacking, alone.lacking) << charset << ": " << text << " after " << texts[first];
      }
    }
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
