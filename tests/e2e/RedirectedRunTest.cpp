// The whole program with its answers on standard input and its output redirected.
#include <gtest/gtest.h>

#include <vector>

#include "support/Process.h"

namespace sylk2tav {
namespace {

using testing::hexBytes;
using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;

// Feeds typed answers to the program through standard input and checks the screen text, standard
// error, exit status and catalog files. An input is the path and a line feed, one key for the
// confirmation without a line end, then one line for each field name. The fixture gives each test
// its own temporary directory, and run() starts the program there without arguments. This closing
// text ends successful and failed conversions alike, so the exit status and standard error have to
// tell them apart; a declined or broken-off run ends differently.
const std::string kClosing = "\r\n\r\nThe entry numbers above have been converted.\r\n";

// The length test comes first because the subtraction is unsigned: a text shorter than the end
// would wrap to a huge position and make compare throw.
bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct RedirectedRun : ::testing::Test {
  TempDirectory directory;
  testing::ProcessResult run(const std::string& input) {
    return runSylk2tav(directory.path(), input);
  }
};

// No x.slk exists here, yet the status is 0 and standard error is empty: the source is not
// reported as missing before the user has confirmed.
TEST_F(RedirectedRun, DeclinedShowsTheStartTextsAndAborts) {
  auto result = run("x.slk\nn");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out.substr(0, 23), std::string(23, '\xb1'));
  EXPECT_NE(result.out.find("use this utility to convert it to the TAV format.\r\n"), std::string::npos);
  EXPECT_NE(result.out.find("converted (include the filebname extension): x.slk\r\n\r\n\r\n"
                            "Existing CONVERT catalog will be erased. OK to continue? (Y/N)? "
                            "\r\n\r\nConversion aborted.\r\n"),
            std::string::npos);
  EXPECT_TRUE(endsWith(result.out, "Conversion aborted.\r\n"));
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// Even after the user agrees to erase the catalog, a source that cannot be opened leaves the old
// CONVERT.DAT alone and creates no CONVERT.SET.
TEST_F(RedirectedRun, AMissingFileConfirmedEndsWithTheClosingMessage) {
  writeFile("CONVERT.DAT", "old data");
  auto result = run("x.slk\ny");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, std::string(79, ' ') + kClosing));
  EXPECT_EQ(result.err, "sylk2tav: cannot open 'x.slk': No such file or directory\n");
  EXPECT_EQ(readFile("CONVERT.DAT"), "old data");
  EXPECT_FALSE(std::filesystem::exists("CONVERT.SET"));
}

TEST_F(RedirectedRun, TheInputEndingBeforeTheKeyTakesTheFailurePath) {
  auto result = run("x.slk\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, "(Y/N)? " + kClosing));
  // Counting line feeds asks for exactly one line of error without fixing its wording.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
}

TEST_F(RedirectedRun, ABreakByteWhileThePathIsTypedEndsWithBreak) {
  // A hex escape takes in every hex digit that follows. Here the t ends it; a letter from a to f
  // after \x03 would become part of the byte.
  auto result = run("da\x03ta.slk\ny");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(endsWith(result.out, "extension): da*Break*")) << result.out;
  // The period matters: the prompt itself contains "converted (include", so only "converted."
  // singles out the closing message.
  EXPECT_EQ(result.out.find("converted."), std::string::npos);
}

// The names are asked for and the header is written before the first cell is needed, so a source
// that stops after its B line fails only then and leaves both files behind.
TEST_F(RedirectedRun, AFileThatEndsAfterItsBoundsWritesTheNamesAndTheHeader) {
  writeFile("data.slk", "ID;PWXL\r\nB;Y25;X3\r\n");
  auto result = run("data.slk\nyfirst\nsecond\nthird\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("There are       25 records.        There are  3 fields. \r\n"
                            "\r\nEnter the name of field number  1: first\r\n"
                            "Enter the name of field number  2: second\r\n"
                            "Enter the name of field number  3: third\r\n"
                            "\r\nSetting up data file.           \r\n"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(endsWith(result.out, kClosing));
  EXPECT_EQ(readFile("CONVERT.SET").size(), 336u);
  std::string dat = readFile("CONVERT.DAT");
  ASSERT_EQ(dat.size(), 54u);
  // The first four bytes hold the declared 25 as a Microsoft Binary Format single: exponent byte
  // 85 means 2 to the 5th, and 48 with its implied top bit is C8, so 32 * 200 / 256 = 25. Three
  // field widths of 50 (hex 32) follow, low byte first.
  EXPECT_EQ(dat.substr(0, 10), hexBytes("00 00 48 85 32 00 32 00 32 00"));
  // Hex A7 is 167, the record length for three fields: 3 * 50 + 17. The file has 54 bytes, so it
  // stops short of one whole record.
  EXPECT_EQ(dat.substr(46, 2), hexBytes("A7 00"));
}

TEST_F(RedirectedRun, ATooWideFileIsRefusedAndTheCatalogStaysAsItWas) {
  writeFile("wide.slk", "ID;P\r\nB;Y3;X25\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  writeFile("CONVERT.SET", "old names");
  writeFile("CONVERT.DAT", "old records");
  // The input ends right after the key, so the refusal has to come before any field name is asked
  // for.
  auto result = run("wide.slk\ny");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("There are 25 fields. \r\n"
                            "The catalog holds 1 to 21 fields; this file cannot be converted.\r\n" +
                            kClosing),
            std::string::npos);
  EXPECT_EQ(readFile("CONVERT.SET"), "old names");
  EXPECT_EQ(readFile("CONVERT.DAT"), "old records");
}

TEST_F(RedirectedRun, TheCatalogFilesThemselvesAsTheSourceStayAsTheyWere) {
  std::string sylk = "ID;P\r\nB;Y1;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n";
  // The hard link has another name but is the same file as CONVERT.SET, so comparing names would
  // not be enough to protect the source.
  for (const char* source : {"CONVERT.DAT", "CONVERT.SET", "link.slk"}) {
    writeFile("CONVERT.DAT", sylk);
    writeFile("CONVERT.SET", sylk);
    // create_hard_link throws if the name exists, so the link of the previous round has to go
    // first.
    std::filesystem::remove("link.slk");
    std::filesystem::create_hard_link("CONVERT.SET", "link.slk");
    auto result = run(std::string(source) + "\nyname\n");
    EXPECT_EQ(result.exitStatus, 1) << source;
    EXPECT_TRUE(endsWith(result.out, kClosing)) << source;
    EXPECT_NE(result.err.find("it is the file being converted"), std::string::npos) << result.err;
    EXPECT_EQ(readFile(source), sylk) << source;
  }
}

TEST_F(RedirectedRun, AWholeConversion) {
  writeFile("data.slk",
            "ID;PWXL\r\nB;Y2;X2\r\nC;Y1;X1;K\"ann\"\r\nC;X2;K\"bob\"\r\nC;Y2;X1;K\"cid\"\r\n"
            "C;X2;K\"dan\"\r\nE\r\n");
  auto result = run("data.slk\nyName\nCity\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  std::string dat = readFile("CONVERT.DAT");
  ASSERT_EQ(dat.size(), 351u);
  // A record of two fields has 117 bytes: 4 in front, two values padded with blanks to 50, and 13
  // zero bytes. The header takes up one record length, so the first data record starts at 117 and
  // the whole file is 3 * 117 = 351.
  std::string record = hexBytes("00 00 00 82") + "ann" + std::string(47, ' ') + "bob" +
                       std::string(47, ' ') + std::string(13, '\0');
  EXPECT_EQ(dat.substr(117, 117), record);
  EXPECT_NE(result.out.find("Record number:        1 of        2\r\n"), std::string::npos);
  EXPECT_NE(result.out.find("Record number:        2 of        2\r\n"), std::string::npos);
  EXPECT_TRUE(endsWith(result.out, "dan\r\n" + kClosing));
}

TEST_F(RedirectedRun, AFailureInTheRecordStageKeepsTheRecordsWrittenBefore) {
  // The head completes record 1 and opens record 2, so both tails fail while the second record is
  // being built. In the first tail each piece of 20,000 characters is below 32,767 and only their
  // join goes over; in the second, column 40 lies beyond the 21 fields.
  std::string head = "ID;P\r\nB;Y3;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\n";
  struct Case {
    const char* name;
    std::string tail;
  };
  for (const Case& c : {Case{"joinOver32767", "C;X2;K\"" + std::string(20000, 'x') + "," +
                                                 std::string(20000, 'y') + "\r\nE\r\n"},
                        Case{"slotBeyond21", "C;X40;K\"d\"\r\nC;Y3;X1;K\"e\"\r\nE\r\n"}}) {
    writeFile("data.slk", head + c.tail);
    auto result = run("data.slk\nyone\ntwo\n");
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_TRUE(endsWith(result.out, kClosing)) << c.name;
    EXPECT_NE(result.err, "") << c.name;
    std::string dat = readFile("CONVERT.DAT");
    // 234 is the header plus one record of 117 bytes. The test asks for at least that much,
    // leaving open whether part of record 2 was written; offset 121 is 117 + 4, the first value of
    // record 1.
    ASSERT_GE(dat.size(), 234u) << c.name;
    EXPECT_EQ(dat.substr(121, 1), "a") << c.name;  // the first record stays
  }
}

TEST_F(RedirectedRun, ValuesWithCommasAndQuotesConvertEveryRowIntoOneRecord) {
  const std::vector<std::string> values = {
      " ,MIu11 starts with a comma", "Paris, ", "x,", "Title, \"\"Sub\"\"", "say \"\"hi\"\", ok",
      "plain"};
  std::string sylk = "ID;PWXL\r\nB;Y" + std::to_string(values.size()) + ";X2\r\n";
  for (std::size_t row = 0; row < values.size(); ++row) {
    sylk += "C;Y" + std::to_string(row + 1) + ";X1;K\"" + values[row] + "\"\r\n";
    sylk += "C;X2;K\"row " + std::to_string(row + 1) + "\"\r\n";
  }
  writeFile("data.slk", sylk + "E\r\n");
  auto result = run("data.slk\nyValue\nRow\n");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Values are rejoined at their commas with a comma and one blank, and blanks before a piece are
  // dropped: "x," becomes "x, ", and " ,MIu11" becomes ", MIu11". Doubled quotes stay doubled.
  const std::vector<std::string> stored = {", MIu11 starts with a comma", "Paris, ", "x, ",
                                           "Title, \"\"Sub\"\"", "say \"\"hi\"\", ok", "plain"};
  std::string dat = readFile("CONVERT.DAT");
  // Six rows and the header make 7 * 117 = 819 bytes; a comma taken for the end of a value would
  // shift fields or add records.
  ASSERT_EQ(dat.size(), 117 * (values.size() + 1));
  for (std::size_t row = 0; row < values.size(); ++row) {
    std::string record = dat.substr(117 * (row + 1), 117);
    std::string first = stored[row], second = "row " + std::to_string(row + 1);
    // Each expected value is shorter than 50, so resize only pads with blanks and never cuts.
    first.resize(50, ' ');
    second.resize(50, ' ');
    EXPECT_EQ(record.substr(4, 100), first + second) << "row " << row + 1;
  }
}

TEST_F(RedirectedRun, ATypedPathWithANulByteFailsToOpen) {
  writeFile("in.slk", "ID;P\r\nB;Y1;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  writeFile("CONVERT.DAT", "old records");
  // The explicit length 12 keeps the NUL and what follows it; built from the literal alone, the
  // string would stop at "in.slk". That file exists, so a program that cut the path at the NUL
  // would convert it and pass unnoticed without this check.
  auto result = run(std::string("in.slk\0x\nyA\n", 12));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_TRUE(endsWith(result.out, kClosing));
  EXPECT_EQ(result.err,
            "sylk2tav: cannot open 'in.slk\\0x': a file name cannot hold a NUL byte\n");
  EXPECT_EQ(readFile("CONVERT.DAT"), "old records");
  EXPECT_FALSE(std::filesystem::exists("CONVERT.SET"));
}

TEST_F(RedirectedRun, HelpVersionAndMisuse) {
  auto help = runSylk2tav(directory.path(), "", {}, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_NE(help.out.find("Usage: sylk2tav"), std::string::npos);
  auto version = runSylk2tav(directory.path(), "", {}, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out.substr(0, 9), "sylk2tav ");
  auto misuse = runSylk2tav(directory.path(), "", {}, {"data.slk", "more.slk"});
  EXPECT_EQ(misuse.exitStatus, 2);
  EXPECT_EQ(misuse.err,
            "sylk2tav: unexpected argument 'more.slk'\n"
            "Try 'sylk2tav --help' for more information.\n");
  EXPECT_EQ(misuse.out, "");
}

}  // namespace
}  // namespace sylk2tav
