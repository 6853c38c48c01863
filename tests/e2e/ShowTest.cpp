// sylk2tav --show: catalogs written by real conversions, shown as CSV, whole or spoiled.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/Fifo.h"
#include "support/Process.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::kAsNobody;
using testing::makeReadOnly;
using testing::ProcessOptions;
using testing::readFile;
using testing::runSylk2tav;
using testing::SharedDirectory;
using testing::TempDirectory;
using testing::writeFile;

// Values with commas, quotes and blanks, as cells of a SYLK file and as the CSV rows that
// show what the conversion stored: a comma in a value comes back as ", ", the text after
// the first double quote is the value, trailing blanks are gone.
const std::string kSylk =
    "ID;PWXL\r\nB;Y3;X3\r\n"
    "C;Y1;X1;K\"Smith,John\"\r\nC;X2;K\"6 ft 2 \"\" tall\"\r\nC;X3;K\"  indented   \"\r\n"
    "C;Y2;X1;K\"\"\"\"\r\nC;X2;K\"a,b,,c\"\r\nC;X3;K\"\"\r\n"
    "C;Y3;X1;K\"plain\"\r\nC;X2;K\"x\"\r\nC;X3;K\"last\"\r\nE\r\n";
const std::string kAnswers = "data.slk\nyName, full\nSay \"it\"\nnote\n";
const std::string kCsv =
    "\"Name, full\",\"Say \"\"it\"\"\",note\r\n"
    "\"Smith, John\",\"6 ft 2 \"\"\"\" tall\",  indented\r\n"
    "\"\"\"\"\"\",\"a, b, , c\",\r\n"
    "plain,x,last\r\n";
constexpr std::size_t kRecordLength = 167;

struct Show : ::testing::Test {
  SharedDirectory directory;  // where a run as nobody may look
  void convert() {
    writeFile("data.slk", kSylk);
    auto result = runSylk2tav(directory.path(), kAnswers);
    ASSERT_EQ(result.err, "");
    ASSERT_EQ(readFile("CONVERT.DAT").size(), 4 * kRecordLength);
  }
};

// While a run writes the catalog, the last record may be half written: --show says that a
// run is writing instead of calling a sound catalog corrupt. The run reads a FIFO that the
// test feeds, so it is surely writing while --show runs.
TEST(ShowDuringARun, SaysThatARunIsWriting) {
  TempDirectory directory;
  constexpr std::size_t kLength = 2 * 50 + 17;
  std::string rows;
  for (int row = 1; row <= 200; ++row) {
    rows += "C;Y" + std::to_string(row) + ";X1;K\"r" + std::to_string(row) + "\"\r\nC;X2;K\"v\"\r\n";
  }
  testing::Fifo source("big.slk");
  source.feed("ID;PWXL\r\nB;Y400;X2\r\n" + rows);
  testing::ProcessResult run;
  std::thread converting([&] { run = runSylk2tav(directory.path(), "big.slk\nyA\nB\n"); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline &&
         !(fs::exists("CONVERT.DAT") && fs::file_size("CONVERT.DAT") >= 100 * kLength)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto during = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(during.exitStatus, 1);
  EXPECT_EQ(during.out, "");
  EXPECT_EQ(during.err, "sylk2tav: a sylk2tav run is writing the catalog in this directory\n");

  source.feed(rows + "E\r\n");
  source.close();
  converting.join();
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  auto after = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(after.exitStatus, 0) << after.err;
  EXPECT_EQ(after.err, "");
  EXPECT_EQ(std::count(after.out.begin(), after.out.end(), '\n'), 1 + 400);
}

TEST_F(Show, ARoundTripGivesTheCellsAndChangesNothing) {
  convert();
  std::string set = readFile("CONVERT.SET");
  std::string dat = readFile("CONVERT.DAT");
  // Files that may only be read, looked at by a user other than their owner (when the tests
  // run as root): an open for writing would fail.
  for (const char* file : {"CONVERT.SET", "CONVERT.DAT"}) makeReadOnly(file);
  for (auto arguments : {std::vector<std::string>{"--show"}, {"--show", "."}, {"-C", ".", "--show"}}) {
    auto result = runSylk2tav(directory.path(), "", kAsNobody, arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, kCsv);
  }
  fs::create_directory("elsewhere");
  auto result = runSylk2tav(directory.path() / "elsewhere", "", {}, {"--show", ".."});
  EXPECT_EQ(result.out, kCsv);
  EXPECT_EQ(readFile("CONVERT.SET"), set);
  EXPECT_EQ(readFile("CONVERT.DAT"), dat);
}

TEST_F(Show, ACatalogCutByAFailureShowsItsRows) {
  // The third row's value is longer than an item may be: the conversion stops there.
  writeFile("data.slk", "ID;P\r\nB;Y3;X1\r\nC;Y1;X1;K\"one\"\r\nC;Y2;X1;K\"two\"\r\nC;Y3;X1;K\"" +
                            std::string(40000, 'x') + "\"\r\nE\r\n");
  auto conversion = runSylk2tav(directory.path(), "data.slk\nyn\n");
  ASSERT_NE(conversion.err, "");
  std::size_t records = readFile("CONVERT.DAT").size() / 67 - 1;
  ASSERT_GE(records, 1u);
  auto result = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.out.rfind("n\r\none\r\n", 0), 0u) << result.out;
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), records + 1);
}

struct DefectCase {
  const char* name;
  std::function<void()> spoil;  // runs in the directory of a converted catalog
  std::string err;              // after "sylk2tav: "
  std::size_t rowsBefore = 0;   // data rows shown before the line
  bool headerShown = true;
};

void PrintTo(const DefectCase& c, std::ostream* out) { *out << c.name; }

void spoilData(const std::function<void(std::string&)>& change) {
  std::string dat = readFile("CONVERT.DAT");
  change(dat);
  writeFile("CONVERT.DAT", dat);
}

class ShowDefects : public ::testing::TestWithParam<DefectCase> {};

TEST_P(ShowDefects, ShowTheRowsBeforeThemAndExit1) {
  const DefectCase& c = GetParam();
  TempDirectory directory;
  writeFile("data.slk", kSylk);
  runSylk2tav(directory.path(), kAnswers);
  c.spoil();
  auto result = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "sylk2tav: " + c.err + "\n");
  std::string shown;
  if (c.headerShown) {
    std::size_t end = 0;
    for (std::size_t row = 0; row <= c.rowsBefore; ++row) end = kCsv.find("\r\n", end) + 2;
    shown = kCsv.substr(0, end);
  }
  EXPECT_EQ(result.out, shown);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogs, ShowDefects,
    ::testing::Values(
        DefectCase{"noCatalog",
                   [] {
                     fs::remove("CONVERT.SET");
                     fs::remove("CONVERT.DAT");
                   },
                   "cannot open 'CONVERT.SET': No such file or directory", 0, false},
        DefectCase{"noDataFile", [] { fs::remove("CONVERT.DAT"); },
                   "cannot open 'CONVERT.DAT': No such file or directory", 0, false},
        DefectCase{"shortNameFile", [] { fs::resize_file("CONVERT.SET", 320); },
                   "CONVERT.SET is 320 bytes long, shorter than the 336 of its 21 slots", 0, false},
        DefectCase{"recordLengthUnlikeTheFields",
                   [] { spoilData([](std::string& dat) { dat[46] = 100; }); },
                   "CONVERT.DAT gives a record length of 100, not 50 x fields + 17 for 1 to 21 "
                   "fields",
                   0, false},
        DefectCase{"widthsAgainstTheRecordLength",
                   [] { spoilData([](std::string& dat) { dat[4 + 2 * 5] = 50; }); },
                   "CONVERT.DAT gives slot 6 a width of 50, not the 0 that its record length of "
                   "167 says",
                   0, false},
        // The widths of every slot are looked at: the first, the first beyond the three
        // fields, and the last.
        DefectCase{"widthOfTheFirstSlot",
                   [] { spoilData([](std::string& dat) { dat[4] = 49; }); },
                   "CONVERT.DAT gives slot 1 a width of 49, not the 50 that its record length of "
                   "167 says",
                   0, false},
        DefectCase{"widthOfTheSlotAfterTheFields",
                   [] { spoilData([](std::string& dat) { dat[4 + 2 * 3] = 50; }); },
                   "CONVERT.DAT gives slot 4 a width of 50, not the 0 that its record length of "
                   "167 says",
                   0, false},
        DefectCase{"widthOfTheLastSlot",
                   [] { spoilData([](std::string& dat) { dat[4 + 2 * 20 + 1] = 1; }); },
                   "CONVERT.DAT gives slot 21 a width of 256, not the 0 that its record length of "
                   "167 says",
                   0, false},
        DefectCase{"partialRecord",
                   [] { spoilData([](std::string& dat) { dat.resize(dat.size() - 127); }); },
                   "CONVERT.DAT ends with a partial record of 40 bytes", 2},
        DefectCase{"statusOfTheSecondRecord",
                   [] { spoilData([](std::string& dat) { dat[2 * kRecordLength + 3] = 0; }); },
                   "record 3 of CONVERT.DAT has status 00 00 00 00, not 2.0 (00 00 00 82)", 1}));

// When standard output cannot take the rows, the line still names the catalog's defect,
// which is what the user must mend.
TEST(ShowDefectsToAFullDevice, NameTheDefect) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TempDirectory directory;
  writeFile("data.slk", kSylk);
  runSylk2tav(directory.path(), kAnswers);
  spoilData([](std::string& dat) { dat[2 * kRecordLength + 3] = 0; });
  ProcessOptions options;
  options.outputFile = "/dev/full";
  auto result = runSylk2tav(directory.path(), "", options, {"--show"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err,
            "sylk2tav: record 3 of CONVERT.DAT has status 00 00 00 00, not 2.0 (00 00 00 82)\n");
}

// Every value is as wide as a field, so that the CSV (43 MB) is far more than the memory the
// run may take: the rows go out as they are read.
TEST(ShowLarge, AFortyMegabyteCatalogStreamsInLittleMemory) {
  TempDirectory directory;
  auto value = [](int field) {
    std::string text = "v" + std::to_string(field) + "-";
    text.resize(50, 'x');
    return text;
  };
  std::string names;
  std::string row = "C;Y1;X1;K\"" + value(1) + "\"\r\n";
  for (int field = 1; field <= 21; ++field) {
    names += "f" + std::to_string(field) + "\n";
    if (field > 1)
      row += "C;X" + std::to_string(field) + ";K\"" + value(field) + "\"\r\n";
  }
  writeFile("data.slk", "ID;P\r\nB;Y1;X21\r\n" + row + "E\r\n");
  runSylk2tav(directory.path(), "data.slk\ny" + names);
  std::string dat = readFile("CONVERT.DAT");
  ASSERT_EQ(dat.size(), 2 * 1067u);
  constexpr std::size_t kRecords = 40'000;
  std::string record = dat.substr(1067);
  dat.reserve(1067 * (kRecords + 1));
  for (std::size_t count = 1; count < kRecords; ++count) dat += record;
  writeFile("CONVERT.DAT", dat);

  auto result =
      runSylk2tav(directory.path(), "", ProcessOptions{RLIM_INFINITY, false, 0, true}, {"--show"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), kRecords + 1);
  const std::string lastFields = value(19) + "," + value(20) + "," + value(21) + "\r\n";
  ASSERT_GT(result.out.size(), 3 * std::size_t{12 * 1024 * 1024});
  EXPECT_EQ(result.out.substr(result.out.size() - lastFields.size()), lastFields);
  EXPECT_LT(kilobytesAboveIdle(result), 12 * 1024);
}

TEST(ShowOdd, AFifoInTheCatalogsPlaceIsRefusedWithoutWaiting) {
  TempDirectory directory;
  writeFile("CONVERT.SET", std::string(336, ' '));
  ASSERT_EQ(::mkfifo("CONVERT.DAT", 0600), 0);
  auto result = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "sylk2tav: cannot open 'CONVERT.DAT': not a regular file\n");
}

}  // namespace
}  // namespace sylk2tav
