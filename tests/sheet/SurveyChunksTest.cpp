#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetSurvey.h"
#include "sheet/SurveyChunks.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;
using testing::writeFile;

// A survey, or the failure that ended it.
struct Outcome {
  bool failed = false;
  std::string failure;
  SpreadsheetSurvey survey;
};

Outcome surveyOf(const SpreadsheetFile& file, const std::vector<bool>& chosen, bool guessCharset,
                 std::uint64_t chunkBytes, unsigned threads) {
  Outcome outcome;
  try {
    outcome.survey = surveySpreadsheetForTests(file, chosen, guessCharset, chunkBytes, threads);
  } catch (const Failure& failure) {
    outcome.failed = true;
    outcome.failure = failure.what();
  }
  return outcome;
}

// Every field of two surveys, or the two failures, alike; `where` names the chunks.
void expectSame(const Outcome& pass, const Outcome& chunked, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_EQ(pass.failed, chunked.failed) << pass.failure << chunked.failure;
  if (pass.failed) {
    EXPECT_EQ(pass.failure, chunked.failure);
    return;
  }
  const SpreadsheetSurvey& a = pass.survey;
  const SpreadsheetSurvey& b = chunked.survey;
  EXPECT_EQ(a.lastColumn, b.lastColumn);
  EXPECT_EQ(a.lastRow, b.lastRow);
  EXPECT_EQ(a.lag, b.lag);
  ASSERT_EQ(a.formatsApart.size(), b.formatsApart.size());
  for (std::size_t at = 0; at < a.formatsApart.size(); ++at) {
    EXPECT_EQ(a.formatsApart[at].row, b.formatsApart[at].row);
    EXPECT_EQ(a.formatsApart[at].column, b.formatsApart[at].column);
    EXPECT_EQ(a.formatsApart[at].format, b.formatsApart[at].format);
  }
  EXPECT_TRUE(a.formats == b.formats);
  EXPECT_EQ(a.unknownRecords, b.unknownRecords);
  EXPECT_EQ(a.firstUnknownLine, b.firstUnknownLine);
  EXPECT_EQ(a.charset, b.charset);
}

// The chunk sizes that cut `bytes` everywhere a cut can matter: every size up to 300 bytes
// (so that the first chunk ends at every offset, and small chunks end at each record), then
// sizes that put the first cut a few bytes around each line end.
std::set<std::uint64_t> cuttingSizes(const std::string& bytes) {
  std::set<std::uint64_t> sizes;
  for (std::uint64_t size = 1; size <= std::min<std::uint64_t>(bytes.size(), 300); ++size) {
    sizes.insert(size);
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\r' && bytes[at] != '\n') continue;
    for (std::size_t near = at >= 3 ? at - 3 : 1; near <= at + 3 && near < bytes.size(); ++near) {
      sizes.insert(near);
    }
  }
  return sizes;
}

// Surveys `bytes` in one pass and in chunks of each of `sizes`, with every column chosen
// and the charset guessed, and with some columns chosen and the charset named, and expects
// the same each time.
void expectChunksAsOnePass(const std::string& bytes, const std::set<std::uint64_t>& sizes,
                           unsigned threads = 3) {
  TempDirectory directory;
  writeFile("sheet.slk", bytes);
  SpreadsheetFile file("sheet.slk");
  const std::vector<bool> everyColumn, someColumns = {false, false, true, false, true};
  for (bool guessCharset : {true, false}) {
    const std::vector<bool>& chosen = guessCharset ? everyColumn : someColumns;
    const Outcome pass = surveyOf(file, chosen, guessCharset, 0, 1);
    for (std::uint64_t size : sizes) {
      expectSame(pass, surveyOf(file, chosen, guessCharset, size, threads),
                 "chunks of " + std::to_string(size) + " bytes" +
                     (guessCharset ? ", every column, the charset guessed" : ", columns 2 and 4"));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

struct Fixture {
  const char* name;
  std::string bytes;
};

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int time = 0; time < times; ++time) out += text;
  return out;
}

// The shapes whose cuts a chunked reading must survive, each small enough to be cut at every
// offset.
std::vector<Fixture> fixtures() {
  const std::string longValue(32768, 'v');
  return {
      {"Excel's shape, CR LF",
       "ID;PWXL;N;E\r\nP;PGeneral\r\nP;P0.00\r\nP;EArial;M200\r\nF;P0;DG0G10;M255\r\n"
       "F;P1;FF2G;C3\r\nB;Y3;X4;D0 0 2 3\r\nC;Y1;X1;K\"Name\"\r\nC;X2;K\"A;;B\"\r\nC;X3;K1.5\r\n"
       "C;Y2;X1;K\"x;;;;y\"\r\nC;X2;K2\r\nC;X4;K3;ER[-1]C\r\nC;Y3;X1;K\"last\"\r\nE\r\n"},
      {"LF, CR and CR LF mixed, no last line end",
       "ID;P\nC;Y1;X1;K1\rC;X2;K2\r\nC;Y2;X3;K3\n\r\nC;Y4;X1;K4\r\rC;X5;K\"end\""},
      {"CR LF lines, then an unknown record and a refusal",
       "ID;P\r\nC;Y1;X1;K1\r\nC;X2;K2\r\nQQ\r\n\r\nC;Y2;X1;K3\r\nC;Y0;X1;K4\r\n"},
      {"a file that ends in CR", "C;Y1;X1;K1\r\nC;Y2;X2;K2\r"},
      {"';;' and ESC at every place",
       "C;Y1;X1;K\";;\"\nC;X2;K\"a;;\"\nC;X3;K\";;b\"\nC;Y2;X1;K\"\x1bN\xe9\"\n"
       "C;X2;K\"\x1b\"\nC;X3;K\"tail\x1b\"\nC;Y3;X1;K\";;;;;;\"\n"},
      {"UTF-8 in late records",
       "ID;P\nC;Y1;X1;K\"plain\"\nC;Y2;X1;K\"caf\xc3\xa9\"\nC;Y3;X1;K\"\xe2\x82\xac\"\nE\n"},
      {"UTF-8, then a byte that is not",
       "C;Y1;X1;K\"caf\xc3\xa9\"\nC;Y2;X1;K\"plain\"\nC;Y3;X1;K\"\xe9t\xe9\"\n"},
      {"no Y before the chunks start",
       "ID;P\nP;P0.0\nC;X1;K1\nC;X2;K2\nC;X3;K3\nC;X4;K\"four\"\nC;K5\nF;P0;FG0G;X2\n"
       "C;X5;K6\nC;Y3;K7\nC;X6;K8\nC;Y2;X1;K9\n"},
      {"an E record early, refusals after it",
       "ID;P\nC;Y1;X1;K1\nC;Y2;X2;K2\nE\nC;Y0;X1;K3\nC;Y9;X99999;K4\nP;P0\nQQ\n"},
      {"a row out of range, then a column",
       "C;Y1;X1;K1\nC;Y2;X1;K2\nC;Y3;X1;K3\nC;Y0;X1;K4\nC;Y5;X20000;K5\n"},
      {"a column out of range in a plain cell, then a row",
       "C;Y1;X1;K1\nC;Y2;X2;K2\nC;X16385;K3\nC;Y16777216;X1;K4\n"},
      {"a row beyond the last in a record without a value",
       "C;Y1;X1;K1\nC;Y2;X1;K2\nC;Y16777216;X1\nC;Y3;X1;K3\n"},
      {"a value too long, after an early refusal",
       "C;Y1;X1;K1\nC;Y1;X0;K2\nC;Y3;X1;K" + longValue + "\nC;Y4;X1;K4\n"},
      {"a value too long, then a refusal",
       "C;Y1;X1;K1\nC;Y2;X1;K\"" + longValue + "\"\nC;Y0;X1;K3\n"},
      {"a value that is long but not too long",
       "C;Y1;X1;K1\nC;Y2;X1;K\"" + std::string(32767, 'q') + "\"\nC;Y3;X2;K3\n"},
      {"a picture too long in a late record",
       "C;Y1;X1;K1\nC;Y2;X1;K2\nC;Y3;X2;K3\nP;P" + longValue + "\nC;Y4;X1;K4\n"},
      {"pictures and formats in every chunk",
       "ID;P\nP;P0.00\nF;P1;FF2G;C2\nC;Y1;X1;K1\nP;P0.0\nF;P1;FG0G;X1;Y1\nC;Y2;X2;K2\n"
       "F;P2;FF2G;C2\nP;P#,##0\nF;P2;FG;R3\nF;P0;D;X1\nF;P9;DG0G\nF;P1;DG0G8\nC;Y3;X3;K3\n"
       "P;PGeneral\nF;P3;FG0G;R2\nF;P0;FG0G;R2\nF;P3;FG;C4\nP;P0.00\nC;Y4;X4;K4\n"
       "F;P4;FG0G;X4;Y4\n"},
      {"cells' formats after their rows, held apart and replaced",
       "P;P0.0\nP;P0.00\nC;Y1;X1;K1\nC;Y2;X1;K2\nC;Y3;X1;K3\nC;Y4;X1;K4\nC;Y5;X1;K5\n"
       "F;P0;FG0G;Y1;X1\nF;P1;FG0G;Y2;X1\nC;Y6;X1;K6\nF;P1;FG0G;Y1;X1\nF;P0;FG0G;Y6;X1\n"
       "F;P1;FG0G;Y7;X1\nC;Y7;X1;K7\nF;P0;FG0G;X1;Y7\nF;P1;FG0G;Y1;X1\nF;P5;FG0G;Y2;X1\n"},
      {"a format held apart, then its cell's again after a cell of its row",
       "P;P0.0\nP;P0.00\nC;Y1;X1;K1\nC;Y5;X1;K5\nF;P0;FG0G;Y1;X1\nC;Y1;X2;K2\n"
       "F;P1;FG0G;Y1;X1\nC;Y6;X1;K6\nF;P1;FG0G;Y2;X1\nC;Y2;X3;K2\nF;P0;FG0G;Y2;X1\n"},
      {"cells out of row order, with their formats",
       "P;P0.0\nF;P0;FG0G;Y9;X1\nC;Y9;X1;K9\nF;P0;FG0G;Y8;X1\nC;Y8;X1;K8\nC;Y3;X2;K3\n"
       "F;P0;FG0G;Y2;X2\nC;Y2;X2;K2\nF;P0;FG0G;Y9;X2\nC;Y9;X2;K9\nC;Y1;X1;ER1C1\n"
       "F;P0;FG0G;Y1;X1\nC;Y10;X1;K10\nC;Y4;X1;K4\nF;P0;FG0G;Y4;X1\n"},
      {"formats before any cell",
       "F;P0;FG0G;Y5;X1\nF;P0;FG0G;Y3;X1\nP;P0.0\n"
       "F;P0;FG0G;Y2;X1\nC;Y4;X1;K4\nC;Y5;X1;K5\nF;P0;FG0G;Y1;X1\n"},
      {"options and unknown records here and there",
       "ID;PA sheet of options and names\nC;Y1;X2;K0\nXX;1\nO;L;V4\nC;Y1;X1;K1\n"
       "W;N1;A1 1\nNN;Nname;ER1C1\nO;V0\nQ\nC;Y2;X1;K2\n"
       "O;L\nZZZ\nC;Y3;X1;K3\nO;V4;V0;V4\n;\nB;Y3;X1\n"},
      {"cells without values and with formulas alone",
       "C;Y5;X9\nC;Y1;X1;K1\nC;Y7;X2;ER1C1\nC;Y2;X3\nC;Y3;X1;K3\nC;X2;ER1C1;K\"v\"\n"},
      {"empty lines and lines of line ends", "\n\n\r\n\r\rC;Y1;X1;K1\n\n\r\n\nC;Y2;X2;K2\n\n\n"},
      {"a row format's picture given after it",
       "F;P0;FG0G;R1\nF;P1;FG0G;C1\nP;P0.0\nP;P0.00\nF;P1;FG0G;R2\nC;Y1;X1;K1\nF;P0;FG0G;C2\n"},
      {"plain cells in long runs", repeated("C;Y1;X1;K1000\nC;X2;K2000\nC;X3;K\"three\"\n", 3) +
                                       "C;Y2;X1;K1\n" + repeated("C;X1;K1\n", 20) +
                                       "C;Y1;X3;K\"back\"\n"},
  };
}

TEST(SurveyChunks, EachFixtureReadsAsInOnePass) {
  for (const Fixture& fixture : fixtures()) {
    SCOPED_TRACE(fixture.name);
    expectChunksAsOnePass(fixture.bytes, cuttingSizes(fixture.bytes));
    if (HasFailure()) return;
  }
}

// The fixtures read on one thread: the chunks are read one after another and put together
// as when read at once.
TEST(SurveyChunks, EachFixtureReadsAsInOnePassOnOneThread) {
  for (const Fixture& fixture : fixtures()) {
    SCOPED_TRACE(fixture.name);
    std::set<std::uint64_t> sizes;
    for (std::uint64_t size = 1; size < std::min<std::size_t>(fixture.bytes.size(), 300);
         size += 5) {
      sizes.insert(size);
    }
    expectChunksAsOnePass(fixture.bytes, sizes, 1);
    if (HasFailure()) return;
  }
}

// A file of random records of every kind, line ends and bytes.
std::string randomSheet(std::mt19937& random) {
  auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
  const char* const lineEnds[] = {"\n", "\r\n", "\r"};
  const char* const values[] = {
      "1",        "2.5",           "\"text\"", "\"a;;b\"", "\"\xc3\xa9t\xc3\xa9\"",
      "\"\xe9\"", "\"\x1bN\xe9\"", "\";;\"",   "-7",       "\"\""};
  std::string sheet = pick(2) == 0 ? "ID;P\n" : "";
  const int records = 10 + pick(50);
  int row = 1;
  for (int record = 0; record < records; ++record) {
    std::string text;
    const int kind = pick(100);
    row = std::max(1, row + (pick(4) == 0 ? -pick(4) : pick(2)));
    const std::string y = std::to_string(row), x = std::to_string(1 + pick(6));
    const std::string value = values[pick(10)];
    if (kind < 30) {
      text = "C;Y" + y + ";X" + x + ";K" + value;
    } else if (kind < 50) {
      text = "C;X" + x + ";K" + value;
    } else if (kind < 54) {
      text = "C;K" + value;
    } else if (kind < 58) {
      text = "C;Y" + y + ";X" + x + (pick(2) == 0 ? ";ER1C1" : "");
    } else if (kind < 70) {
      text = "F;P" + std::to_string(pick(4)) + ";FG0G;Y" + y + ";X" + x;
    } else if (kind < 73) {
      text = "F;P" + std::to_string(pick(4)) + ";FF2G;C" + x;
    } else if (kind < 76) {
      text = "F;P" + std::to_string(pick(4)) + ";FG;R" + y;
    } else if (kind < 78) {
      text = "F;P" + std::to_string(pick(4)) + ";DG0G8";
    } else if (kind < 84) {
      const char* const pictures[] = {"0.00", "General", "#,##0", "0.0", "EArial"};
      text = std::string("P;") + (pick(5) == 0 ? "" : "P") + pictures[pick(5)];
    } else if (kind < 86) {
      text = pick(2) == 0 ? "O;L;V4" : "O;V0";
    } else if (kind < 90) {
      text = pick(2) == 0 ? "QQ;X" : "W;N1";
    } else if (kind < 93) {
      text = "";
    } else if (kind < 94) {
      text = pick(3) == 0 ? "C;Y0;X1;K1" : "C;Y1;X16385;K1";  // refused
    } else if (kind < 95) {
      text = "E";
    } else {
      text = "C;Y" + y + ";X" + x + ";K\"" + std::string(static_cast<std::size_t>(pick(40)), 'w') +
             "\"";
    }
    sheet += text + lineEnds[pick(3)];
  }
  return sheet;
}

TEST(SurveyChunks, RandomFilesReadAsInOnePass) {
  std::mt19937 random(20270102);
  for (int file = 0; file < 100; ++file) {
    const std::string sheet = randomSheet(random);
    SCOPED_TRACE("random file " + std::to_string(file) + ":\n" + sheet);
    // Small chunks cut at most records, larger ones at random places.
    std::set<std::uint64_t> sizes;
    for (std::uint64_t size = 1; size <= 8; ++size) sizes.insert(size);
    while (sizes.size() < 24) sizes.insert(1 + random() % sheet.size());
    expectChunksAsOnePass(sheet, sizes);
    if (HasFailure()) return;
  }
}

// A line beyond the longest fails with its line however the chunks cut the lines around it,
// and a refusal before it comes first.
TEST(SurveyChunks, ALineTooLongFailsAtItsLine) {
  const std::string tooLong = "C;Y3;X1;K\"" + std::string(kMostLineBytes, 'l') + "\"\n";
  for (const std::string& bytes :
       {"C;Y1;X1;K1\nC;Y2;X1;K2\n" + tooLong + "C;Y4;X1;K4\n", "C;Y1;X1;K1\nC;Y0;X1;K2\n" + tooLong,
        "C;Y1;X1;K1\nE\n" + tooLong}) {
    TempDirectory directory;
    writeFile("sheet.slk", bytes);
    SpreadsheetFile file("sheet.slk");
    const Outcome pass = surveyOf(file, {}, true, 0, 1);
    for (std::uint64_t size : {1, 11, 22, 23, 24, 30, 1000, 1 << 19, (1 << 20) + 20}) {
      expectSame(pass, surveyOf(file, {}, true, static_cast<std::uint64_t>(size), 4),
                 "chunks of " + std::to_string(size) + " bytes");
    }
  }
}

// More cells' formats held apart than a chunk notes: the rest of the chunk is read in turn.
TEST(SurveyChunks, ChunksWithMoreFormatsThanTheyNoteReadAsInOnePass) {
  std::string sheet = "P;P0.0\n";
  for (int row = 1; row <= 3000; ++row) sheet += "C;Y" + std::to_string(row) + ";X1;K1\n";
  for (int row = 3000; row >= 1; --row) sheet += "F;P0;FG0G;Y" + std::to_string(row) + ";X1\n";
  for (int row = 1; row <= 3000; row += 7) sheet += "F;P1;FG0G;Y" + std::to_string(row) + ";X1\n";
  sheet += "P;P0.00\n";
  for (int row = 3000; row >= 1; row -= 3) sheet += "F;P1;FG0G;Y" + std::to_string(row) + ";X1\n";
  TempDirectory directory;
  writeFile("sheet.slk", sheet);
  SpreadsheetFile file("sheet.slk");
  const Outcome pass = surveyOf(file, {}, false, 0, 1);
  ASSERT_FALSE(pass.failed);
  EXPECT_EQ(pass.survey.formatsApart.size(), 2999u);
  for (std::uint64_t size : {1000, 4096, 9999, 20000, 65536}) {
    expectSame(pass, surveyOf(file, {}, false, size, 8), "chunks of " + std::to_string(size));
  }
}

// A file large enough to be read in chunks on its own: the survey is the one a single pass
// gives, with cells out of row order, formats held apart, pictures and unknown records in
// every part of it.
TEST(SurveyChunks, ALargeFileReadsAsInOnePass) {
  std::string sheet = "ID;P\r\nP;P0.0\r\n";
  std::mt19937 random(7);
  for (int row = 1; sheet.size() < kLeastChunkedBytes + 4096; ++row) {
    const std::string y = std::to_string(row);
    sheet += "C;Y" + y + ";X1;K\"r" + y + "\"\r\nC;X2;K" + y + ".5\r\nC;X3;K\"a;;b\"\r\n";
    if (row % 997 == 0) sheet += "P;P0.00\r\nQQ;" + y + "\r\nF;P1;FG0G;Y" + y + ";X2\r\n";
    if (row % 1499 == 0) {
      // A cell two rows back, and a format further back than any cell comes.
      const std::string back = std::to_string(row - 10 - static_cast<int>(random() % 50));
      sheet += "C;Y" + std::to_string(row - 2) + ";X4;K1\r\nF;P2;FG0G;Y" + back + ";X1\r\n";
    }
  }
  sheet += "E\r\n";
  TempDirectory directory;
  writeFile("sheet.slk", sheet);
  SpreadsheetFile file("sheet.slk");
  Outcome chunked;
  chunked.survey = surveySpreadsheet(file, {}, true);
  const Outcome pass = surveyOf(file, {}, true, 0, 1);
  EXPECT_GT(pass.survey.lag, 0);
  EXPECT_GT(pass.survey.unknownRecords, 1);
  EXPECT_FALSE(pass.survey.formatsApart.empty());
  expectSame(pass, chunked, "chunks as the file's size gives them");
  expectSame(pass, surveyOf(file, {}, true, 1 << 16, 8), "chunks of 64 KiB");
}

// Chunks start right after a line end, a CR LF whole.
TEST(SurveyChunks, ChunksStartAfterLineEnds) {
  struct Case {
    std::string bytes;
    std::uint64_t chunkBytes;
    std::vector<std::uint64_t> starts;
  };
  const Case cases[] = {
      {"ab\r\ncd\r\nef", 3, {0, 4, 8, 10}},  // the first cut between CR and LF
      {"ab\r\ncd\r\nef", 2, {0, 4, 8, 10}},  // a cut at the CR
      {"ab\r\ncd\r\nef", 4, {0, 4, 8, 10}},  // a cut right after the LF
      {"ab\rcd\nef\r", 1, {0, 3, 6, 9}},     // CR alone, and a CR that ends the file
      {"abcdefgh\nij", 2, {0, 9, 11}},       // one long line passes over several cuts
      {"abcdefgh", 3, {0, 8}},
      {"\r\n\r\n", 1, {0, 2, 4}},
      {"", 1, {0, 0}},
  };
  for (const Case& test : cases) {
    TempDirectory directory;
    writeFile("sheet.slk", test.bytes);
    SpreadsheetFile file("sheet.slk");
    EXPECT_EQ(chunkStarts(file, test.chunkBytes), test.starts) << test.chunkBytes;
  }
}

}  // namespace
}  // namespace sylk2tav
