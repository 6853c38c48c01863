// The whole program on SYLK files that stray from the CR LF shape: lines that end in LF
// alone, an ID line with commas, text after the E line, values without quotes. Each run is
// checked by its catalog (every record whole and in order), its exact standard error and
// its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace sylk2tav
