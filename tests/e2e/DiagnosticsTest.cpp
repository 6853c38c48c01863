// Standard error names what was wrong with a file and what a conversion cut, while standard
// output and the catalog stay byte for byte what the program wrote before it said anything
// there: each golden transcript and catalog under golden/ was recorded by a build that wrote
// nothing to standard error.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Process.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;

const fs::path kGolden = fs::path(SYLK2TAV_SOURCE_DIR) / "tests/e2e/golden";

struct GoldenCase {
  const char* name;  // golden/NAME.slk is converted as data.slk with golden/NAME.answers
  int exitStatus;
  std::string err;
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, StandardErrorSaysWhyAndNothingElseChanges) {
  const GoldenCase& c = GetParam();
  TempDirectory directory;
  fs::copy_file(kGolden / (std::string(c.name) + ".slk"), directory.path() / "data.slk");
  auto result = runSylk2tav(directory.path(), readFile(kGolden / (std::string(c.name) + ".answers")));
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.out, readFile(kGolden / (std::string(c.name) + ".out")));
  for (const char* ending : {"dat", "set"}) {
    fs::path golden = kGolden / (std::string(c.name) + "." + ending);
    fs::path written = directory.path() / (std::string("CONVERT.") + (ending[0] == 'd' ? "DAT" : "SET"));
    ASSERT_EQ(fs::exists(written), fs::exists(golden)) << written;
    if (fs::exists(golden)) {
      EXPECT_EQ(readFile(written), readFile(golden)) << written;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Golden,
    ::testing::Values(
        GoldenCase{"clean", 0, ""},
        GoldenCase{"losses", 0,
                   "sylk2tav: warning: 2 values were longer than 50 bytes and were cut to 50; "
                   "the first in record 1, field 1\n"
                   "sylk2tav: warning: 1 field name was longer than 14 bytes and was cut to 14: "
                   "field 1\n"
                   "sylk2tav: warning: 1 cell named a column outside fields 1 to 2: record 2, "
                   "column 3\n"
                   "sylk2tav: warning: the last cell of 'data.slk' (record 4) was not converted: "
                   "the file ends right after it, without an E line\n"
                   "sylk2tav: warning: 'data.slk' declares 5 records; 4 were converted\n"},
        GoldenCase{"formats-first", 1,
                   "sylk2tav: the second line of 'data.slk' is not a bounds record "
                   "(B;Y<rows>;X<fields>): 'F;P0;DG0G8;M255'; to read SYLK as spreadsheets "
                   "write it, run sylk2tav --general\n"},
        GoldenCase{"too-many-fields", 1,
                   "sylk2tav: 'data.slk' declares 25 fields; the catalog holds 1 to 21\n"}),
    [](const auto& caseInfo) {
      std::string name = caseInfo.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

TEST(Warnings, CountOnlyWhatHappenedAndNameTheFirstPlace) {
  struct Case {
    const char* name;
    std::string cells;
    std::string err;
  };
  const std::string head = "ID;PWXL\r\nB;Y2;X2\r\n";
  const std::string longValue(51, 'x');
  for (const Case& c : {
           Case{"oneLongValueInTheSecondRecord",
                "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"" + longValue +
                    "\"\r\nE\r\n",
                "sylk2tav: warning: 1 value was longer than 50 bytes and was cut to 50: record 2, "
                "field 2\n"},
           Case{"fiftyBytesAreNoLoss",
                "C;Y1;X1;K\"" + std::string(50, 'x') + "\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\n"
                "C;X2;K\"d\"\r\nE\r\n",
                ""},
           Case{"fewerRowsThanDeclared", "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nE\r\n",
                "sylk2tav: warning: 'data.slk' declares 2 records; 1 was converted\n"},
           Case{"aCellAtColumnZero",
                "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X0;K\"z\"\r\n"
                "C;Y3;X1;K\"d\"\r\nC;X2;K\"e\"\r\nE\r\n",
                // The gap to column 0 makes the Y cell after it start at slot 0 too.
                "sylk2tav: warning: 2 cells named a column outside fields 1 to 2; the first in "
                "record 3, column 0\n"
                "sylk2tav: warning: 'data.slk' declares 2 records; 5 were converted\n"},
           Case{"theEndLineIsNoLostCell", "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\n"
                "C;X2;K\"d\"\r\nE", ""}}) {
    TempDirectory directory;
    writeFile("data.slk", head + c.cells);
    auto result = runSylk2tav(directory.path(), "data.slk\nya\nb\n");
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

// A cell that cannot be read at all fails the run with the file and the record it was in.
TEST(Diagnostics, ACellThatCannotBeReadNamesTheFileAndTheRecord) {
  struct Case {
    const char* name;
    std::string cells;
    std::string err;
  };
  const std::string head = "ID;PWXL\r\nB;Y2;X2\r\n";
  for (const Case& c : {
           Case{"noColumnNumber", "C;Y1;X1;K\"a\"\r\nC;\"\r\nE\r\n",
                "sylk2tav: a cell of 'data.slk' has no column number (record 1)\n"},
           // Beyond the fields, a cell opens each next record too, one byte shorter each
           // time, until nothing of it is left.
           Case{"cutAwayBeyondTheFields", "C;Y1;X1;K\"a\"\r\nC;X3;K\"b\"\r\nE\r\n",
                "sylk2tav: a cell of 'data.slk' has no value (record 9)\n"}}) {
    TempDirectory directory;
    writeFile("data.slk", head + c.cells);
    auto result = runSylk2tav(directory.path(), "", {}, {"-n", "A", "-n", "B", "data.slk"});
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

TEST(Warnings, TheLargestDeclaredCountIsWrittenWhole) {
  // The largest count the header can hold: 39 digits, of which a single carries 7, in
  // groups as the screen shows a count. (A negative count, which once took a sign as well,
  // is refused.)
  TempDirectory directory;
  writeFile("data.slk", "ID;PWXL\r\nB;Y1.7E38;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  auto result = runSylk2tav(directory.path(), "data.slk\nya\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "sylk2tav: warning: 'data.slk' declares "
                        "170,000,000,000,000,000,000,000,000,000,000,000,000 records; 1 was "
                        "converted\n");
}

// A cut that loses only trailing blanks loses nothing; the declared count is written as
// the screen shows it ("B;Y2.5" shows 3 records).
TEST(Warnings, CountOnlyCutsThatLoseTextAndTheCountAsShown) {
  struct Case {
    const char* name;
    std::string bounds;
    std::string names;  // the answer lines of the two names
    std::string secondValue;
    std::string err;
  };
  const std::string fifty(50, 'x');
  for (const Case& c : {
           Case{"aValueCutInItsBlanksOnly", "B;Y2;X2", "a\nb\n", fifty + "     ", ""},
           Case{"aValueCutInItsText", "B;Y2;X2", "a\nb\n", fifty + "  y",
                "sylk2tav: warning: 1 value was longer than 50 bytes and was cut to 50: record 1, "
                "field 2\n"},
           Case{"aNameCutInItsBlanksOnly", "B;Y2;X2", "name" + std::string(12, ' ') + "\nb\n", "v",
                ""},
           Case{"aNameCutInItsText", "B;Y2;X2", "fourteen bytes!\nb\n", "v",
                "sylk2tav: warning: 1 field name was longer than 14 bytes and was cut to 14: "
                "field 1\n"},
           Case{"aFractionShownRounded", "B;Y2.5;X2", "a\nb\n", "v",
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           Case{"aFractionRoundedToTheRecordsWritten", "B;Y1.5;X2", "a\nb\n", "v", ""},
           Case{"aCountWithGroups", "B;Y1234;X2", "a\nb\n", "v",
                "sylk2tav: warning: 'data.slk' declares 1,234 records; 2 were converted\n"},
           Case{"oneRecordDeclared", "B;Y1;X2", "a\nb\n", "v",
                "sylk2tav: warning: 'data.slk' declares 1 record; 2 were converted\n"}}) {
    TempDirectory directory;
    writeFile("data.slk", "ID;PWXL\r\n" + c.bounds + "\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"" +
                              c.secondValue + "\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\nE\r\n");
    auto result = runSylk2tav(directory.path(), "data.slk\ny" + c.names);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

TEST(Warnings, QuietSilencesThemButNeverAFailure) {
  TempDirectory directory;
  fs::copy_file(kGolden / "losses.slk", directory.path() / "data.slk");
  auto quiet = runSylk2tav(directory.path(), readFile(kGolden / "losses.answers"), {}, {"-q"});
  EXPECT_EQ(quiet.exitStatus, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, readFile(kGolden / "losses.out"));
  EXPECT_EQ(readFile("CONVERT.DAT"), readFile(kGolden / "losses.dat"));

  auto failed = runSylk2tav(directory.path(), "missing.slk\ny", {}, {"--quiet"});
  EXPECT_EQ(failed.exitStatus, 1);
  EXPECT_EQ(failed.err, "sylk2tav: cannot open 'missing.slk': No such file or directory\n");
}

TEST(Diagnostics, ControlBytesFromOutsideReachStandardErrorAsText) {
  // An escape sequence in the file (a new window title, a cleared screen) must not act on
  // the terminal that shows the line; nor one in a typed path.
  TempDirectory directory;
  writeFile("esc.slk", "ID\r\n\x1b]0;PWNED\x07\x1b[2J\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  auto file = runSylk2tav(directory.path(), "esc.slk\ny");
  EXPECT_EQ(file.exitStatus, 1);
  EXPECT_EQ(file.err,
            "sylk2tav: the second line of 'esc.slk' is not a bounds record (B;Y<rows>;X<fields>): "
            "'\\x1B]0;PWNED\\x07\\x1B[2J'\n");
  auto path = runSylk2tav(directory.path(), "a\x1b[2Jb.slk\ny");
  EXPECT_EQ(path.err, "sylk2tav: cannot open 'a\\x1B[2Jb.slk': No such file or directory\n");
}

// LibreOffice's SYLK has a cell on line 2, whose counts read by position (1 record of 1
// field) once passed for the bounds: the old catalog was erased for a record of garbage.
TEST(Diagnostics, ALibreOfficeFileIsRefusedBeforeTheCatalogChanges) {
  const fs::path written = fs::path(SYLK2TAV_SOURCE_DIR) / "tests/fixtures/sylk/libreoffice-small.slk";
  const std::string refusal =
      "sylk2tav: the second line of 'small.slk' is not a bounds record (B;Y<rows>;X<fields>): "
      "'C;X1;Y1;K\"col1\"'; to read SYLK as spreadsheets write it, run sylk2tav --general\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string answers;
  };
  for (const Case& c : {Case{"dialogue", {}, "small.slk\nyA\nB\n"},
                        Case{"names", {"-n", "A", "small.slk"}, ""},
                        Case{"header", {"--header", "small.slk"}, ""},
                        Case{"dryRun", {"--dry-run", "small.slk"}, ""}}) {
    TempDirectory directory;
    fs::copy_file(written, "small.slk");
    writeFile("CONVERT.SET", std::string(336, 'S'));
    writeFile("CONVERT.DAT", std::string(117, 'D'));
    auto result = runSylk2tav(directory.path(), c.answers, {}, c.arguments);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.err, refusal) << c.name;
    EXPECT_EQ(readFile("CONVERT.SET"), std::string(336, 'S')) << c.name;
    EXPECT_EQ(readFile("CONVERT.DAT"), std::string(117, 'D')) << c.name;
    if (c.answers.empty()) continue;
    EXPECT_NE(result.out.find("There are        1 records.        There are  1 fields. \r\n"
                              "The second line is not a bounds record; this file cannot be "
                              "converted.\r\n\r\n\r\nThe entry numbers above have been "
                              "converted.\r\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("Enter the name of field number"), std::string::npos);
  }
  // The option the line points to reads it.
  TempDirectory directory;
  fs::copy_file(written, "small.slk");
  auto general = runSylk2tav(directory.path(), "", {}, {"--general", "--header", "small.slk"});
  EXPECT_EQ(general.exitStatus, 0) << general.err;
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out,
            "col1,col2\r\nalpha,12\r\nbeta,3.5\r\n");
}

TEST(Warnings, AFailedRunSaysOnlyWhyItFailed) {
  TempDirectory directory;
  // A long value in the first record, then a cell whose column the catalog cannot hold.
  writeFile("data.slk", "ID;PWXL\r\nB;Y3;X1\r\nC;Y1;X1;K\"" + std::string(60, 'x') +
                            "\"\r\nC;X40;K\"d\"\r\nC;Y3;X1;K\"e\"\r\nE\r\n");
  auto result = runSylk2tav(directory.path(), "data.slk\nya\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "sylk2tav: a cell of 'data.slk' names column 40, outside the catalog's 21 fields\n");
}

}  // namespace
}  // namespace sylk2tav
