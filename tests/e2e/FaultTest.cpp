// The whole program under real fault conditions: whatever happens, the source is never
// changed, the records written stay, and the program neither crashes nor hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "support/Process.h"
#include "support/SignalName.h"
#include "support/TmuxSession.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::kAsNobody;
using testing::kClosing;
using testing::makeReadOnly;
using testing::ProcessOptions;
using testing::readFile;
using testing::runSylk2tav;
using testing::SharedDirectory;
using testing::signalName;
using testing::TempDirectory;
using testing::writeFile;

// A SYLK file of `rows` rows of one or two fields.
std::string sylkRows(int rows, int fields = 2) {
  // Two fields and three rows give "B;Y3;X2". Every line ends in CR LF, and the E record in the
  // return closes the sheet.
  std::string text = "ID;PWXL\r\nB;Y" + std::to_string(rows) + ";X" + std::to_string(fields) + "\r\n";
  // The cast comes first so that the product is taken in size_t rather than int. Thirty bytes is
  // just what the longest row line needs: "C;Y1000000;X1;K\"row 1000000\"" with its CR LF. The
  // figure only saves regrowing, so the text is right whatever it is.
  text.reserve(static_cast<std::size_t>(rows) * 30 * fields);
  for (int row = 1; row <= rows; ++row) {
    text += "C;Y" + std::to_string(row) + ";X1;K\"row " + std::to_string(row) + "\"\r\n";
    // No Y here: the cell stays in the row that the line before it set. The comma inside the
    // quotes is part of the value.
    if (fields > 1) text += "C;X2;K\"second, value\"\r\n";
  }
  return text + "E\r\n";
}

// Counts the rows held in a data file. The first record is left out, because row 1 sits one record
// length in: 351 bytes at 117 a record are three records, hence 2. A record cut short is rounded
// away, so callers that care test the remainder themselves. The size test keeps the unsigned
// subtraction from wrapping on an empty file.
std::size_t recordsIn(const std::string& dat, std::size_t recordLength) {
  return dat.size() < recordLength ? 0 : dat.size() / recordLength - 1;
}

// One fault and what must come of it. The cases fill this by position, so a member added or moved
// here shifts the values in each of them; the last two have defaults and may be left off.
struct FaultCase {
  const char* name;
  std::function<void()> setUp;  // runs in the test's directory
  std::string answers;
  ProcessOptions options;
  std::string errorNames;  // a part of the standard-error line
  // May be empty, as in "sourceMissing"; the test body then skips it.
  std::function<void(const testing::ProcessResult&)> check;
  int exitStatus = 1;  // the failure path
  bool closingMessage = true;
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// The fixture holds no state; what differs between runs comes from the parameter.
class Faults : public ::testing::TestWithParam<FaultCase> {};

// The order matters: the directory must exist before setUp, which uses relative paths, and the
// fault must be in place before the program starts.
TEST_P(Faults, EndCleanlyAndLoseNothing) {
  const FaultCase& c = GetParam();
  SharedDirectory directory;
  c.setUp();
  auto result = runSylk2tav(directory.path(), c.answers, c.options);
  EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
  if (c.closingMessage) {
    // Needed beside the next check: with output one byte shorter than kClosing, the subtraction
    // there wraps round to npos, and a failed search would pass as a match.
    EXPECT_NE(result.out.rfind(kClosing), std::string::npos);
    // The last closing message must end exactly where the output ends, so nothing may be printed
    // after it.
    EXPECT_EQ(result.out.rfind(kClosing), result.out.size() - kClosing.size());
  }
  EXPECT_NE(result.err.find("sylk2tav: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find(c.errorNames), std::string::npos) << result.err;
  if (c.check) c.check(result);
}

void readOnlyDirectory() {
  // The source is written first, while the directory still takes new files.
  writeFile("data.slk", sylkRows(3));
  makeReadOnly(".");
}

void readOnlyNames() {
  writeFile("data.slk", sylkRows(3));
  // This text is what the case later compares, to show that the refused file was left as it was.
  writeFile("CONVERT.SET", "old names");
  makeReadOnly("CONVERT.SET");
}

// The confirmation takes no Enter, so "yone" is the answer y followed by the first field name,
// "one".
const std::string kData = "data.slk\nyone\ntwo\n";

// The closing lambda makes each case's name part of its test name, so names must be unique and
// hold only letters, digits and underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Faults,
    ::testing::Values(
        FaultCase{"diskFillsDuringTheRecords", [] { writeFile("data.slk", sylkRows(2000)); }, kData,
                  ProcessOptions{117 * 500 + 50}, "cannot write to 'CONVERT.DAT'",
                  [](const auto&) {
                    // The limit of 117 * 500 + 50 is 58550 bytes: 500 whole records and 50 bytes
                    // of the next. The file must end at 58500, so those 50 bytes may not remain.
                    std::string dat = readFile("CONVERT.DAT");
                    EXPECT_EQ(dat.size(), 117u * 500);  // whole records only
                    // A record's first field starts 4 bytes in, so this reads from 58383 + 4.
                    EXPECT_EQ(dat.substr(117 * 499 + 4, 7), "row 499");  // record 500 holds row 499
                  }},
        // In the unused slots, which go in one write: the slot cut short is taken back.
        FaultCase{"diskFillsDuringTheUnusedSlots", [] { writeFile("data.slk", sylkRows(3)); },
                  kData, ProcessOptions{16 * 5 + 7}, "cannot write to 'CONVERT.SET'",
                  [](const auto&) {
                    // A slot is 14 characters of name and the bytes 2 and 0. The length is given
                    // because the literal holds a NUL, where a plain conversion would stop. The
                    // limit of 87 bytes leaves room for five slots and 7 bytes of a sixth; two
                    // names and three unused slots make the 80 expected.
                    const std::string unused("NOT USED      \2\0", 16);
                    EXPECT_EQ(readFile("CONVERT.SET"),
                              std::string("one           \2\0two           \2\0", 32) + unused +
                                  unused + unused);
                    // The failure comes while the names are being written, and the data file must
                    // not have been created by then.
                    EXPECT_FALSE(fs::exists("CONVERT.DAT"));
                  }},
        // Said before the dialogue begins, as -C says it of its directory.
        FaultCase{"readOnlyDirectory", readOnlyDirectory, kData, kAsNobody,
                  "cannot write in the directory '.': Permission denied",
                  [](const auto& result) {
                    EXPECT_FALSE(fs::exists("CONVERT.SET"));
                    EXPECT_EQ(result.out, "");
                  },
                  1, false},
        FaultCase{"readOnlyFieldNames", readOnlyNames, kData, kAsNobody,
                  "cannot write to 'CONVERT.SET': the file is read-only",
                  [](const auto&) { EXPECT_EQ(readFile("CONVERT.SET"), "old names"); }},
        FaultCase{"sourceIsADirectory", [] { fs::create_directory("data.slk"); }, kData, {},
                  "cannot open 'data.slk': Is a directory"},
        FaultCase{"sourceUnreadable",
                  [] {
                    writeFile("data.slk", sylkRows(2));
                    // By default this replaces the whole mode, leaving 0200: the file exists but
                    // grants no one reading. It has to follow the write.
                    fs::permissions("data.slk", fs::perms::owner_write);
                  },
                  kData, kAsNobody, "cannot open 'data.slk': Permission denied"},
        FaultCase{"sourceMissing", [] {}, kData, {},
                  "cannot open 'data.slk': No such file or directory"},
        FaultCase{"sourceInAMissingDirectory", [] {}, "nowhere/data.slk\ny", {},
                  "cannot open 'nowhere/data.slk': No such file or directory"},
        FaultCase{"emptyPath", [] {}, "\ny", {}, "no file name was given"},
        FaultCase{"pathWithAStar", [] { writeFile("d*.slk", sylkRows(1)); }, "d*.slk\ny", {},
                  "wildcards"},
        FaultCase{"pathWithAQuestionMark", [] { writeFile("d?.slk", sylkRows(1)); }, "d?.slk\ny",
                  {}, "wildcards"},
        FaultCase{"stdoutIsAClosedPipe", [] { writeFile("data.slk", sylkRows(3)); }, kData,
                  ProcessOptions{RLIM_INFINITY, true}, "cannot write to standard output",
                  [](const auto& result) {
                    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1)
                        << result.err;  // the closing path fails the same way: one line
                  },
                  255, false},
        FaultCase{"oneGigabyteItem",
                  [] {
                    std::ofstream out("data.slk", std::ios::binary);
                    out << "ID;PWXL\r\n";
                    std::string chunk(1 << 20, 'a');
                    // 1024 chunks of 1 MiB make 1 GiB without a line end, while the test itself
                    // holds only one chunk.
                    for (int i = 0; i < 1024; ++i) out << chunk;
                  },
                  kData, ProcessOptions{RLIM_INFINITY, false, 0, true}, "longer than 32767 bytes",
                  [](const auto& result) { EXPECT_LT(kilobytesAboveIdle(result), 12 * 1024); }},
        FaultCase{"oneGigabyteFirstLine",
                  [] {
                    // Without an ID line the gigabyte is the file's first line, and the 1 MiB
                    // limit is the one reported instead of the 32767 bytes of the case above.
                    std::ofstream out("data.slk", std::ios::binary);
                    std::string chunk(1 << 20, 'a');
                    for (int i = 0; i < 1024; ++i) out << chunk;
                  },
                  kData, ProcessOptions{RLIM_INFINITY, false, 0, true},
                  "an item of 'data.slk' spans more than 1 MiB of the file",
                  [](const auto& result) { EXPECT_LT(kilobytesAboveIdle(result), 12 * 1024); }},
        FaultCase{"sourceIsTheFieldNameFile", [] { writeFile("CONVERT.SET", sylkRows(2)); },
                  "CONVERT.SET\nyone\ntwo\n", {}, "it is the file being converted",
                  [](const auto&) { EXPECT_EQ(readFile("CONVERT.SET"), sylkRows(2)); }},
        FaultCase{"sourceIsTheDataFile", [] { writeFile("CONVERT.DAT", sylkRows(2)); },
                  "CONVERT.DAT\nyone\ntwo\n", {}, "it is the file being converted",
                  [](const auto&) { EXPECT_EQ(readFile("CONVERT.DAT"), sylkRows(2)); }},
        FaultCase{"sourceIsALinkToTheDataFile",
                  [] {
                    writeFile("CONVERT.DAT", sylkRows(2));
                    // Both names lead to the same file, so comparing paths would not reveal that
                    // the output is the source.
                    fs::create_hard_link("CONVERT.DAT", "link.slk");
                  },
                  "link.slk\nyone\ntwo\n", {}, "it is the file being converted",
                  [](const auto&) { EXPECT_EQ(readFile("CONVERT.DAT"), sylkRows(2)); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Fault, AMillionRowsConvertWithFlatMemory) {
  TempDirectory directory;
  writeFile("data.slk", sylkRows(1'000'000, 1));
  auto result = runSylk2tav(directory.path(), "data.slk\nyname\n",
                            ProcessOptions{RLIM_INFINITY, false, 0, true});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  // The data file comes to 67 * 1,000,001 bytes, about 67 MB, so a run that kept its records in
  // memory would go far past this bound.
  EXPECT_LT(kilobytesAboveIdle(result), 12 * 1024);
  std::string dat = readFile("CONVERT.DAT");
  // One field makes a record 67 bytes, 50 fewer than the 117 of two fields.
  EXPECT_EQ(recordsIn(dat, 67), 1'000'000u);
  EXPECT_EQ(dat.substr(67 * 1'000'000 + 4, 11), "row 1000000");
}

TEST(Fault, ASignalEndsARunWhoseOutputNobodyReads) {
  TempDirectory directory;
  writeFile("data.slk", sylkRows(200'000));
  ProcessOptions options;
  options.signalWhenOutputIsFull = SIGTERM;
  auto result = runSylk2tav(directory.path(), kData, options);
  // 143, as SIGTERM is 15.
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);  // within the 10 seconds it is given
  std::string dat = readFile("CONVERT.DAT");
  EXPECT_GT(recordsIn(dat, 117), 0u);
  // recordsIn rounds down, so only the remainder shows a record cut short.
  EXPECT_EQ(dat.size() % 117, 0u);
}

class SignalDuringRecords : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringRecords, RestoresTheTerminalAndKeepsTheRecords) {
  TempDirectory directory;
  // A million rows keep the run busy long enough for the signal to land among the records.
  writeFile("data.slk", sylkRows(1'000'000));
  testing::TmuxSession session(directory.path());
  // Each answer waits for its prompt, and ASSERT ends the test at the first one that fails to
  // appear.
  ASSERT_TRUE(session.waitFor("filebname extension):"));
  session.type("data.slk");
  session.press("Enter");
  ASSERT_TRUE(session.waitFor("(Y/N)?"));
  session.type("y");
  for (const char* name : {"one", "two"}) {
    ASSERT_TRUE(session.waitFor("Enter the name of field number"));
    session.type(name);
    session.press("Enter");
  }
  // The signal must not be sent before records are being written, or the checks on the data file
  // would have nothing to find.
  ASSERT_TRUE(session.waitFor("Record number:")) << session.text();
  int signalNumber = GetParam();
  ::kill(session.programPid(), signalNumber);
  ASSERT_TRUE(session.waitFor("EXIT:" + std::to_string(128 + signalNumber))) << session.text();
  // A shell also reports 128 plus the number for a process the signal simply killed, so the status
  // alone does not prove an orderly end; the state of the terminal does.
  EXPECT_TRUE(session.terminalRestored());
  EXPECT_TRUE(session.modesAsBefore());
  // The shell goes on below the record's two values, as after a normal end.
  EXPECT_EQ(session.row(3).rfind("Record number:", 0), 0u) << session.text();
  // Only the start is compared, since the row reached when the signal lands differs from run to
  // run.
  EXPECT_EQ(session.row(4).rfind("row ", 0), 0u) << session.text();
  EXPECT_EQ(session.row(5), "second, value") << session.text();
  EXPECT_EQ(session.row(6), "EXIT:" + std::to_string(128 + signalNumber)) << session.text();
  std::string dat = readFile("CONVERT.DAT");
  EXPECT_GT(recordsIn(dat, 117), 0u);
  EXPECT_LT(recordsIn(dat, 117), 1'000'000u);  // it stopped part way
  // Row 1 is in the second record, at 117, and its text begins 4 bytes further on.
  EXPECT_EQ(dat.substr(117 + 4, 5), "row 1");
  EXPECT_EQ(dat.size() % 117, 0u);  // whole records only
}

// By default each of these signals ends a process, and each gets a run of its own.
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringRecords,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM),
                         [](const auto& caseInfo) { return signalName(caseInfo.param); });

}  // namespace
}  // namespace sylk2tav
