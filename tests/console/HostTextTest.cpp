#include "console/HostText.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(HostText, RefusesACharsetTheSystemLacks) {
  EXPECT_THROW(HostText("NO-SUCH-CHARSET"), Failure);
}

}  // namespace
}  // namespace sylk2tav
