#include "console/HostText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

struct ToCp437Case {
  const char* name;
  const char* charset;
  std::string host;
  std::string cp437;
  int lacking;
};

void PrintTo(const ToCp437Case& c, std::ostream* out) { *out << c.name; }

bool knowsCharset(const char* charset) {
  try {
    HostText known(charset);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

class HostToCp437 : public ::testing::TestWithParam<ToCp437Case> {};

TEST_P(HostToCp437, TurnsEachCharacterAsATypedOne) {
  const ToCp437Case& c = GetParam();
  // Windows' converters know fewer names than iconv; UTF-8, its command line's, they know.
  if (std::string(c.charset) != "UTF-8" && !knowsCharset(c.charset)) GTEST_SKIP() << c.charset;
  HostText host(c.charset);
  std::string out = "kept:";
  EXPECT_EQ(host.toCp437(c.host, out), c.lacking);
  EXPECT_EQ(out, "kept:" + c.cp437);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostToCp437,
    ::testing::Values(
        ToCp437Case{"ascii", "UTF-8", "Zip code", "Zip code", 0},
        ToCp437Case{"accents", "UTF-8", "Gr\u00f6\u00dfe caf\u00e9", "Gr\x94\xe1" "e caf\x82", 0},
        ToCp437Case{"boxAndGreek", "UTF-8", "\u2502\u03c0", "\xb3\xe3", 0},
        ToCp437Case{"lacking", "UTF-8", "a\u2014b\u20ac", "a?b?", 2},
        ToCp437Case{"controlsStay", "UTF-8", std::string("a\tb\x7f", 4), std::string("a\tb\x7f", 4),
                    0},
        ToCp437Case{"invalidByte", "UTF-8", "a\xff" "b", "a?b", 1},
        ToCp437Case{"cutSequence", "UTF-8", "ab\xc3", "ab?", 1},
        ToCp437Case{"latin1", "ISO-8859-1", "Gr\xf6\xdf" "e", "Gr\x94\xe1" "e", 0},
        // Converters that compose hold the last letter back for a combining mark to come.
        ToCp437Case{"composedLastLetter", "TCVN5712-1", "Name", "Name", 0},
        ToCp437Case{"heldBeforeAnUnreadableByte", "CP1258", "Name\x81x", "Name?x", 1},
        ToCp437Case{"long", "UTF-8", std::string(300, 'x') + "\u00e9", std::string(300, 'x') + "\x82",
                    0}));

TEST(HostText, ShowsCodePage437InTheHostsCharset) {
  HostText utf8("UTF-8");
  EXPECT_EQ(utf8.fromCp437("Gr\x94\xe1" "e"), "Gr\u00f6\u00dfe");
  EXPECT_EQ(utf8.fromCp437(std::string("a\x01\0", 3)), std::string("a\x01\0", 3));
  if (!knowsCharset("ISO-8859-1")) return;
  HostText latin1("ISO-8859-1");
  EXPECT_EQ(latin1.fromCp437("\x94\xb3"), "\xf6?");  // no box drawing in Latin-1
}

// A run given only such text sets no locale, so every locale's charset must turn it as it is
// both ways: glibc's locales' charsets, and those a locale can be built on by hand.
TEST(HostText, TextThatNeedsNoCharsetReadsAlikeInEveryLocalesCharset) {
  const char* charsets[] = {
      "UTF-8",     "ANSI_X3.4-1968", "ISO-8859-1",  "ISO-8859-2",  "ISO-8859-5",  "ISO-8859-7",
      "ISO-8859-8", "ISO-8859-9",    "ISO-8859-15", "KOI8-R",      "KOI8-U",      "KOI8-T",
      "CP1251",    "CP1255",         "CP1258",      "PT154",       "RK1048",      "ARMSCII-8",
      "GEORGIAN-PS", "TIS-620",      "EUC-JP",      "EUC-KR",      "EUC-TW",      "GB2312",
      "GBK",       "GB18030",        "BIG5",        "BIG5-HKSCS",  "SHIFT_JIS",   "SHIFT_JISX0213",
      "TCVN5712-1", "VISCII"};
  std::vector<std::string> texts = {"Zip code, No. 1 (of 2): 50% [a-z] {x|y} @'\"#$&*+/<=>?^_`"};
  for (int byte = 0; byte < 256; ++byte) {
    texts.push_back(std::string(1, static_cast<char>(byte)));
    texts.push_back("a" + std::string(1, static_cast<char>(byte)) + "e");
  }
  EXPECT_TRUE(HostText::readsAlikeInEveryLocale(texts[0]));
  for (const char* charset : charsets) {
    if (!knowsCharset(charset)) continue;
    HostText host(charset);
    for (const std::string& text : texts) {
      if (!HostText::readsAlikeInEveryLocale(text)) continue;
      std::string cp437;
      EXPECT_EQ(host.toCp437(text, cp437), 0) << charset << ": " << text;
      EXPECT_EQ(cp437, text) << charset;
      EXPECT_EQ(host.fromCp437(text), text) << charset;
    }
  }
}

#ifndef _WIN32
// The locales' own charsets are read and written without the system's converter, and must
// give what it gives: the converter is reached here under another of its names. (Windows'
// converters take another view of broken UTF-8, which its command line never gives.)
struct Turned {
  std::string cp437;
  int lacking;
  bool operator==(const Turned&) const = default;
};

Turned turned(HostText& host, const std::string& text) {
  Turned result;
  result.lacking = host.toCp437(text, result.cp437);
  return result;
}

void expectTheSameAsTheConverter(const char* charset, const char* alias,
                                 const std::vector<std::string>& texts) {
  if (!knowsCharset(alias)) GTEST_SKIP() << alias;
  HostText own(charset), system(alias);
  int differing = 0;
  for (const std::string& text : texts) {
    Turned expected = turned(system, text), got = turned(own, text);
    if (got == expected) continue;
    if (++differing > 5) break;
    std::string hex;
    for (char byte : text) hex += " " + std::to_string(static_cast<unsigned char>(byte));
    ADD_FAILURE() << charset << " reads" << hex << " as '" << got.cp437 << "' (" << got.lacking
                  << " lacking), the converter as '" << expected.cp437 << "' ("
                  << expected.lacking << ")";
  }
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(own.fromCp437(all), system.fromCp437(all));
}

// Every lead byte with every byte after it; the longer forms at each edge of their
// continuation bytes, of the overlong, surrogate and beyond-10FFFFh ranges, and cut short;
// each alone, between letters and twice over.
std::vector<std::string> utf8Sequences() {
  std::vector<std::string> sequences;
  for (int lead = 0; lead < 256; ++lead) {
    sequences.push_back(std::string(1, static_cast<char>(lead)));
    for (int next = 0; next < 256; ++next) {
      sequences.push_back({static_cast<char>(lead), static_cast<char>(next)});
    }
  }
  const int edges[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (int lead = 0xC0; lead < 256; ++lead) {
    for (int second : edges) {
      for (int third : edges) {
        std::string three{static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)};
        sequences.push_back(three);
        for (int fourth : edges) sequences.push_back(three + static_cast<char>(fourth));
      }
    }
  }
  std::size_t count = sequences.size();
  for (std::size_t at = 0; at < count; ++at) {
    sequences.push_back("a" + sequences[at] + "b");
    sequences.push_back(sequences[at] + sequences[at]);
  }
  for (std::string text : {"\u00e9", "\u2502", "\U0001F600", "\u20ac", "\uFFFD", "\uFFFF"}) {
    sequences.push_back(text);
  }
  sequences.push_back(std::string(300, 'x') + "\xe2\x82" + std::string(70, '\xc3'));
  return sequences;
}

TEST(HostText, ReadsAndWritesUtf8AsTheSystemsConverterDoes) {
  expectTheSameAsTheConverter("UTF-8", "UTF8", utf8Sequences());
}

TEST(HostText, ReadsAndWritesAsciiAsTheSystemsConverterDoes) {
  std::vector<std::string> texts;
  for (int byte = 0; byte < 256; ++byte) {
    texts.push_back(std::string(1, static_cast<char>(byte)));
    texts.push_back("a" + std::string(2, static_cast<char>(byte)) + "b");
  }
  expectTheSameAsTheConverter("ANSI_X3.4-1968", "US-ASCII", texts);
}
#endif

TEST(HostText, RefusesACharsetTheSystemLacks) {
  EXPECT_THROW(HostText("NO-SUCH-CHARSET"), Failure);
}

}  // namespace
}  // namespace sylk2tav
