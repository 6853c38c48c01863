#include "driver/CsvWriter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

// What a CsvWriter writes for the rows, read back from the file it wrote to.
std::string csvOf(const std::vector<std::vector<std::string_view>>& rows,
                  Cp437Encoder* encoder = nullptr) {
  FILE* file = std::tmpfile();
  if (file == nullptr) return "no temporary file";
  int fd = ::fileno(file);
  {
    CsvWriter writer(fd, encoder);
    for (const auto& row : rows) writer.writeRow(row);
    writer.flush(true);
  }
  std::string all;
  char chunk[4096];
  ::lseek(fd, 0, SEEK_SET);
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

// A CSV that begins with "ID" is taken for SYLK by spreadsheets: that first field, and only
// that one, is quoted.
TEST(CsvWriter, QuotesAFirstFieldThatBeginsWithID) {
  struct Case {
    std::vector<std::vector<std::string_view>> rows;
    std::string csv;
  };
  for (const Case& c : {Case{{{"ID", "ID"}, {"ID", "x"}}, "\"ID\",ID\r\nID,x\r\n"},
                        Case{{{"IDENT"}}, "\"IDENT\"\r\n"},
                        Case{{{"Id", "b"}}, "Id,b\r\n"},
                        Case{{{"I"}, {"ID"}}, "I\r\nID\r\n"},
                        Case{{{"ID,\"x\""}}, "\"ID,\"\"x\"\"\"\r\n"}}) {
    EXPECT_EQ(csvOf(c.rows), c.csv);
  }
}

// Given an encoder, the CSV is in its charset, fields and commas and quotes alike.
TEST(CsvWriter, WritesInTheEncodersCharset) {
  Cp437Encoder utf8("UTF-8");
  EXPECT_EQ(csvOf({{"caf\x82", "\xb3\"x"}}, &utf8), "caf\u00e9,\"\u2502\"\"x\"\r\n");
  std::unique_ptr<Cp437Encoder> utf16;
  try {
    utf16 = std::make_unique<Cp437Encoder>("UTF-16LE");
  } catch (const Failure&) {
    GTEST_SKIP() << "no conversion to UTF-16LE here (Windows' converters read it only)";
  }
  EXPECT_EQ(csvOf({{"\x82", "a"}}, utf16.get()), std::string("\xe9\0,\0a\0\r\0\n\0", 10));
}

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
