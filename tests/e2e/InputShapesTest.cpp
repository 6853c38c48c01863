// The whole program on SYLK files that stray from the CR LF shape: lines that end in LF
// alone, an ID line with commas, text after the E line, values without quotes. Each run is
// checked by its catalog (every record whole and in order), its exact standard error and
// its exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "support/Fifo.h"
#include "support/Process.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;

using Records = std::vector<std::vector<std::string>>;

// The values of the data records of a CONVERT.DAT of `fields` fields, trailing blanks gone.
Records dataRecords(const std::string& dat, std::size_t fields) {
  const std::size_t length = 50 * fields + 17;
  Records records;
  for (std::size_t at = length; at + length <= dat.size(); at += length) {
    std::vector<std::string> values;
    for (std::size_t field = 0; field < fields; ++field) {
      std::string value = dat.substr(at + 4 + 50 * field, 50);
      value.erase(value.find_last_not_of(' ') + 1);
      values.push_back(value);
    }
    records.push_back(values);
  }
  return records;
}

// Every CR LF, then every CR left, made an LF: the file as an editor on Linux would save it.
std::string withLineFeeds(std::string bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\r') {
      out += '\n';
      if (at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    } else {
      out += bytes[at];
    }
  }
  return out;
}

const fs::path kGolden = fs::path(SYLK2TAV_SOURCE_DIR) / "tests/e2e/golden";

TEST(LineFeedFiles, ConvertAsTheirCrLfTwinDoes) {
  TempDirectory directory;
  writeFile("data.slk", withLineFeeds(readFile(kGolden / "clean.slk")));
  auto result = runSylk2tav(directory.path(), readFile(kGolden / "clean.answers"));
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, readFile(kGolden / "clean.out"));
  EXPECT_EQ(readFile("CONVERT.DAT"), readFile(kGolden / "clean.dat"));
  EXPECT_EQ(readFile("CONVERT.SET"), readFile(kGolden / "clean.set"));
}

TEST(LineFeedFiles, KeepTheirCountsAndValues) {
  // As `tr -d '\r'` leaves a CR LF file: before the mend, one field and merged values.
  TempDirectory directory;
  writeFile("people.slk", "ID;PWXL\nB;Y3;X2\nC;Y1;X1;K\"Ann Smith\"\nC;X2;K\"Paris, France\"\n"
                          "C;Y2;X1;K\"Bob\"\nC;X2;K\"Cupertino\"\nC;Y3;X1;K\"Cy\"\nC;X2;K\"\"\nE\n");
  auto result = runSylk2tav(directory.path(), "people.slk\nyName\nCity\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("There are        3 records.        There are  2 fields."),
            std::string::npos);
  EXPECT_EQ(dataRecords(readFile("CONVERT.DAT"), 2),
            (Records{{"Ann Smith", "Paris, France"}, {"Bob", "Cupertino"}, {"Cy", ""}}));
}

// Read with LF line ends, a file keeps a CR of a value (one that comes after the first 64 KiB
// chose the line end): the catalog stores it, and a redirected screen, which writes every CR
// and LF as CR LF, shows it as a line end.
TEST(LineFeedFiles, ShowACrOfAValueAsALineEnd) {
  TempDirectory directory;
  const int rows = 2000;
  std::string sylk = "ID;P\nB;Y" + std::to_string(rows + 1) + ";X1\n";
  for (int row = 1; row <= rows; ++row) {
    sylk += "C;Y" + std::to_string(row) + ";X1;K\"row " + std::to_string(row) + " of the plain ones\"\n";
  }
  ASSERT_GT(sylk.size(), 64u * 1024);
  sylk += "C;Y" + std::to_string(rows + 1) + ";X1;K\"before\rafter\"\nE\n";
  writeFile("data.slk", sylk);
  auto result = runSylk2tav(directory.path(), "data.slk\nyname\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dataRecords(readFile("CONVERT.DAT"), 1).back(), std::vector<std::string>{"before\rafter"});
  EXPECT_NE(result.out.find("before\r\nafter\r\n"), std::string::npos);
  EXPECT_EQ(result.out.find("before\rafter"), std::string::npos);
}

TEST(IdLine, IsSkippedWholeWhateverItHolds) {
  for (const char* id : {"ID;PAcme, Inc.;N;E", "ID;P\"a,b\";N", "ID, B;Y9;X9"}) {
    TempDirectory directory;
    writeFile("data.slk", std::string(id) + "\r\nB;Y1;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nE\r\n");
    auto result = runSylk2tav(directory.path(), "data.slk\nyone\ntwo\n");
    EXPECT_EQ(result.exitStatus, 0) << id;
    EXPECT_EQ(result.err, "") << id;
    EXPECT_EQ(dataRecords(readFile("CONVERT.DAT"), 2), (Records{{"a", "b"}})) << id;
  }
}

struct EndLineCase {
  const char* name;
  std::string afterBounds;  // the file after "ID;PWXL", CR LF, "B;Y2;X2", CR LF
  Records records;
  std::string err;
};

void PrintTo(const EndLineCase& c, std::ostream* out) { *out << c.name; }

class EndLine : public ::testing::TestWithParam<EndLineCase> {};

// The line E where a cell would open ends the data: the record being built is written, and
// what follows is not converted; a warning tells how much that was, unless it was padding.
TEST_P(EndLine, EndsTheDataWhereACellWouldOpen) {
  const EndLineCase& c = GetParam();
  TempDirectory directory;
  writeFile("data.slk", "ID;PWXL\r\nB;Y2;X2\r\n" + c.afterBounds);
  auto result = runSylk2tav(directory.path(), "data.slk\nyone\ntwo\n");
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, c.err);
  std::string dat = readFile("CONVERT.DAT");
  EXPECT_EQ(dat.substr(0, 4), testing::hexBytes("00 00 00 82"));  // the declared 2
  EXPECT_EQ(dataRecords(dat, 2), c.records);
}

const std::string kTwoRows =
    "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, EndLine,
    ::testing::Values(
        // Before the mend: "a,b", then the invented records "," and ",d".
        EndLineCase{"cellsAfterTheEndLine",
                    "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nE\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\nE\r\n",
                    {{"a", "b"}},
                    "sylk2tav: warning: 28 bytes after the E line of 'data.slk' were not converted\n"
                    "sylk2tav: warning: 'data.slk' declares 2 records; 1 was converted\n"},
        EndLineCase{"oneByteAfterTheEndLine", kTwoRows + "E\r\nx",
                    {{"a", "b"}, {"c", "d"}},
                    "sylk2tav: warning: 1 byte after the E line of 'data.slk' was not converted\n"},
        // Before the mend: "spans more than 1 MiB", and the last row lost.
        EndLineCase{"nulPaddingAfterTheEndLine",
                    kTwoRows + "E\r\n" + std::string(2 * 1024 * 1024, '\0'),
                    {{"a", "b"}, {"c", "d"}}, ""},
        EndLineCase{"blanksAndAnEndByteAfterTheEndLine",
                    kTwoRows + "E\r\n  \t\r\n\n\x1a" "after the end byte",
                    {{"a", "b"}, {"c", "d"}}, ""},
        EndLineCase{"anEndLineWithoutALineEnd", kTwoRows + "E", {{"a", "b"}, {"c", "d"}}, ""},
        // Before the mend: one blank record.
        EndLineCase{"theEndLineFirst", "E\r\n", {},
                    "sylk2tav: warning: 'data.slk' declares 2 records; 0 were converted\n"},
        EndLineCase{"anEndLineInsideAValue",
                    "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\r\nE\r\nc\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\nE\r\n",
                    {{"a", "b, E, c"}, {"c", "d"}}, ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A value without quotes does not end its cell: the cell after it is still joined to it (the
// format's rule), and now a warning says so. Before, the 36 vanished without a word.
TEST(ValuesWithoutQuotes, AreJoinedAsBeforeAndNamedInAWarning) {
  struct Case {
    std::string cells;
    Records records;
    std::string err;
  };
  for (const Case& c : {
           Case{"C;Y1;X1;K\"Ada\"\r\nC;X2;K36\r\nC;Y2;X1;K\"Bob\"\r\nC;X2;K\"Cy\"\r\nE\r\n",
                {{"Ada", "Bob"}, {"", "Cy"}},
                "sylk2tav: warning: 1 cell held a value without quotes and was joined with the cell "
                "after it: record 1, field 2\n"
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           Case{"C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K7\r\nC;X2;K\"c\"\r\nC;Y3;X1;K\"d\"\r\n"
                "C;X2;K1,5\r\nC;Y4;X1;K\"e\"\r\nE\r\n",
                {{"a", "b"}, {"c", ""}, {"d", "e"}},
                "sylk2tav: warning: 2 cells held a value without quotes and were joined with the "
                "cell after them; the first in record 2, field 1\n"},
           // The last cell takes in the line E: it is counted, with its place, and the file
           // is not said to lack the line. Before, the warning said "without an E line".
           Case{"C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K12\r\nE\r\n",
                {{"a", "b"}, {"c", ""}},
                "sylk2tav: warning: 1 cell held a value without quotes and was joined with the cell "
                "after it: record 2, field 2\n"
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           Case{"C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K12\r\nE",
                {{"a", "b"}, {"c", ""}},
                "sylk2tav: warning: 1 cell held a value without quotes and was joined with the cell "
                "after it: record 2, field 2\n"
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           // A last cell that opens a row: in the record it would have opened.
           Case{"C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n"
                "C;Y3;X1;K9\r\nE\r\n",
                {{"a", "b"}, {"c", "d"}},
                "sylk2tav: warning: 1 cell held a value without quotes and was joined with the cell "
                "after it: record 3, field 1\n"
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           // Without an E line the file says so, whether or not the last cell took in another.
           Case{"C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K12\r\n",
                {{"a", "b"}, {"c", ""}},
                "sylk2tav: warning: the last cell of 'data.slk' (record 2) was not converted: the "
                "file ends right after it, without an E line\n"
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           Case{"C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K12\r\n"
                "C;Y3;X1;K\"d\"\r\n",
                {{"a", "b"}, {"c", ""}},
                "sylk2tav: warning: 1 cell held a value without quotes and was joined with the cell "
                "after it: record 2, field 2\n"
                "sylk2tav: warning: the last cell of 'data.slk' (record 2) was not converted: the "
                "file ends right after it, without an E line\n"
                "sylk2tav: warning: 'data.slk' declares 3 records; 2 were converted\n"},
           // A quoted value over several lines is no value without quotes.
           Case{"C;Y1;X1;K\"a\r\nb\r\nc\"\r\nC;X2;K\"d\"\r\nC;Y2;X1;K\"e\"\r\nC;X2;K\"f\"\r\n"
                "C;Y3;X1;K\"g\"\r\nC;X2;K\"h\"\r\nE\r\n",
                {{"a, b, c", "d"}, {"e", "f"}, {"g", "h"}}, ""}}) {
    TempDirectory directory;
    writeFile("data.slk", "ID;PWXL\r\nB;Y3;X2\r\n" + c.cells);
    auto result = runSylk2tav(directory.path(), "data.slk\nyone\ntwo\n");
    EXPECT_EQ(result.exitStatus, 0) << c.cells;
    EXPECT_EQ(result.err, c.err) << c.cells;
    EXPECT_EQ(dataRecords(readFile("CONVERT.DAT"), 2), c.records) << c.cells;
  }
}

// A FIFO as the SYLK file is a stream that ends only when its writer closes it: a writer
// that comes late, or that pauses between pieces, loses nothing. Before, 3 runs in 5 ended
// with "'p.slk' ends before the item that was expected". The pauses only make those moments
// likely; the outcome is the same however the two are scheduled.
TEST(FifoSource, IsReadUntilItsWriterClosesIt) {
  TempDirectory directory;
  ASSERT_EQ(::mkfifo("p.slk", 0600), 0);
  const std::vector<std::string> pieces = {"ID;PWXL\r\nB;Y2;X2\r", "\nC;Y1;X1;K\"a",
                                           ", b\"\r\nC;X2;K\"c\"\r\n",
                                           "C;Y2;X1;K\"d\"\r\nC;X2;K\"e\"\r\nE\r\n"};
  std::thread writer;
  testing::ProcessOptions options;
  options.onStart = [&](pid_t) {
    writer = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // no writer yet
      // Without waiting in the open, so that a run that never reads cannot hang the test.
      int fd = -1;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
        fd = ::open("p.slk", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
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
  };
  auto result = runSylk2tav(directory.path(), "p.slk\nyone\ntwo\n", options);
  writer.join();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(dataRecords(readFile("CONVERT.DAT"), 2), (Records{{"a, b", "c"}, {"d", "e"}}));
}

// The first line, skipped whole, may span 1 MiB of the file with its line end, from a file
// and from a FIFO; one byte more is refused.
TEST(FifoSource, TheFirstLineMaySpanOneMebibyteAndNoMore) {
  constexpr std::size_t kMost = 1024 * 1024;
  for (bool fromFifo : {false, true}) {
    for (std::size_t span : {kMost, kMost + 1}) {
      SCOPED_TRACE((fromFifo ? "a FIFO, " : "a file, ") + std::to_string(span) + " bytes");
      TempDirectory directory;
      const std::string sylk = "ID;P" + std::string(span - 6, 'i') +
                               "\r\nB;Y1;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n";
      testing::ProcessOptions options;
      std::optional<testing::Fifo> fifo;
      if (fromFifo) {
        fifo.emplace("data.slk");
        options.onStart = [&fifo, &sylk](pid_t) {
          fifo->feed(sylk);
          fifo->close();
        };
      } else {
        writeFile("data.slk", sylk);
      }
      auto result = runSylk2tav(directory.path(), "", options, {"-n", "A", "data.slk"});
      if (span == kMost) {
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(dataRecords(readFile("CONVERT.DAT"), 1), (Records{{"a"}}));
      } else {
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err,
                  "sylk2tav: an item of 'data.slk' spans more than 1 MiB of the file\n");
      }
    }
  }
}

// Waiting for a writer that never comes, the run still ends on a signal from outside.
TEST(FifoSource, AWaitForItsWriterEndsOnASignal) {
  TempDirectory directory;
  ASSERT_EQ(::mkfifo("p.slk", 0600), 0);
  testing::ProcessOptions options;
  options.onStart = [](pid_t child) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (testing::processState(child) != 'S' && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGTERM);
  };
  auto result = runSylk2tav(directory.path(), "p.slk\nyone\n", options);
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
  EXPECT_FALSE(fs::exists("CONVERT.DAT"));
}

}  // namespace
}  // namespace sylk2tav
