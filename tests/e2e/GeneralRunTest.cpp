// The whole program reading SYLK as spreadsheets write it (-g): the dialogue with the counts
// and rows the cells give, the catalog through --show, the files real spreadsheets wrote.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/ioctl.h>

#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "support/Process.h"
#include "support/TmuxSession.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;
using Table = std::vector<std::vector<std::string>>;

const std::filesystem::path kFixtures = std::filesystem::path(SYLK2TAV_SOURCE_DIR) / "tests" /
                                        "fixtures" / "sylk";

// RFC 4180, with CR LF or LF line ends.
Table parseCsv(const std::string& text) {
  Table rows;
  std::vector<std::string> row;
  std::string field;
  // quoted is true between quotes, where commas and line ends are plain text. any records that the
  // current line has held a character or a quote, so that a final line end does not start one more
  // row.
  bool quoted = false, any = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, so the second is skipped: "A ""big"" mug"
      // gives A "big" mug.
      if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"') {
      // Setting any here keeps a last line that is just an empty quoted field and has no line end.
      quoted = any = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      // A moved-from string has no promised contents, so it is cleared before the next field is
      // built.
      field.clear();
    } else if (c == '\r' || c == '\n') {
      // CR LF counts as one line end; taking both would add a row with one empty field after every
      // such line.
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      row.push_back(std::move(field));
      rows.push_back(std::move(row));
      row.clear();
      field.clear();
      any = false;
    } else {
      field += c;
      any = true;
    }
  }
  // A last line without a line end still counts. A lone comma leaves any false, but row already
  // holds one field, so the line gives two empty fields.
  if (any || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

// UTF-8 text as the catalog holds it: code page 437, '?' for what it lacks, at most 50
// bytes, without trailing blanks (as --show writes a field).
std::string asStored(const std::string& utf8) {
  iconv_t convert = ::iconv_open("CP437", "UTF-8");
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    // The lead byte gives the length: é is C3 A9 in UTF-8, and C3 is below E0, so it takes two
    // bytes. Converting one character at a time lets a failure cost that character alone.
    std::size_t length = 1;
    auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    std::string character = utf8.substr(at, length);
    char converted[8];
    char* in = character.data();
    char* into = converted;
    std::size_t inLeft = character.size(), outLeft = sizeof converted;
    // iconv returns -1 for a character the code page lacks, so the three bytes of a euro sign
    // become a single '?'.
    if (::iconv(convert, &in, &inLeft, &into, &outLeft) == static_cast<std::size_t>(-1)) {
      out += '?';
    } else {
      out.append(converted, static_cast<std::size_t>(into - converted));
    }
    at += length;
  }
  ::iconv_close(convert);
  // The cut counts converted bytes, not UTF-8 bytes, and comes before the trim: if byte 50 is a
  // blank with text behind it, the cut leaves that blank at the end and the trim must remove it.
  if (out.size() > 50) out.resize(50);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string answers(const std::string& file, int fields) {
  std::string text = file + "\ny";
  // The names follow the y without a line end between: two fields give sheet.slk, then yf1, then
  // f2.
  for (int field = 1; field <= fields; ++field) text += "f" + std::to_string(field) + "\n";
  return text;
}

// The bounds record claims 9 by 9, but the cells reach row 3 and column 2, and row 2 has none. In
// the first value ;; is one semicolon and the escape sequence is an accented e. The F record with
// C2 gives column 2 the second picture, 0.00, since P counts from zero.
const std::string kSheet =
    "ID;PWXL;N;E\r\nP;PGeneral\r\nP;P0.00\r\nF;P0;DG0G8;M255\r\nB;Y9;X9\r\nF;P1;FF2G;C2\r\n"
    "C;Y1;X1;K\"Caf\xe9;;cr\x1bNBeme\"\r\nC;X2;K12.5\r\nC;Y3;X1;K\"last\"\r\nC;X2;K3\r\nE\r\n";

TEST(GeneralRun, TheDialogueShowsTheCountsAndRowsOfTheCells) {
  TempDirectory directory;
  writeFile("sheet.slk", kSheet);
  auto result = runSylk2tav(directory.path(), answers("sheet.slk", 2), {}, {"-g"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // 3 and 2 come from the cells, not from the 9 and 9 of the bounds record.
  EXPECT_NE(result.out.find("There are        3 records.        There are  2 fields. \r\n"),
            std::string::npos)
      << result.out;
  // Each record shown under its number: accents in code page 437, the column's format.
  EXPECT_NE(result.out.find("Record number:        1 of        3\r\n" + std::string(79, ' ') +
                            "Caf\x82;cr\x82me\r\n" + std::string(79, ' ') + "12.50\r\n"),
            std::string::npos)
      << result.out;
  // Row 2 has no cells but still takes a number, so the last cells are record 3. The whole number
  // 3 gets the column's two decimals.
  EXPECT_NE(result.out.find("Record number:        3 of        3\r\n" + std::string(79, ' ') +
                            "last\r\n" + std::string(79, ' ') + "3.00\r\n"),
            std::string::npos);
  auto shown = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(shown.exitStatus, 0);
  EXPECT_EQ(shown.out, "f1,f2\r\nCaf\x82;cr\x82me,12.50\r\n,\r\nlast,3.00\r\n");
  // The header's count is the number of records written.
  EXPECT_EQ(readFile("CONVERT.DAT").substr(0, 4), testing::hexBytes("00 00 40 82"));
}

TEST(GeneralRun, WithoutTheOptionTheSameFileIsRefusedWithAPointerToIt) {
  TempDirectory directory;
  writeFile("sheet.slk", kSheet);
  // The file has a bounds record, but on its fifth line, and the default reading expects it on the
  // second.
  auto result = runSylk2tav(directory.path(), answers("sheet.slk", 2));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "sylk2tav: the second line of 'sheet.slk' is not a bounds record "
            "(B;Y<rows>;X<fields>): 'P;PGeneral'; to read SYLK as spreadsheets write it, run "
            "sylk2tav --general\n");
}

// A file whose second line is a cell, as the libraries write SYLK (with LF line ends, or
// CR LF), is refused in the line-by-line reading with the same pointer.
TEST(GeneralRun, ASecondLineThatIsACellIsRefusedWithAPointerToTheOption) {
  struct Case {
    std::string bytes;
    // The line as the message quotes it, without its line end: the CR of a CR LF file must not
    // show up in it.
    std::string secondLine;
  };
  for (const Case& c : {Case{"ID;P\nC;Y1;X30;K\"a\"\nC;X2;K\"b\"\nE\n", "C;Y1;X30;K\"a\""},
                        Case{"ID;P\r\nC;Y1;X0;K1\r\nE\r\n", "C;Y1;X0;K1"}}) {
    TempDirectory directory;
    writeFile("sheet.slk", c.bytes);
    auto result = runSylk2tav(directory.path(), answers("sheet.slk", 2));
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, "sylk2tav: the second line of 'sheet.slk' is not a bounds record "
                          "(B;Y<rows>;X<fields>): '" + c.secondLine + "'; to read SYLK as "
                          "spreadsheets write it, run sylk2tav --general\n");
  }
}

TEST(GeneralRun, MoreThan21ColumnsAreRefusedBeforeTheCatalogIsTouched) {
  TempDirectory directory;
  std::string sheet = "ID;P\r\n";
  for (int column = 1; column <= 77; ++column) {
    // Each value is its own column number, so the output shows which columns were taken and in
    // what order.
    sheet += "C;Y1;X" + std::to_string(column) + ";K" + std::to_string(column) + "\r\n";
  }
  writeFile("units.slk", sheet);
  // An existing file with known contents shows that the refusal comes before the catalog is opened
  // for writing.
  writeFile("CONVERT.DAT", "old data");
  auto result = runSylk2tav(directory.path(), answers("units.slk", 21), {}, {"--general"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "sylk2tav: 'units.slk' has 77 columns; the catalog holds 1 to 21: choose them with "
            "--columns (for example --columns=1-21)\n");
  EXPECT_NE(result.out.find("There are        1 records.        There are 77 fields. \r\n"
                            "The catalog holds 1 to 21 fields; this file cannot be converted.\r\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(readFile("CONVERT.DAT"), "old data");
  EXPECT_FALSE(std::filesystem::exists("CONVERT.SET"));

  // The list keeps its order and a range expands in place: 77,2-3 makes column 77 the first field
  // and columns 2 and 3 the next two, hence three names.
  auto chosen = runSylk2tav(directory.path(), answers("units.slk", 3), {},
                            {"-g", "--columns=77,2-3"});
  EXPECT_EQ(chosen.exitStatus, 0) << chosen.err;
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out, "f1,f2,f3\r\n77,2,3\r\n");
}

// A file's pictures and formats are bounded; past a bound the run ends with the line, before
// the catalog is touched.
TEST(GeneralRun, PicturesAndFormatsBeyondTheirBoundsAreRefusedWithTheLine) {
  std::string pictures, distinct;
  for (int picture = 0; picture <= 65536; ++picture) pictures += "P;P0.0\r\n";
  for (int picture = 0; picture <= 16384; ++picture) {
    distinct += "P;P0.0\" n" + std::to_string(picture) + "\"\r\n";
  }
  struct Case {
    std::string records;
    const char* err;
  };
  for (const Case& c :
       {Case{"P;Pyy" + std::string(100000, '-') + "\r\n",
             "sylk2tav: line 2 of 'sheet.slk' holds a picture longer than 32767 bytes\n"},
        Case{pictures, "sylk2tav: line 65538 of 'sheet.slk' gives more than 65536 pictures\n"},
        Case{distinct,
             "sylk2tav: line 16386 of 'sheet.slk' gives more than 16384 distinct number formats\n"}}) {
    TempDirectory directory;
    writeFile("sheet.slk", "ID;PWXL;N;E\r\n" + c.records + "C;Y1;X1;K1\r\nE\r\n");
    writeFile("CONVERT.DAT", "old data");
    auto result = runSylk2tav(directory.path(), answers("sheet.slk", 1), {}, {"-g"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(readFile("CONVERT.DAT"), "old data");
    EXPECT_FALSE(std::filesystem::exists("CONVERT.SET"));
  }
}

TEST(GeneralRun, ColumnsAndCharsetNeedTheGeneralReading) {
  TempDirectory directory;
  auto result = runSylk2tav(directory.path(), "", {}, {"--columns", "1-3"});
  // Wrong use of the options exits with 2; a conversion that fails exits with 1.
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err,
            "sylk2tav: --columns reads SYLK as spreadsheets write it: give --general too\n"
            "Try 'sylk2tav --help' for more information.\n");
  auto bad = runSylk2tav(directory.path(), "", {}, {"-g", "--columns=3-1"});
  EXPECT_EQ(bad.exitStatus, 2);
  // A second line with the pointer to the help may follow, so the comparison ends at the first
  // line end.
  EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')),
            "sylk2tav: invalid column list '3-1' (numbers and ranges from 1 to 16384, as in "
            "1,3,5-9)");
}

TEST(GeneralRun, TheNamedCharsetIsRead) {
  TempDirectory directory;
  // The lines end in a bare CR, which the general reading must accept too.
  writeFile("mac.slk", "ID;P\rC;Y1;X1;K\"Caf\x8e \xa7\"\rE\r");  // é and ß in MacRoman
  auto result = runSylk2tav(directory.path(), answers("mac.slk", 1), {},
                            {"-g", "--charset", "MACINTOSH"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out, "f1\r\nCaf\x82 \xe1\r\n");
  auto unknown = runSylk2tav(directory.path(), answers("mac.slk", 1), {},
                             {"-g", "--charset=NO-SUCH-CHARSET"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_NE(unknown.err.find("NO-SUCH-CHARSET"), std::string::npos) << unknown.err;
}

// The dialogue asks nothing of a run that cannot read the file's text in the end: a charset
// the system does not know, or one that does not read ASCII as ASCII (a UTF-16 file's
// records hold NUL bytes between their letters, so no cell could be read).
TEST(GeneralRun, ACharsetThatCannotReadTheFileIsRefusedBeforeTheDialogue) {
  struct Case {
    const char* charset;
    const char* err;
  };
  for (const Case& c : {Case{"NO-SUCH-CHARSET",
                             "sylk2tav: unknown charset 'NO-SUCH-CHARSET': 'iconv -l' lists the "
                             "names it knows\n"},
                        Case{"UTF-16LE",
                             "sylk2tav: charset 'UTF-16LE' does not read ASCII bytes as ASCII, "
                             "as the records of a SYLK file are written\n"}}) {
    TempDirectory directory;
    writeFile("sheet.slk", "ID;P\rC;Y1;X1;K\"Caf\x8e\"\rE\r");
    auto result = runSylk2tav(directory.path(), answers("sheet.slk", 1), {},
                              {"-g", std::string("--charset=") + c.charset});
    EXPECT_EQ(result.exitStatus, 1) << c.charset;
    EXPECT_EQ(result.out, "") << c.charset;
    EXPECT_EQ(result.err, c.err) << c.charset;
    EXPECT_FALSE(std::filesystem::exists("CONVERT.DAT")) << c.charset;
  }
}

// Without the dialogue too: the charset is refused before the file is opened or read, so a
// file that is not there is not what the line names.
TEST(GeneralRun, AnUnknownCharsetIsRefusedBeforeTheFileIsOpened) {
  TempDirectory directory;
  for (const char* file : {"absent.slk", "-"}) {
    auto result = runSylk2tav(directory.path(), "ID;P\rC;Y1;X1;K\"a\"\rE\r", {},
                              {"-g", "--charset=NO-SUCH-CHARSET", "-H", file});
    EXPECT_EQ(result.exitStatus, 1) << file;
    EXPECT_EQ(result.out, "") << file;
    EXPECT_EQ(result.err, "sylk2tav: unknown charset 'NO-SUCH-CHARSET': 'iconv -l' lists the "
                          "names it knows\n")
        << file;
    EXPECT_FALSE(std::filesystem::exists("CONVERT.DAT")) << file;
  }
}

// A FIFO is read twice through a copy, which is gone when the run ends.
TEST(GeneralRun, AFifoIsCopiedAndTheCopyLeavesNothingBehind) {
  TempDirectory directory;
  // A directory of its own for TMPDIR makes a leftover copy easy to find.
  std::filesystem::create_directory("tmp");
  ::setenv("TMPDIR", (directory.path() / "tmp").c_str(), 1);
  ASSERT_EQ(::mkfifo("sheet.slk", 0600), 0);
  // Opening for both directions does not wait for a reader on Linux, and keeps a write end open so
  // the program sees no end of data yet. O_CLOEXEC keeps that end out of the started program,
  // which would otherwise wait on itself.
  int fifo = ::open("sheet.slk", O_RDWR | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  ASSERT_EQ(::write(fifo, kSheet.data(), kSheet.size()), static_cast<ssize_t>(kSheet.size()));
  testing::ProcessResult result;
  // The run needs a thread because it ends after the FIFO is closed below. Its result must not be
  // read until the join.
  std::thread run([&] { result = runSylk2tav(directory.path(), answers("sheet.slk", 2), {}, {"-g"}); });
  // Once the run has taken the bytes it holds the FIFO open: the end of the data can follow.
  int waiting = 1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waiting > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::ioctl(fifo, FIONREAD, &waiting);
  }
  ::close(fifo);
  // Joining before the close would hang, as the program would still wait for more data.
  run.join();
  ::unsetenv("TMPDIR");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out,
            "f1,f2\r\nCaf\x82;cr\x82me,12.50\r\n,\r\nlast,3.00\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(directory.path() / "tmp"));
}

// 60,000 rows written from the last to the first hold more than memory may (2 MiB): their
// cells are spilled to a temporary file in TMPDIR that no name points to.
TEST(GeneralRun, CellsFarOutOfRowOrderAreSpilledToACopyThatLeavesNothingBehind) {
  TempDirectory directory;
  std::filesystem::create_directory("tmp");
  constexpr int kRows = 60000;
  std::string sheet = "ID;P\r\n", expected = "f1,f2\r\n";
  for (int row = kRows; row >= 1; --row) {
    sheet += "C;Y" + std::to_string(row) + ";X" + std::to_string(row % 2 + 1) + ";K\"r" +
             std::to_string(row) + "\"\r\n";
  }
  for (int row = 1; row <= kRows; ++row) {
    expected += row % 2 == 0 ? "r" + std::to_string(row) + ",\r\n" : ",r" + std::to_string(row) + "\r\n";
  }
  writeFile("sheet.slk", sheet + "E\r\n");
  ::setenv("TMPDIR", (directory.path() / "tmp").c_str(), 1);
  auto result = runSylk2tav(directory.path(), answers("sheet.slk", 2), {}, {"-g"});
  ::unsetenv("TMPDIR");
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out, expected);
  EXPECT_TRUE(std::filesystem::is_empty(directory.path() / "tmp"));
}

TEST(GeneralRun, TheNewWarningsSayWhatHappened) {
  TempDirectory directory;
  writeFile("sheet.slk",
            "ID;P\nP;Pdd/mm/yyyy\nC;Y1;X1;K\"\xe2\x82\xac 5\"\nC;X2;ER1C1\nQQ;nothing\n"
            "F;P0;FG0G;X1;Y2\nC;Y2;X1;K1e300\nF;P0;X2;Y2\nC;K1e300\nE\n");
  auto result = runSylk2tav(directory.path(), answers("sheet.slk", 2), {}, {"-g"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err,
            "sylk2tav: warning: 1 value held characters that code page 437 lacks, written as "
            "'?': record 1, field 1 (row 1, column 1 of the sheet)\n"
            "sylk2tav: warning: 1 formula cell had no stored value and was left empty: record 1, "
            "field 2 (row 1, column 2 of the sheet)\n"
            "sylk2tav: warning: 2 numbers' formats could not be applied; they were written as "
            "General; the first in record 2, field 1 (row 2, column 1 of the sheet)\n"
            "sylk2tav: warning: 1 record of an unknown type was skipped: line 5\n");
}

// Rows from `first` to `last` of the sheet, each with a cell in column `column`.
std::string rowsOfCells(int first, int last, int column = 1) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    text += "C;Y" + std::to_string(row) + ";X" + std::to_string(column) + ";K\"r" +
            std::to_string(row) + "\"\r\n";
  }
  return text;
}

// A few bytes that name a far row make a large catalog of blank records: said when the rows
// without a cell are more than half of the records and at least 100 of them. The sheets sit
// at either side of both bounds; the dialogue and the batch form say the same.
TEST(GeneralRun, BlankRowsAreWarnedOfWhenMostOfTheRecords) {
  struct Case {
    const char* name;
    std::string sylk;
    std::string err;
    int records;
    std::vector<std::string> columns = {};  // --columns and its list, or none
    bool header = false;  // the names from the first row: the batch form alone takes them
  };
  const std::string head = "ID;PWXL;N;E\r\n";
  const std::string blanks = " records were left blank: their rows in 'sheet.slk' hold no cell\n";
  for (const Case& c : {
           Case{"oneFarCell", head + "C;Y101;X1;K1\r\nE\r\n",
                "sylk2tav: warning: 100 of the 101" + blanks, 101},
           Case{"oneFarCellJustShortOfTheFewest", head + "C;Y100;X1;K1\r\nE\r\n", "", 100},
           Case{"moreThanHalf", head + rowsOfCells(1, 99) + rowsOfCells(201, 201),
                "sylk2tav: warning: 101 of the 201" + blanks, 201},
           Case{"exactlyHalf", head + rowsOfCells(1, 99) + rowsOfCells(200, 200), "", 200},
           // The names row is no record, blank or not.
           Case{"blankNamesRow", head + "C;Y101;X1;K1\r\nE\r\n", "", 100, {}, true},
           Case{"blankNamesRowAndMore", head + "C;Y102;X1;K1\r\nE\r\n",
                "sylk2tav: warning: 100 of the 101" + blanks, 101, {}, true},
           // A row whose cells lie in columns not chosen is a blank record as well.
           Case{"cellsOutsideTheColumnsChosen",
                head + rowsOfCells(1, 150) + rowsOfCells(150, 150, 2),
                "sylk2tav: warning: 149 of the 150" + blanks, 150, {"--columns", "2"}},
       }) {
    TempDirectory directory;
    writeFile("sheet.slk", c.sylk);
    std::vector<std::string> general{"-g"};
    general.insert(general.end(), c.columns.begin(), c.columns.end());
    std::vector<std::string> batch = general;
    for (const char* option : c.header ? std::vector<const char*>{"--header"}
                                       : std::vector<const char*>{"-n", "f1"}) {
      batch.push_back(option);
    }
    batch.push_back("sheet.slk");
    std::vector<std::pair<std::string, std::vector<std::string>>> runs{{"", batch}};
    if (!c.header) runs.emplace_back(answers("sheet.slk", 1), general);
    for (const auto& [input, arguments] : runs) {
      std::filesystem::remove("CONVERT.DAT");
      auto result = runSylk2tav(directory.path(), input, {}, arguments);
      const char* form = input.empty() ? " batch" : " dialogue";
      EXPECT_EQ(result.exitStatus, 0) << c.name << form << result.err;
      EXPECT_EQ(result.err, c.err) << c.name << form;
      EXPECT_EQ(std::filesystem::file_size("CONVERT.DAT"), 67u * (c.records + 1)) << c.name << form;
    }
  }
}

TEST(GeneralRun, OnATerminalTheRecordsAreShownAsForTheOtherReading) {
  TempDirectory directory;
  writeFile("sheet.slk", kSheet);
  testing::TmuxSession session(directory.path(), "", "-g");
  ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
  session.type("sheet.slk");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor("(Y/N)?")) << session.text();
  session.type("y");
  ASSERT_TRUE(session.waitFor("field number  1:")) << session.text();
  EXPECT_EQ(session.row(13), "There are        3 records.        There are  2 fields.");
  session.type("Name");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor("field number  2:")) << session.text();
  session.type("Price");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor("EXIT:0")) << session.text();
  // Records share the same screen rows, so at the end these hold the last one.
  EXPECT_EQ(session.row(3), "Record number:        3 of        3");
  EXPECT_EQ(session.row(4), "last");
  EXPECT_EQ(session.row(5), "3.00");
  EXPECT_EQ(session.row(8), "The entry numbers above have been converted.");
  EXPECT_TRUE(session.terminalRestored()) << session.text();
}

// The counts come from the first reading and are written before the rows are read again:
// the file cut short or added to while the dialogue asks for the names fails the run, with
// a line that names the file, rather than giving blank records or other rows.
TEST(GeneralRun, AFileChangedBetweenTheReadingsFailsTheRun) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string line;
  };
  const std::string sheet = kSheet;
  for (const Case& c : {
           Case{"cut short", [] { std::filesystem::resize_file("sheet.slk", 60); },
                "sylk2tav: 'sheet.slk' changed while it was read: it held " +
                    std::to_string(sheet.size()) + " bytes when it was opened and 60 later"},
           Case{"added to", [] { std::ofstream("sheet.slk", std::ios::app) << "C;Y2;X1;K1\r\n"; },
                "sylk2tav: 'sheet.slk' changed while it was read: it held " +
                    std::to_string(sheet.size()) + " bytes when it was opened and " +
                    std::to_string(sheet.size() + 12) + " later"}}) {
    TempDirectory directory;
    writeFile("sheet.slk", sheet);
    testing::TmuxSession session(directory.path(), "", "-g");
    ASSERT_TRUE(session.waitFor("filebname extension):")) << session.text();
    session.type("sheet.slk");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor("(Y/N)?")) << session.text();
    session.type("y");
    // The counts are shown: the first reading is over.
    ASSERT_TRUE(session.waitFor("field number  1:")) << session.text();
    c.change();
    session.type("Name");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor("field number  2:")) << session.text();
    session.type("Price");
    session.press("Enter");
    ASSERT_TRUE(session.waitFor("EXIT:1")) << c.name << "\n" << session.text();
    // The line is wider than the pane: it is looked for across its rows, without blanks.
    auto withoutBlanks = [](std::string text) {
      std::erase_if(text, [](char character) { return character == ' ' || character == '\n'; });
      return text;
    };
    EXPECT_NE(withoutBlanks(session.text()).find(withoutBlanks(c.line)), std::string::npos)
        << c.name << "\n" << session.text();
  }
}

// The README's first run of the general reading, on the example a spreadsheet wrote.
TEST(GeneralRun, TheReadmeExampleRuns) {
  TempDirectory directory;
  std::filesystem::path prices =
      std::filesystem::path(SYLK2TAV_SOURCE_DIR) / "examples" / "prices.slk";
  // The file is named as an argument and --header takes the field names from its first row, so the
  // run asks nothing and gets no input.
  auto run = runSylk2tav(directory.path(), "", {}, {"--general", "--header", prices.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out,
            "Item,Price,Bought\r\n"
            "Tea; green,12.50,2024-03-15\r\n"
            "\"Coffee, black\",3.20,2024-03-16\r\n"
            "\"A \"\"big\"\" mug\",\"1,234.50\",2024-12-31\r\n");
}

struct FixtureCase {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const FixtureCase& c, std::ostream* out) { *out << c.name; }

class SpreadsheetFixture : public ::testing::TestWithParam<FixtureCase> {};

// Each file a spreadsheet wrote becomes the records that NAME.csv says it shows.
TEST_P(SpreadsheetFixture, ConvertsToWhatTheSpreadsheetShows) {
  const FixtureCase& c = GetParam();
  TempDirectory directory;
  std::filesystem::copy_file(kFixtures / (std::string(c.name) + ".slk"), "sheet.slk");
  Table expected = parseCsv(readFile(kFixtures / (std::string(c.name) + ".csv")));
  ASSERT_FALSE(expected.empty());
  // A sheet may be wider than the catalog's 21 fields; the wide ones are run with --columns=1-21,
  // so the first 21 are compared.
  std::size_t fields = std::min<std::size_t>(expected[0].size(), 21);
  std::vector<std::string> arguments = {"-g"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  auto result = runSylk2tav(directory.path(), answers("sheet.slk", static_cast<int>(fields)), {},
                            arguments);
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  Table shown = parseCsv(runSylk2tav(directory.path(), "", {}, {"--show"}).out);
  // This must stop the test when it fails, since the loop indexes shown by the rows of expected.
  ASSERT_EQ(shown.size(), expected.size() + 1);  // the names come first
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (std::size_t field = 0; field < fields; ++field) {
      std::string want = field < expected[row].size() ? asStored(expected[row][field]) : "";
      EXPECT_EQ(shown[row + 1][field], want) << "record " << row + 1 << ", field " << field + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Written, SpreadsheetFixture,
    ::testing::Values(FixtureCase{"libreoffice-formats", {}},
                      FixtureCase{"libreoffice-wide", {"--columns=1-21"}},
                      FixtureCase{"gnumeric-formats", {}},
                      FixtureCase{"gnumeric-dates1904", {}},
                      FixtureCase{"gnumeric-digits", {}},
                      FixtureCase{"libreoffice-digits", {}},
                      FixtureCase{"excel-codes", {}},
                      FixtureCase{"gnumeric-wide", {"--columns=1-21"}},
                      FixtureCase{"excel-shaped", {}}),
    [](const auto& param) {
      std::string name = param.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

}  // namespace
}  // namespace sylk2tav
