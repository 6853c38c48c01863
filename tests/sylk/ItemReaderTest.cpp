#include "sylk/ItemReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "base/Failure.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;
using testing::writeFile;

struct ItemCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
  bool endAfter;     // peekAtEnd() after the items
  bool failsAfter;   // the next read fails
};

// The next item as a string of its own, which later reads leave as it is.
std::string readItem(ItemReader& reader) { return std::string(reader.nextItem()); }

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const ItemCase& c, std::ostream* out) { *out << c.name; }

class ItemReading : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemReading, ReturnsTheItems) {
  const ItemCase& c = GetParam();
  TempDirectory directory;
  writeFile("input.slk", c.bytes);
  ItemReader reader("input.slk");
  for (const std::string& expected : c.items) EXPECT_EQ(readItem(reader), expected);
  EXPECT_EQ(reader.peekAtEnd(), c.endAfter);
  if (c.failsAfter) {
    EXPECT_THROW(readItem(reader), Failure);
  }
}

// The shortcut that reads most items in the buffer at once gives what the general rules
// alone give.
TEST_P(ItemReading, TheGeneralRulesAloneReturnTheSameItems) {
  const ItemCase& c = GetParam();
  TempDirectory directory;
  writeFile("input.slk", c.bytes);
  ItemReader reader("input.slk");
  for (const std::string& expected : c.items) EXPECT_EQ(reader.nextItemByteByByte(false), expected);
  EXPECT_EQ(reader.peekAtEnd(), c.endAfter);
  if (c.failsAfter) {
    EXPECT_THROW(reader.nextItemByteByByte(false), Failure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, ItemReading,
    ::testing::Values(
        ItemCase{"macLineEnds", "ID;PWXL\rB;Y3;X2\rC;Y1;X1;K\"Name, first\"\rE\r",
                 {"ID;PWXL", "B;Y3;X2", "C;Y1;X1;K\"Name", "first\"", "E"}, true, true},
        ItemCase{"pcLineEnds", "ID;P\r\nB;Y3;X2\r\nC;Y1;X1;K\"a  ,   b\"\r\nE\r\n",
                 {"ID;P", "B;Y3;X2", "C;Y1;X1;K\"a", "b\"", "E"}, true, true},
        ItemCase{"lineFeedsAloneEndLinesWithoutACr", "line1\nline2\nline3\n",
                 {"line1", "line2", "line3"}, true, true},
        ItemCase{"lineFeedsAloneRunTogetherAfterACr", "line1\nline2\rline3\n",
                 {"line1line2", "line3"}, true, true},
        ItemCase{"lineFeedCrPairSwallowed", "p\n\rq\r\nr", {"pq", "r"}, true, true},
        ItemCase{"quotedItem", "  \"quoted, text\"  ,next\rlast", {"quoted, text", "next", "last"},
                 true, true},
        ItemCase{"endOfDataByte", "abc,\rdef\x1arest", {"abc", "", "def"}, true, true},
        ItemCase{"trailingSpacesOnly", "x\r\n   ", {"x"}, false, true},
        ItemCase{"noLineEnd", "E", {"E"}, true, true},
        ItemCase{"emptyFile", "", {}, true, true},
        ItemCase{"nulBytesDropped", std::string("a\0b,\"c\0d\"", 9), {"ab", "cd"}, true, true},
        ItemCase{"tabThenQuote", "\t\"ab\"cd\r", {"ab"}, true, true},
        ItemCase{"trailingTabsStay", "\t a\t  \r", {"a\t"}, true, true},
        ItemCase{"quoteInsideUnquoted", "ab\"c\r", {"ab\"c"}, true, true},
        ItemCase{"unclosedQuote", "\"abc", {"abc"}, true, true},
        ItemCase{"quotedThenOtherByte", "\"ab\"cd\r", {"ab", "cd"}, true, true},
        ItemCase{"quotedThenCrLf", "\"ab\"\r\nc", {"ab", "c"}, true, true},
        ItemCase{"emptyLines", "\r\r\n", {"", ""}, true, true},
        ItemCase{"crThenEndOfData", "ab\r\x1a" "cd\r", {"ab"}, true, true},
        ItemCase{"blanksBeforeAComma", "ab  ,cd \r\n", {"ab", "cd"}, true, true},
        ItemCase{"commaFirst", ",x\r", {"", "x"}, true, true},
        ItemCase{"crThenOtherByte", "ab\rcd\r\n", {"ab", "cd"}, true, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A file whose first 64 KiB hold LF bytes but no CR is read with LF as its line end: the
// rules of CR hold for LF, and nothing is dropped or swallowed after an LF. A CR (past the
// first 64 KiB) is then an ordinary byte.
INSTANTIATE_TEST_SUITE_P(
    LineFeedFiles, ItemReading,
    ::testing::Values(
        ItemCase{"boundsAndCells", "ID;P\nB;Y3;X2\nC;Y1;X1;K\"a  ,   b\"\nE\n",
                 {"ID;P", "B;Y3;X2", "C;Y1;X1;K\"a", "b\"", "E"}, true, true},
        ItemCase{"emptyLinesAreEmptyItems", "a\n\n\nb", {"a", "", "", "b"}, true, true},
        ItemCase{"quotedKeepsItsLineFeeds", "\"a\nb\"\nc\n", {"a\nb", "c"}, true, true},
        ItemCase{"quotedThenBlanks", "\"ab\"  \ncd", {"ab", "cd"}, true, true},
        ItemCase{"tabThenQuote", "\t\"ab\"cd\nz", {"ab", "z"}, true, true},
        ItemCase{"aCrAfterTheEndOfDataDoesNotCount", "a\nb\x1a\r\n", {"a", "b"}, true, true},
        ItemCase{"trailingBlanksFail", "x\n   ", {"x"}, false, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// Only the first 64 KiB choose: a CR past them is kept, one inside them makes CR the line
// end. The lines before it end in a comma, so that either way they are short items.
TEST(ItemReader, TheFirst64KiBChooseTheLineEnd) {
  constexpr std::size_t kChosenBy = 64 * 1024;
  for (std::size_t crAt : {kChosenBy, kChosenBy - 1}) {
    TempDirectory directory;
    std::string bytes;
    while (bytes.size() + 1000 <= crAt) bytes += std::string(998, 'f') + ",\n";
    std::string lastLine(crAt - bytes.size(), 'x');
    bytes += lastLine + "\ry\nz";
    writeFile("edge.slk", bytes);
    ItemReader reader("edge.slk");
    std::vector<std::string> items;
    while (!reader.peekAtEnd()) items.push_back(readItem(reader));
    ASSERT_GE(items.size(), 2u);
    std::vector<std::string> last(items.end() - 2, items.end());
    if (crAt == kChosenBy) {
      EXPECT_TRUE(reader.readsLineFeedLineEnds());
      EXPECT_EQ(last, (std::vector<std::string>{lastLine + "\ry", "z"}));
    } else {
      EXPECT_FALSE(reader.readsLineFeedLineEnds());
      EXPECT_EQ(last, (std::vector<std::string>{lastLine, "yz"}));
    }
  }
}

TEST(ItemReader, TellsWhichLineEndItReads) {
  struct Case {
    std::string bytes;
    bool lineFeeds;
  };
  for (const Case& c : {Case{"a\nb\n", true}, Case{"a\r\nb\r\n", false}, Case{"a\rb", false},
                        Case{"a,b", false}, Case{"a\nb\rc", false}, Case{"a\x1a\n", false}}) {
    TempDirectory directory;
    writeFile("ends.slk", c.bytes);
    ItemReader reader("ends.slk");
    reader.nextItem();
    EXPECT_EQ(reader.readsLineFeedLineEnds(), c.lineFeeds) << "'" << c.bytes << "'";
  }
}

// Line 1 is skipped whole: its commas and quotes split nothing, and the next item is the
// first of line 2. An LF and a CR right after it end no line, as in an item.
TEST(ItemReader, SkipsALineWhateverItHolds) {
  struct Case {
    std::string bytes;
    std::string next;
  };
  for (const Case& c : {Case{"ID;PAcme, Inc.;N;E\r\nB;Y3;X2\r\n", "B;Y3;X2"},
                        Case{"\"a,b\rc\"\r", "c\""}, Case{"ID\n\rX\rB\r", "B"},
                        Case{"\rB\r", "B"}, Case{"ID;P, x\nB;Y1;X1\n", "B;Y1;X1"},
                        Case{"ID, \"\x1a\rB", ""}}) {
    TempDirectory directory;
    writeFile("id.slk", c.bytes);
    ItemReader reader("id.slk");
    reader.skipLine();
    if (c.next.empty()) {
      EXPECT_TRUE(reader.peekAtEnd()) << "'" << c.bytes << "'";
    } else {
      EXPECT_EQ(readItem(reader), c.next) << "'" << c.bytes << "'";
    }
  }
}

TEST(ItemReader, SkippingALineFailsAtTheEndAndPastOneMebibyte) {
  TempDirectory directory;
  for (const std::string& bytes : {std::string(), std::string("   "),
                                   std::string(1024 * 1024 + 2, 'i') + "\rB;Y1;X1\r"}) {
    writeFile("id.slk", bytes);
    ItemReader reader("id.slk");
    EXPECT_THROW(reader.skipLine(), Failure) << bytes.size();
  }
  writeFile("id.slk", std::string(1000 * 1000, 'i') + ",\"\rB;Y1;X1\r");
  ItemReader reader("id.slk");
  reader.skipLine();
  EXPECT_EQ(readItem(reader), "B;Y1;X1");
}

// An item may span 1 MiB of the file, the byte that ends it among them: here "a", NUL
// bytes, which are dropped but counted, and its comma. One byte more fails.
TEST(ItemReader, AnItemMaySpanOneMebibyteAndNoMore) {
  constexpr std::size_t kMost = 1024 * 1024;
  TempDirectory directory;
  for (std::size_t span : {kMost, kMost + 1}) {
    writeFile("span.slk", "a" + std::string(span - 2, '\0') + ",b\r");
    ItemReader reader("span.slk");
    if (span == kMost) {
      EXPECT_EQ(readItem(reader), "a");
      EXPECT_EQ(readItem(reader), "b");
      continue;
    }
    try {
      readItem(reader);
      ADD_FAILURE() << "an item of " << span << " bytes was taken";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), "an item of 'span.slk' spans more than 1 MiB of the file");
    }
  }
}

TEST(ItemReader, ReadsItemsAcrossBufferBoundaries) {
  TempDirectory directory;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "C;X" + std::to_string(i) + ";K\"value " + std::to_string(i) + "\"\r\n";
  writeFile("big.slk", bytes);
  ItemReader reader("big.slk");
  for (int i = 0; i < 20000; ++i) {
    ASSERT_EQ(readItem(reader), "C;X" + std::to_string(i) + ";K\"value " + std::to_string(i) + "\"");
  }
  EXPECT_TRUE(reader.peekAtEnd());
}

// An item's view points into the read buffer; it must survive the refill that peekAtEnd may
// make, wherever the buffer's edge falls: inside the item, right after it, inside its line
// end or in the blanks after a closing quote.
TEST(ItemReader, AViewOutlastsTheRefillOfPeekAtEnd) {
  constexpr std::size_t kBuffer = 64 * 1024;
  for (std::size_t shift = 0; shift < 40; ++shift) {
    TempDirectory directory;
    std::vector<std::string> fillers;
    for (std::size_t left = kBuffer - 20 + shift; left > 0;) {
      std::size_t line = left < 24 ? left : 12;
      fillers.push_back(std::string(line - 2, 'f'));
      left -= line;
    }
    std::string bytes;
    for (const std::string& filler : fillers) bytes += filler + "\r\n";
    bytes += "C;X1;K\"v\"\r\n\"quoted, q\"" + std::string(2 * kBuffer + 7, ' ') + "\rlast";
    writeFile("edge.slk", bytes);
    ItemReader reader("edge.slk");
    for (const std::string& filler : fillers) ASSERT_EQ(reader.nextItem(), filler);
    std::string_view cell = reader.nextItem();
    EXPECT_FALSE(reader.peekAtEnd());
    EXPECT_EQ(cell, "C;X1;K\"v\"") << shift;
    std::string_view quoted = reader.nextItem();
    EXPECT_FALSE(reader.peekAtEnd());
    EXPECT_EQ(quoted, "quoted, q") << shift;
    EXPECT_EQ(reader.nextPlainItem(), "last");
    EXPECT_TRUE(reader.peekAtEnd());
  }
}

// Joining in the buffer gives what joining a copy with ", " and the next plain item gives,
// and leaves the reader where that read leaves it; it joins only where the bytes leave room.
TEST(ItemReader, AJoinInTheBufferIsTheJoinOfTheItems) {
  struct Case {
    std::string bytes;
    bool inBuffer;
  };
  for (const Case& c : {Case{"a, b\r\nz\r", true}, Case{"a, \"b\"\rz", true},
                        Case{"a, b  ,z", true}, Case{"a, b, c\rz", true}, Case{"a,  b\rz", true},
                        Case{"a ,b\rz", true}, Case{"a,   ,b\rz", true}, Case{"a,b\rz", false},
                        Case{"\"q\", b\rz", true}, Case{"a,b  c\rz", false},
                        Case{"a, b", false}, Case{"a, b\x1arest", false}, Case{"a, b\n c\rz", false},
                        Case{"a, \tb\rz", false}, Case{"a\r b\rz", false},
                        Case{std::string("a, b\0c\rz", 9), false}}) {
    TempDirectory directory;
    writeFile("join.slk", c.bytes);
    ItemReader joining("join.slk");
    ItemReader copying("join.slk");
    std::string_view first = joining.nextItem();
    std::string expected(copying.nextItem());
    std::string shown = "'" + c.bytes + "'";
    if (copying.peekAtEnd()) {
      EXPECT_FALSE(joining.joinNextPlainItem(first)) << shown;
      continue;
    }
    expected += ", ";
    expected += copying.nextPlainItem();
    std::optional<std::string_view> joined = joining.joinNextPlainItem(first);
    EXPECT_EQ(joined.has_value(), c.inBuffer) << shown;
    std::string got = joined ? std::string(*joined) : std::string(first) + ", " + std::string(joining.nextPlainItem());
    EXPECT_EQ(got, expected) << shown;
    EXPECT_EQ(joining.lastEnding(), copying.lastEnding()) << shown;
    while (!copying.peekAtEnd()) {
      ASSERT_FALSE(joining.peekAtEnd()) << shown;
      EXPECT_EQ(readItem(joining), readItem(copying)) << shown;
    }
    EXPECT_TRUE(joining.peekAtEnd()) << shown;
  }
}

// Wherever the buffer's edge falls near the comma, a join is the join of the items.
TEST(ItemReader, AJoinNearTheBufferEdgeIsTheJoinOfTheItems) {
  constexpr std::size_t kBuffer = 64 * 1024;
  for (std::size_t shift = 0; shift < 12; ++shift) {
    TempDirectory directory;
    std::string bytes;
    std::size_t lines = 0;
    for (; bytes.size() + 12 <= kBuffer - 8 + shift; ++lines) bytes += "fffffffffff\r";
    bytes += std::string(kBuffer - 8 + shift - bytes.size(), 'g') + "\rC;X1;K\"ab, cd, e\"\rz";
    writeFile("edge.slk", bytes);
    ItemReader reader("edge.slk");
    for (std::size_t line = 0; line <= lines; ++line) reader.nextItem();
    std::string_view item = reader.nextItem();
    std::string joined(item);
    while (reader.lastEnding() == ItemReader::Ending::Comma) {
      ASSERT_FALSE(reader.peekAtEnd());
      if (std::optional<std::string_view> whole = reader.joinNextPlainItem(item)) {
        item = *whole;
        joined = std::string(item);
      } else {
        joined += ", ";
        joined += reader.nextPlainItem();
        item = {};
      }
    }
    EXPECT_EQ(joined, "C;X1;K\"ab, cd, e\"") << shift;
    EXPECT_EQ(readItem(reader), "z") << shift;
  }
}

// An item is said to hold glyphs only where none of its bytes is below 20h, and never
// where that is not known.
TEST(ItemReader, TellsWhetherAnItemHoldsGlyphsOnly) {
  struct Case {
    std::string bytes;
    bool glyphsOnly;
  };
  for (const Case& c : {Case{"ab cd,z", true}, Case{"  ab\r\nz", true}, Case{"a\tb,z", false},
                        Case{"a\x01" "b\rz", false}, Case{"a\nb\rz", false},
                        Case{"\"quoted\",z", false}, Case{std::string("a\0b,z", 5), false}}) {
    TempDirectory directory;
    writeFile("glyphs.slk", "first\r" + c.bytes);  // the second item lies in the buffer read
    ItemReader reader("glyphs.slk");
    reader.nextItem();
    reader.nextItem();
    EXPECT_EQ(reader.itemHoldsGlyphsOnly(), c.glyphsOnly) << "'" << c.bytes << "'";
  }
}

TEST(ItemReader, AnItemOver32767BytesFails) {
  TempDirectory directory;
  writeFile("long.slk", std::string(32767, 'a') + "\r" + std::string(32768, 'b') + "\r");
  ItemReader reader("long.slk");
  EXPECT_EQ(readItem(reader).size(), 32767u);
  EXPECT_THROW(readItem(reader), Failure);
}

TEST(ItemReader, OpeningFails) {
  TempDirectory directory;
  std::filesystem::create_directory("folder");
  writeFile("a*.slk", "x");
  for (const char* path : {"", "missing.slk", "nodir/x.slk", "folder", "a*.slk", "a?.slk"}) {
    EXPECT_THROW(ItemReader{path}, Failure) << path;
  }
}

}  // namespace
}  // namespace sylk2tav
