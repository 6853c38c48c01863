/*
 * Builds the two files of a catalog byte by byte, without the code that writes them, and checks
 * what CatalogReader makes of them. A Catalog holds both files in memory, so a test can change
 * single bytes before write() puts them on disk. readCatalog then reads to the end or to the first
 * failure and returns names, rows, record numbers and the failure's text together. Rows read
 * before a failure are kept, so a test can check both how far the reading came and why it ended.
 */
#include "catalog/CatalogReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/Failure.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::hexBytes;
using testing::TempDirectory;
using testing::writeFile;
using Rows = std::vector<std::vector<std::string>>;

// Text longer than the width is cut without notice, so values in these tests must fit their 14 or
// 50 bytes.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The two files as a conversion of these names and rows writes them; record 1's place
// after the header is a stretch never written, which reads as zeros.
struct Catalog {
  std::string set;
  std::string dat;

  // Each row must have as many values as there are names, or its record would not have the length
  // that the header declares.
  Catalog(const std::vector<std::string>& names, const Rows& rows) {
    // Each slot is 14 bytes of name and 2 more, so the 21 slots make 336 bytes.
    for (std::size_t slot = 0; slot < 21; ++slot) {
      set += padded(slot < names.size() ? names[slot] : "NOT USED", 14) + hexBytes("02 00");
    }
    std::size_t fields = names.size();
    // The 17 are the 4 status bytes before the fields and the 13 zeros after them: three fields
    // make 167.
    int recordLength = static_cast<int>(50 * fields + 17);
    // It stays 3 however many rows are given; the test with 10000 rows still expects all of them,
    // so the reader must not stop at this count.
    dat = hexBytes("00 00 40 82");  // the declared record count, 3
    for (std::size_t slot = 0; slot < 21; ++slot)
      dat += slot < fields ? hexBytes("32 00") : hexBytes("00 00");
    // Low byte first: 167 is stored as A7 00. It stands at offset 46, after the 4 bytes of the
    // count and 21 widths of 2 bytes.
    dat += {static_cast<char>(recordLength & 0xFF), static_cast<char>(recordLength >> 8)};
    dat += std::string(6, '\0');
    // Fills the first record up, so that data begins at one whole record length. With at least one
    // field that length is 67 or more, so this only lengthens the 54-byte header; without rows the
    // file ends at the header.
    if (!rows.empty()) dat.resize(static_cast<std::size_t>(recordLength), '\0');
    for (const auto& row : rows) {
      dat += hexBytes("00 00 00 82");
      for (const std::string& value : row) dat += padded(value, 50);
      dat += std::string(13, '\0');
    }
  }
  void write(const std::filesystem::path& directory) const {
    writeFile(directory / "CONVERT.SET", set);
    writeFile(directory / "CONVERT.DAT", dat);
  }
};

struct Reading {
  std::vector<std::string> names;
  Rows rows;
  std::vector<long long> numbers;
  std::string error;  // the failure that ended the reading
};

// Only a Failure becomes text; any other exception fails the test. An empty error means that the
// reader reached the end.
Reading readCatalog(const std::string& directory = ".") {
  Reading reading;
  try {
    CatalogReader reader(directory);
    reading.names = reader.fieldNames();
    while (reader.next()) {
      // The fields are copied into strings before next() is called again, so the rows outlast the
      // reader.
      reading.rows.emplace_back(reader.fields().begin(), reader.fields().end());
      reading.numbers.push_back(reader.fileRecordNumber());
    }
  } catch (const Failure& failure) {
    reading.error = failure.what();
  }
  return reading;
}

const std::vector<std::string> kNames{"Name", "City, State", "Note"};
// Among the values are an empty field, which is all blanks in the file, and one that fills its 50
// bytes and has no blank to drop.
const Rows kRows{{"ann", "Paris, TX", "say \"hi\""}, {"bob", "", std::string(50, 'x')}};

TEST(CatalogReader, GivesTheNamesAndTheFieldsWithoutTrailingBlanks) {
  TempDirectory directory;
  Catalog(kNames, kRows).write(".");
  Reading reading = readCatalog();
  EXPECT_EQ(reading.error, "");
  EXPECT_EQ(reading.names, kNames);
  EXPECT_EQ(reading.rows, kRows);
  // Numbers count the records of the file, where the header's place is record 1, so the first row
  // is 2.
  EXPECT_EQ(reading.numbers, (std::vector<long long>{2, 3}));
}

TEST(CatalogReader, AHeaderWithoutRecordsIsACatalogOfNoRows) {
  TempDirectory directory;
  Catalog catalog({"only"}, {});
  ASSERT_EQ(catalog.dat.size(), 54u);
  catalog.set += "old bytes after the slots stay";
  catalog.write(".");
  Reading reading = readCatalog();
  EXPECT_EQ(reading.error, "");
  EXPECT_EQ(reading.names, std::vector<std::string>{"only"});
  EXPECT_TRUE(reading.rows.empty());
}

TEST(CatalogReader, BytesAreGivenAsStored) {
  TempDirectory directory;
  // The count of 8 keeps the zero byte and what follows it. The blank in the middle must stay; the
  // two at the end run into the padding and go with it.
  Rows rows{{std::string("a\0b \x82\xff\r\n", 8) + "  "}};
  Catalog({"  lead"}, rows).write(".");
  Reading reading = readCatalog();
  EXPECT_EQ(reading.names, std::vector<std::string>{"  lead"});
  ASSERT_EQ(reading.rows.size(), 1u);
  EXPECT_EQ(reading.rows[0][0], std::string("a\0b \x82\xff\r\n", 8));
}

TEST(CatalogReader, ReadsManyRecordsAcrossItsBufferAndFindsTheCutAtTheEnd) {
  TempDirectory directory;
  Rows rows;
  for (int row = 0; row < 10000; ++row) rows.push_back({std::to_string(row)});
  Catalog catalog({"n"}, rows);
  catalog.dat += "cut";
  catalog.write(".");
  Reading reading = readCatalog();
  ASSERT_EQ(reading.rows.size(), 10000u);
  for (int row = 0; row < 10000; ++row) {
    ASSERT_EQ(reading.rows[row][0], std::to_string(row));
    ASSERT_EQ(reading.numbers[row], row + 2);
  }
  // The three stray bytes are reported only after every whole record before them was given.
  EXPECT_EQ(reading.error, "CONVERT.DAT ends with a partial record of 3 bytes");
}

TEST(CatalogReader, NamesTheFilesInTheirDirectory) {
  TempDirectory directory;
  std::filesystem::create_directory("old");
  Catalog catalog(kNames, kRows);
  // Record 3 begins at 2 x 167, and the last of its four status bytes is 3 further on.
  catalog.dat[2 * 167 + 3] = '\x81';  // the status of record 3
  catalog.write("old");
  // A directory given with its slash gets no second one in the message; one given without, as
  // below, gets it.
  EXPECT_EQ(readCatalog("old/").error,
            "record 3 of old/CONVERT.DAT has status 00 00 00 81, not 2.0 (00 00 00 82)");
  EXPECT_EQ(readCatalog("missing").error,
            "cannot open 'missing/CONVERT.SET': No such file or directory");
}

struct Defect {
  const char* name;
  std::function<void(Catalog&)> spoil;
  std::string error;
  // Stays 0 for defects in the header or the first data record, and may not exceed the two rows of
  // kRows.
  std::size_t rowsBefore = 0;
};

// GoogleTest finds this by the parameter's type and shows the name where it would otherwise print
// the object's bytes.
void PrintTo(const Defect& d, std::ostream* out) { *out << d.name; }

class Defects : public ::testing::TestWithParam<Defect> {};

TEST_P(Defects, FailAfterTheRowsBeforeThem) {
  const Defect& d = GetParam();
  TempDirectory directory;
  Catalog catalog(kNames, kRows);
  d.spoil(catalog);
  catalog.write(".");
  // The content "remove" stands for a file that is not there: it is written like the other and
  // deleted before the reading.
  if (catalog.set == "remove") std::filesystem::remove("CONVERT.SET");
  if (catalog.dat == "remove") std::filesystem::remove("CONVERT.DAT");
  Reading reading = readCatalog();
  EXPECT_EQ(reading.error, d.error);
  EXPECT_EQ(reading.rows, Rows(kRows.begin(), kRows.begin() + d.rowsBefore));
}

// Negative values work too: -933 is stored as 5B FC, its two's complement with the low byte first.
void setInt16(std::string& bytes, std::size_t at, int value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Each case spoils one place of the same good catalog, whose records are 167 bytes long. The
// record lengths 17, 1117 and -933 all fit 50 x fields + 17, for 0, 22 and -19 fields, so only the
// range of 1 to 21 refuses them. A cut is measured from the last whole record: without its last
// byte the file has 500 bytes, 166 beyond the 334 of two records, and the first row is still
// given.
INSTANTIATE_TEST_SUITE_P(
    Catalogs, Defects,
    ::testing::Values(
        Defect{"noNameFile", [](Catalog& c) { c.set = "remove"; },
               "cannot open 'CONVERT.SET': No such file or directory"},
        Defect{"noDataFile", [](Catalog& c) { c.dat = "remove"; },
               "cannot open 'CONVERT.DAT': No such file or directory"},
        Defect{"shortNameFile", [](Catalog& c) { c.set.resize(335); },
               "CONVERT.SET is 335 bytes long, shorter than the 336 of its 21 slots"},
        Defect{"emptyDataFile", [](Catalog& c) { c.dat.clear(); },
               "CONVERT.DAT is 0 bytes long, shorter than its 54-byte header"},
        Defect{"shortHeader", [](Catalog& c) { c.dat.resize(53); },
               "CONVERT.DAT is 53 bytes long, shorter than its 54-byte header"},
        Defect{"recordLengthOfNoFieldCount", [](Catalog& c) { setInt16(c.dat, 46, 168); },
               "CONVERT.DAT gives a record length of 168, not 50 x fields + 17 for 1 to 21 fields"},
        Defect{"recordLengthOfNoFields", [](Catalog& c) { setInt16(c.dat, 46, 17); },
               "CONVERT.DAT gives a record length of 17, not 50 x fields + 17 for 1 to 21 fields"},
        Defect{"recordLengthOf22Fields", [](Catalog& c) { setInt16(c.dat, 46, 1117); },
               "CONVERT.DAT gives a record length of 1117, not 50 x fields + 17 for 1 to 21 "
               "fields"},
        Defect{"negativeRecordLength", [](Catalog& c) { setInt16(c.dat, 46, -933); },
               "CONVERT.DAT gives a record length of -933, not 50 x fields + 17 for 1 to 21 "
               "fields"},
        Defect{"widthMissing", [](Catalog& c) { setInt16(c.dat, 4 + 2 * 2, 0); },
               "CONVERT.DAT gives slot 3 a width of 0, not the 50 that its record length of 167 "
               "says"},
        Defect{"widthTooMany", [](Catalog& c) { setInt16(c.dat, 4 + 2 * 3, 50); },
               "CONVERT.DAT gives slot 4 a width of 50, not the 0 that its record length of 167 "
               "says"},
        // Every slot is looked at: the first, the first beyond the fields, the last.
        Defect{"widthOfTheFirstSlot", [](Catalog& c) { setInt16(c.dat, 4, 49); },
               "CONVERT.DAT gives slot 1 a width of 49, not the 50 that its record length of 167 "
               "says"},
        Defect{"widthOfTheLastSlot", [](Catalog& c) { setInt16(c.dat, 4 + 2 * 20, 50); },
               "CONVERT.DAT gives slot 21 a width of 50, not the 0 that its record length of 167 "
               "says"},
        Defect{"cutInTheHeadersPlace", [](Catalog& c) { c.dat.resize(100); },
               "CONVERT.DAT ends with a partial record of 100 bytes"},
        Defect{"cutInTheFirstRecord", [](Catalog& c) { c.dat.resize(167 + 40); },
               "CONVERT.DAT ends with a partial record of 40 bytes"},
        Defect{"cutInTheLastRecord", [](Catalog& c) { c.dat.resize(c.dat.size() - 1); },
               "CONVERT.DAT ends with a partial record of 166 bytes", 1},
        Defect{"statusZero", [](Catalog& c) { c.dat[167 + 3] = 0; },
               "record 2 of CONVERT.DAT has status 00 00 00 00, not 2.0 (00 00 00 82)"},
        Defect{"statusOfTheSecondRecord", [](Catalog& c) { c.dat[2 * 167] = 1; },
               "record 3 of CONVERT.DAT has status 01 00 00 82, not 2.0 (00 00 00 82)", 1}));

}  // namespace
}  // namespace sylk2tav
