// The whole program at the two limits of the catalog: the last record number a single counts
// (16,777,216) and the 4 GiB that 32-bit record offsets address. Each run writes 1.1 to 4.3
// GB, so these run only when SYLK2TAV_LONG_TESTS is set; the arithmetic behind them is
// tested on every run (ShownRecordNumber, RecordFileTest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDirectory;

struct Outcome {
  int exitStatus;
  std::string err;
};

// The screen of millions of records goes nowhere: only the catalog and standard error count.
Outcome convert(const std::string& answers) {
  testing::writeFile("answers", answers);
  int status = std::system((std::string(SYLK2TAV_BINARY) + " < answers > /dev/null 2> err").c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile("err")};
}

// `rows` rows of one cell each; the last row's value is "last". With one field, each cell
// after the first closes the record before it (its column is no gap-free successor).
void writeRows(const std::string& path, std::uint64_t rows, int fields) {
  std::ofstream out(path, std::ios::binary);
  out << "ID;PWXL\r\nB;Y" << rows << ";X" << fields << "\r\n";
  const std::string row = "C;Y;K\"a\"\r";
  std::string chunk;
  for (int i = 0; i < 100'000; ++i) chunk += row;
  std::uint64_t left = rows - 1;
  for (; left >= 100'000; left -= 100'000) out << chunk;
  for (; left > 0; --left) out << row;
  out << "C;Y;K\"last\"\r\nE\r\n";
}

std::string valueOf(const std::string& path, std::uint64_t record, std::size_t length) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>((record - 1) * length + 4));
  std::string value(4, '\0');
  in.read(value.data(), 4);
  return value;
}

bool longTestsWanted() { return std::getenv("SYLK2TAV_LONG_TESTS") != nullptr; }

// Before: the 16,777,216th row was not written, and the run failed there.
TEST(Limits, TheLastRecordNumberIsWrittenAndOneMoreFails) {
  if (!longTestsWanted()) GTEST_SKIP() << "set SYLK2TAV_LONG_TESTS=1 (1.1 GB twice, a minute)";
  constexpr std::uint64_t kLast = 16'777'216;
  constexpr std::size_t kLength = 67;
  {
    TempDirectory directory;
    writeRows("rows.slk", kLast, 1);
    Outcome run = convert("rows.slk\nyname\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fs::file_size("CONVERT.DAT"), (kLast + 1) * kLength);
    EXPECT_EQ(valueOf("CONVERT.DAT", kLast + 1, kLength), "last");
    EXPECT_EQ(valueOf("CONVERT.DAT", kLast, kLength), "a   ");
  }
  {
    TempDirectory directory;
    writeRows("rows.slk", kLast + 1, 1);
    Outcome run = convert("rows.slk\nyname\n");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err,
              "sylk2tav: 'rows.slk' holds more records than a record number counts (16,777,216)\n");
    EXPECT_EQ(fs::file_size("CONVERT.DAT"), (kLast + 1) * kLength);  // every countable record
  }
}

// Before: record 4,025,274 of 21 fields began below 2^32 and was written 62 bytes past it.
TEST(Limits, NoRecordEndsBeyondFourGibibytes) {
  if (!longTestsWanted()) GTEST_SKIP() << "set SYLK2TAV_LONG_TESTS=1 (4.3 GB, a minute)";
  constexpr std::uint64_t kRows = 4'025'273;  // the last one's record would end past 2^32
  constexpr std::size_t kLength = 21 * 50 + 17;
  TempDirectory directory;
  writeRows("rows.slk", kRows, 21);
  std::string answers = "rows.slk\ny";
  for (int field = 1; field <= 21; ++field) answers += "f" + std::to_string(field) + "\n";
  Outcome run = convert(answers);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "sylk2tav: record 4025274 of 'CONVERT.DAT' would end beyond the 4 GiB a "
                     "catalog can address\n");
  EXPECT_EQ(fs::file_size("CONVERT.DAT"), kRows * kLength);
  EXPECT_LE(fs::file_size("CONVERT.DAT"), std::uint64_t{1} << 32);
  EXPECT_EQ(valueOf("CONVERT.DAT", kRows, kLength), "a   ");
}

}  // namespace
}  // namespace sylk2tav
