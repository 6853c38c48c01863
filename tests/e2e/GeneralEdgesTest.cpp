// The whole program reading SYLK as spreadsheets write it (-g), at the edges a newcomer
// meets first: a FIFO whose writer comes late, `--columns` that names what the sheet lacks,
// and warnings that name the sheet's own row and column. Each run is checked by its exact
// standard error, its exit status and the catalog files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Fifo.h"
#include "support/Process.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::kClosing;
using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;

// The dialogue's answers: the path, the confirmation and names f1, f2, ...
std::string answers(const std::string& file, int fields) {
  std::string text = file + "\ny";
  for (int field = 1; field <= fields; ++field) text += "f" + std::to_string(field) + "\n";
  return text;
}

// Both forms of a run: the dialogue with `fields` answers, or the batch form with
// -n f1 -n f2 ...; `options` go before the file in either.
struct Form {
  const char* name;
  bool dialogue;
};
const Form kForms[] = {{"dialogue", true}, {"batch", false}};

testing::ProcessResult runIn(const Form& form, const std::string& file, int fields,
                             std::vector<std::string> options,
                             testing::ProcessOptions process = {}) {
  if (form.dialogue) return runSylk2tav(fs::current_path(), answers(file, fields), process, options);
  for (int field = 1; field <= fields; ++field) {
    options.push_back("-n");
    options.push_back("f" + std::to_string(field));
  }
  options.push_back(file);
  return runSylk2tav(fs::current_path(), "", process, options);
}

// ---- A FIFO ----------------------------------------------------------------------------

const std::vector<std::string> kSheetPieces = {"ID;PWXL;N;E\r\nC;Y1;X1;K\"a", "\"\r\nC;X2;K12",
                                               ".5\r\nC;Y2;X1;K\"b\"\r\n", "C;X2;K3\r\nE\r\n"};

// A writer that comes after the run has opened the FIFO, and pauses before each piece.
std::thread lateWriter(const std::string& path, const std::vector<std::string>& pieces) {
  return std::thread([path, pieces] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // no writer yet
    // Without waiting in the open, so that a run that never reads cannot hang the test.
    int fd = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
      fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    for (const std::string& piece : pieces) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // no data yet
      if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
    }
    ::close(fd);
  });
}

// Before, the general reading took a FIFO without a writer for an empty file ("'ff' holds
// no cell with a value", at once) and left the writer blocked. The pauses only make that
// moment likely; the outcome is the same however the two are scheduled.
TEST(GeneralFifo, IsReadUntilItsWriterClosesItInBothForms) {
  for (const Form& form : kForms) {
    TempDirectory directory;
    ASSERT_EQ(::mkfifo("ff", 0600), 0);
    std::thread writer;
    testing::ProcessOptions process;
    process.onStart = [&](pid_t) { writer = lateWriter("ff", kSheetPieces); };
    auto result = runIn(form, "ff", 2, {"-g"}, process);
    writer.join();
    EXPECT_EQ(result.exitStatus, 0) << form.name;
    EXPECT_EQ(result.err, "") << form.name;
    EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out,
              "f1,f2\r\na,12.5\r\nb,3\r\n")
        << form.name;
  }
}

TEST(GeneralFifo, ADryRunWaitsForItsWriterToo) {
  TempDirectory directory;
  ASSERT_EQ(::mkfifo("ff", 0600), 0);
  std::thread writer;
  testing::ProcessOptions process;
  process.onStart = [&](pid_t) { writer = lateWriter("ff", kSheetPieces); };
  auto result = runSylk2tav(directory.path(), "", process, {"-g", "--dry-run", "ff"});
  writer.join();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "'ff': 2 records of 2 fields\n");
  EXPECT_EQ(result.err, "");
}

// Waiting for a writer that never comes, the run still ends on a signal from outside.
TEST(GeneralFifo, AWaitForItsWriterEndsOnASignal) {
  for (const Form& form : kForms) {
    TempDirectory directory;
    ASSERT_EQ(::mkfifo("ff", 0600), 0);
    testing::ProcessOptions process;
    process.onStart = [](pid_t child) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (testing::processState(child) != 'S' && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::kill(child, SIGTERM);
    };
    auto result = runIn(form, "ff", 2, {"-g"}, process);
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << form.name;
    EXPECT_FALSE(fs::exists("CONVERT.DAT")) << form.name;
  }
}

// While its writer pauses, the copy waits in a read, which a signal from outside ends too.
TEST(GeneralFifo, AWaitForMoreDataEndsOnASignal) {
  TempDirectory directory;
  testing::Fifo fifo("ff");
  int watch = ::open("ff", O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // to see what is left in it
  ASSERT_GE(watch, 0);
  fifo.feed(kSheetPieces[0]);
  testing::ProcessOptions process;
  process.onStart = [watch](pid_t child) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int waiting = 1;
    while ((waiting > 0 || testing::processState(child) != 'S') &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::ioctl(watch, FIONREAD, &waiting);
    }
    ::kill(child, SIGTERM);
  };
  auto result = runSylk2tav(directory.path(), "", process, {"-g", "-n", "a", "-n", "b", "ff"});
  ::close(watch);
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(fs::exists("CONVERT.DAT"));
}

// ---- --columns --------------------------------------------------------------------------

// A sheet of `rows` rows and `columns` columns, each cell's text its place: "r2c3".
std::string sheetOf(int rows, int columns) {
  std::string sheet = "ID;PWXL;N;E\r\n";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      sheet += "C;Y" + std::to_string(row) + ";X" + std::to_string(column) + ";K\"r" +
               std::to_string(row) + "c" + std::to_string(column) + "\"\r\n";
    }
  }
  return sheet + "E\r\n";
}

// An old catalog, to see that a refusal leaves it whole.
void writeOldCatalog() {
  writeFile("CONVERT.SET", "old names");
  writeFile("CONVERT.DAT", "old data");
}
void expectOldCatalog(const std::string& context) {
  EXPECT_EQ(readFile("CONVERT.SET"), "old names") << context;
  EXPECT_EQ(readFile("CONVERT.DAT"), "old data") << context;
}

// Before, a listed column beyond the sheet's last was an empty field, or took every row
// away: 30 on 7 columns wrote 0 records, 1-21 added 14 empty fields, 5,5 on 3 columns wrote 0
// records, and under -H the line said "has no first row to take the names from". Now the
// first reading's count refuses it, as names unlike the fields are, before anything changes.
TEST(GeneralColumns, AColumnBeyondTheSheetIsRefusedBeforeAnythingChanges) {
  struct Case {
    const char* list;
    int columns;
    bool header;
    const char* err;
  };
  for (const Case& c :
       {Case{"30", 7, false, "'x.slk' has 7 columns; --columns names column 30: choose from 1 to 7"},
        Case{"1-21", 7, false,
             "'x.slk' has 7 columns; --columns names column 21: choose from 1 to 7"},
        Case{"5,5", 3, false, "'x.slk' has 3 columns; --columns names column 5: choose from 1 to 3"},
        Case{"30", 7, true, "'x.slk' has 7 columns; --columns names column 30: choose from 1 to 7"},
        Case{"2,8-", 7, false,
             "'x.slk' has 7 columns; --columns names column 8: choose from 1 to 7"},
        Case{"2", 1, true, "'x.slk' has 1 column; --columns names column 2: choose from 1 to 1"}}) {
    for (const Form& form : kForms) {
      std::string context = std::string(form.name) + " --columns " + c.list;
      TempDirectory directory;
      writeFile("x.slk", sheetOf(3, c.columns));
      writeOldCatalog();
      std::vector<std::string> options = {"-g", "--columns", c.list};
      if (c.header && !form.dialogue) options.push_back("-H");
      auto result = runIn(form, "x.slk", c.header ? 0 : 1, options);
      EXPECT_EQ(result.exitStatus, 2) << context;
      EXPECT_EQ(result.err, "sylk2tav: " + std::string(c.err) + "\n") << context;
      if (form.dialogue) {
        EXPECT_EQ(result.out.find("There are"), std::string::npos) << context;
        EXPECT_TRUE(result.out.ends_with(kClosing)) << context;
      } else {
        EXPECT_EQ(result.out, "") << context;
      }
      expectOldCatalog(context);
    }
  }
}

// "2-" runs to the sheet's last column and "-3" from its first, as cut -f takes them.
TEST(GeneralColumns, RangesOpenAtEitherEndReachTheSheetsEdge) {
  struct Case {
    const char* list;
    bool header;
    const char* shown;
  };
  for (const Case& c : {Case{"6-", false, "f1,f2\r\nr1c6,r1c7\r\nr2c6,r2c7\r\n"},
                        Case{"-2", false, "f1,f2\r\nr1c1,r1c2\r\nr2c1,r2c2\r\n"},
                        Case{"7,5-", true, "r1c7,r1c5,r1c6,r1c7\r\nr2c7,r2c5,r2c6,r2c7\r\n"}}) {
    for (const Form& form : kForms) {
      if (c.header && form.dialogue) continue;
      std::string context = std::string(form.name) + " --columns " + c.list;
      TempDirectory directory;
      writeFile("x.slk", sheetOf(2, 7));
      std::vector<std::string> options = {"-g", "--columns", c.list};
      if (c.header) options.push_back("-H");
      auto result = runIn(form, "x.slk", c.header ? 0 : 2, options);
      EXPECT_EQ(result.exitStatus, 0) << context << ": " << result.err;
      EXPECT_EQ(result.err, "") << context;
      EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out, c.shown) << context;
    }
  }
}

// More than the catalog's 21 columns: a list that says so by itself is misuse before the
// run begins (before, it was found after the file was read, with status 1); one that runs
// to the sheet's last column is refused once the sheet is read, with the same status.
TEST(GeneralColumns, MoreColumnsThanTheCatalogHoldsAreMisuse) {
  for (const Form& form : kForms) {
    TempDirectory directory;
    writeFile("x.slk", sheetOf(2, 30));
    writeOldCatalog();
    auto listed = runIn(form, "x.slk", 1, {"-g", "--columns", "1-22"});
    EXPECT_EQ(listed.exitStatus, 2) << form.name;
    EXPECT_EQ(listed.out, "") << form.name;
    EXPECT_EQ(listed.err,
              "sylk2tav: --columns 1-22 chooses 22 columns; the catalog holds 1 to 21\n"
              "Try 'sylk2tav --help' for more information.\n")
        << form.name;
    expectOldCatalog(form.name);

    auto open = runIn(form, "x.slk", 1, {"-g", "--columns", "2-"});
    EXPECT_EQ(open.exitStatus, 2) << form.name;
    EXPECT_EQ(open.err,
              "sylk2tav: --columns chooses 29 columns of 'x.slk'; the catalog holds 1 to 21\n")
        << form.name;
    expectOldCatalog(form.name);
  }
}

// ---- Places ---------------------------------------------------------------------------

// Where a user looks at a sheet, the catalog's place alone does not find the cell: under -H
// and --columns, sheet cell C2 is record 1, field 1. Each line names the sheet's row and
// column too, and the names row as such (before, as record 0).
TEST(GeneralPlaces, WarningsNameTheSheetsRowAndColumn) {
  const std::string longText(60, 'x');
  const std::string sheet = "ID;PWXL;N;E\r\n"
                            "C;Y1;X1;K\"one\"\r\nC;X2;K\"two\"\r\nC;X3;K\"\xe2\x82\xacuro\"\r\n"
                            "C;Y2;X1;K\"" + longText + "\"\r\nC;X3;K\"\xe2\x82\xac 5\"\r\n"
                            "C;Y3;X1;K\"a\"\r\nC;X3;K\"b\"\r\nE\r\n";
  struct Case {
    const char* name;
    bool dialogue;
    std::vector<std::string> options;
    int fields;
    const char* err;
  };
  for (const Case& c : {
           Case{"header and columns", false, {"-g", "-H", "--columns", "3,1"}, 0,
                "sylk2tav: warning: 1 value was longer than 50 bytes and was cut to 50: record 1, "
                "field 2 (row 2, column 1 of the sheet)\n"
                "sylk2tav: warning: 2 values held characters that code page 437 lacks, written as "
                "'?'; the first in the names row, field 1 (row 1, column 3 of the sheet)\n"},
           Case{"columns in the dialogue", true, {"-g", "--columns", "3,1"}, 2,
                "sylk2tav: warning: 1 value was longer than 50 bytes and was cut to 50: record 2, "
                "field 2 (row 2, column 1 of the sheet)\n"
                "sylk2tav: warning: 2 values held characters that code page 437 lacks, written as "
                "'?'; the first in record 1, field 1 (row 1, column 3 of the sheet)\n"},
           Case{"columns in the batch form", false, {"-g", "--columns", "3,1"}, 2,
                "sylk2tav: warning: 1 value was longer than 50 bytes and was cut to 50: record 2, "
                "field 2 (row 2, column 1 of the sheet)\n"
                "sylk2tav: warning: 2 values held characters that code page 437 lacks, written as "
                "'?'; the first in record 1, field 1 (row 1, column 3 of the sheet)\n"}}) {
    TempDirectory directory;
    writeFile("x.slk", sheet);
    Form form{c.name, c.dialogue};
    auto result = runIn(form, "x.slk", c.fields, c.options);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(result.err, c.err) << c.name;
  }
}

// The line-by-line reading knows no sheet: its places stay the catalog's, but the names row
// is called so there too.
TEST(GeneralPlaces, TheNamesRowIsNamedSoInTheLineByLineReading) {
  TempDirectory directory;
  // The cell beyond the fields ends the names row, and a blank record follows it.
  writeFile("x.slk", "ID;PWXL\r\nB;Y3;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;X3;K\"c\"\r\n"
                     "C;Y2;X1;K\"d\"\r\nC;X2;K\"e\"\r\nE\r\n");
  auto result = runSylk2tav(directory.path(), "", {}, {"-H", "x.slk"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err,
            "sylk2tav: warning: 1 cell named a column outside fields 1 to 2: the names row, "
            "column 3\n");
  EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out, "a,b\r\n,\r\nd,e\r\n");
}

}  // namespace
}  // namespace sylk2tav
