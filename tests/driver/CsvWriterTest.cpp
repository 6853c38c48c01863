/*
 * Checks the exact bytes a CsvWriter puts on a file descriptor: where quotes are added or doubled,
 * how rows end, and that output larger than its buffer arrives complete. The rows go through a
 * temporary file, which is read back from the start and compared whole.
 */
#include "driver/CsvWriter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sylk2tav {
namespace {

// What a CsvWriter writes for the rows, read back from the file it wrote to.
std::string csvOf(const std::vector<std::vector<std::string_view>>& rows) {
  FILE* file = std::tmpfile();
  // This text matches no expected row, so a missing temporary file shows up as a failed
  // comparison.
  if (file == nullptr) return "no temporary file";
  // Writing and reading both use the bare descriptor, so stdio's own buffer never comes between
  // them.
  int fd = ::fileno(file);
  {
    CsvWriter writer(fd);
    for (const auto& row : rows) writer.writeRow(row);
    // Rows still in the writer's buffer must reach the file before it is read back.
    writer.flush();
  }
  std::string all;
  char chunk[4096];
  ::lseek(fd, 0, SEEK_SET);
  // Stops at the end of the file, where read gives 0, and also on an error, where it gives -1.
  for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;) {
    all.append(chunk, static_cast<std::size_t>(count));
  }
  std::fclose(file);
  return all;
}

struct CsvCase {
  const char* name;
  std::vector<std::string_view> fields;
  std::string row;
};

void PrintTo(const CsvCase& c, std::ostream* out) { *out << c.name; }

class CsvRows : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvRows, AreWrittenAsRfc4180HasThem) {
  EXPECT_EQ(csvOf({GetParam().fields}), GetParam().row);
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Fields, CsvRows,
    ::testing::Values(
        CsvCase{"plain", {"Name", "City"}, "Name,City\r\n"},
        CsvCase{"lineFeedIsQuoted", {"two\nlines", "x"}, "\"two\nlines\",x\r\n"},
        CsvCase{"carriageReturnIsQuoted", {"a\rb"}, "\"a\rb\"\r\n"},
        CsvCase{"quoteIsDoubled", {"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        CsvCase{"loneQuote", {"\""}, "\"\"\"\"\r\n"},
        CsvCase{"commaIsQuoted", {"Dunn, Cid", "Cupertino"}, "\"Dunn, Cid\",Cupertino\r\n"},
        // An empty line would be no row at all to a reader.
        CsvCase{"aRowOfOneEmptyField", {""}, "\"\"\r\n"},
        CsvCase{"emptyFieldsAmongOthers", {"", "b", ""}, ",b,\r\n"},
        CsvCase{"bytesAsStored", {"caf\x82 ", "\x00\x1b"sv}, std::string("caf\x82 ,\x00\x1b\r\n", 10)}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(CsvWriter, RowsFollowEachOtherAndABufferBeyondItsFlushSizeGoesOutWhole) {
  std::string value(1000, 'v');
  // The fields are views, so value has to outlive rows.
  std::vector<std::vector<std::string_view>> rows(100, {value, "a,b"});
  // A row is 1000 + 1 + 5 + 2 = 1008 bytes, so the hundred rows make 100,800.
  std::string row = value + ",\"a,b\"\r\n";
  std::string expected;
  for (int k = 0; k < 100; ++k) expected += row;
  EXPECT_EQ(csvOf(rows), expected);
}

}  // namespace
}  // namespace sylk2tav
