#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetRowSource.h"
#include "sheet/SpreadsheetSurvey.h"
#include "support/CountedMemory.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;
using testing::writeFile;
using Rows = std::vector<std::vector<std::string>>;

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int time = 0; time < times; ++time) out += text;
  return out;
}

// C records of rows `first` to `last`, each with its number in column 1, `format` before each.
std::string cellsInRows(int first, int last, const std::string& format) {
  std::string records;
  for (int row = first; row <= last; ++row) {
    records += format + "C;Y" + std::to_string(row) + ";X1;K" + std::to_string(row) + "\n";
  }
  return records;
}

// P records of `count` distinct short pictures: picture n shows 0.5 as "0.5 n<n>".
std::string distinctPictures(int count) {
  std::string records;
  for (int picture = 0; picture < count; ++picture) {
    records += "P;P0.0\" n" + std::to_string(picture) + "\"\n";
  }
  return records;
}

// P records of `count` distinct pictures of the longest, each of 32767 bytes.
std::string distinctLongPictures(int count) {
  std::string records;
  for (int picture = 0; picture < count; ++picture) {
    std::string number = std::to_string(picture);
    records += "P;P0.0" + std::string(32767 - 3 - number.size(), '-') + number + "\n";
  }
  return records;
}

// Every record the source gives, each as its values.
Rows readRows(SpreadsheetRowSource& source) {
  Rows rows;
  source.start();
  for (Row row; source.next(row);) {
    auto& values = rows.emplace_back();
    for (std::string_view value : row.values) values.emplace_back(value);
  }
  return rows;
}

// Rows `first` to `last` of one cell each in column 1, its value the row's number; and the
// rows shown of them: that value, then `columns` - 1 empty fields.
std::string numberedRows(int first, int last) {
  std::string bytes;
  for (int row = first; row <= last; ++row) {
    bytes += "C;Y" + std::to_string(row) + ";X1;K" + std::to_string(row) + "\n";
  }
  return bytes;
}
Rows numberedValues(int first, int last, std::size_t columns) {
  Rows rows;
  for (int row = first; row <= last; ++row) {
    rows.push_back({std::to_string(row)});
    rows.back().resize(columns);
  }
  return rows;
}
Rows joined(Rows first, const Rows& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A row whose cells once held a formatted number and a value that is no text (row 10), and
// the rows that come after it in the storage it leaves.
const std::string kFormattedRow = "F;P0;FF2G;Y10;X1\nC;Y10;X1;K5\nC;X2;KTRUE\n";
const Rows kFormattedValues = {{"5.00", "TRUE"}};

struct SheetCase {
  const char* name;
  std::string bytes;
  Rows rows;
  std::vector<int> columns = {};
};

void PrintTo(const SheetCase& c, std::ostream* out) {
  *out << c.name;
}

class SheetReading : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetReading, GivesTheRowsOfTheSheet) {
  const SheetCase& c = GetParam();
  TempDirectory directory;
  writeFile("sheet.slk", c.bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", c.columns});
  EXPECT_EQ(source.recordCount(), static_cast<float>(c.rows.size()));
  EXPECT_EQ(readRows(source), c.rows);
}

// The same sheets with a holding so small that cells out of row order overflow it: the rows
// let go of are read again, and come out the same.
TEST_P(SheetReading, GivesTheSameRowsWhenLittleMayBeHeld) {
  const SheetCase& c = GetParam();
  TempDirectory directory;
  writeFile("sheet.slk", c.bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", c.columns, 1});
  EXPECT_EQ(readRows(source), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, SheetReading,
    ::testing::Values(
        SheetCase{"RowByRowAsExcelWritesIt",
                  "ID;PWXL;N;E\r\nB;Y2;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\n"
                  "C;X2;K\"d\"\r\nE\r\n",
                  {{"a", "b"}, {"c", "d"}}},
        SheetCase{"DoubledSemicolonsAreOne",
                  "ID;P\nC;Y1;X1;K\"x;;y;;;;z\"\nC;X2;K\"a;;\"\nE\n",
                  {{"x;y;;z", "a;"}}},
        SheetCase{"LineEndsOfEveryKind",
                  "ID;P\rC;Y1;X1;K1\nC;Y2;X1;K2\r\nC;Y3;X1;K3\n\rC;Y4;X1;K4",
                  {{"1"}, {"2"}, {"3"}, {"4"}}},
        SheetCase{"AnOmittedXOrYKeepsItsLastValue",
                  "ID;P\nC;Y2;X3;K\"r2c3\"\nC;Y1;K\"r1c3\"\nC;X1;K\"r1c1\"\n",
                  {{"r1c1", "", "r1c3"}, {"", "", "r2c3"}}},
        SheetCase{"ColumnByColumn",
                  "ID;P\nC;X1;Y1;K11\nC;Y2;K21\nC;Y3;K31\nC;X2;Y1;K12\nC;Y2;K22\nC;Y3;K32\n",
                  {{"11", "12"}, {"21", "22"}, {"31", "32"}}},
        SheetCase{"BackwardsAndShuffled",
                  "ID;P\nC;Y3;X2;K32\nC;Y1;X1;K11\nC;Y3;X1;K31\nC;Y2;X2;K22\nC;Y1;X2;K12\n",
                  {{"11", "12"}, {"", "22"}, {"31", "32"}}},
        SheetCase{"TheLastOfTwoCellsWins",
                  "ID;P\nC;Y1;X1;K\"first\"\nC;Y2;X1;K\"other\"\nC;Y1;X1;K\"last\"\n",
                  {{"last"}, {"other"}}},
        // Row 9 takes the place row 1 held, with room for its text: its first value is read
        // where it stands, the one that wins through its ";;".
        SheetCase{"TheLastOfTwoCellsWinsWhenItHoldsDoubledSemicolons",
                  "ID;P\r\nC;Y1;X1;K\"x;;y\"\r\nC;Y2;K\"2\"\r\nC;Y3;K\"3\"\r\nC;Y4;K\"4\"\r\n"
                  "C;Y5;K\"5\"\r\nC;Y6;K\"6\"\r\nC;Y7;K\"7\"\r\nC;Y8;K\"8\"\r\n"
                  "C;Y9;K\"the first value\"\r\nC;Y9;X1;K\"a;;b\"\r\nNN;NAName;ER1C1:R2C2\r\nE\r\n",
                  {{"x;y"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"a;b"}}},
        // A cell given again holds nothing of its value before: a formula without a stored
        // value after a text, in the same cell or in a later row that takes its storage.
        SheetCase{"AFormulaAfterAPlainTextInTheSameCellIsEmpty",
                  "ID;P\nC;Y1;X1;K\"a\"\nC;Y1;X1;E1+1\n", {{""}}},
        SheetCase{"AFormulaAfterATextOfOtherBytesInTheSameCellIsEmpty",
                  "ID;P\nC;Y1;X1;K\"\xe9\"\nC;Y1;X1;E1+1\n", {{""}}},
        SheetCase{"AFormulaInARowThatTakesTheStorageOfAPlainValueIsEmpty",
                  "ID;P\nC;Y1;X1;K\"a\"\nC;Y2;K2\nC;Y3;K3\nC;Y4;K4\nC;Y5;K5\nC;Y6;K6\nC;Y7;K7\n"
                  "C;Y8;K8\nC;Y9;X1;E1+1\nC;Y10;X1;K\"b\"\n",
                  {{"a"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {""}, {"b"}}},
        SheetCase{"AFormatGivenApartFromTheValueStaysInARowFarOn",
                  "ID;P\nP;P0.00\nF;P0;FF2G;Y30;X2\nC;Y30;X2;K3\nC;Y1;X1;K1\nF;P0;FF2G;Y30;X1\n"
                  "C;Y30;X1;K4\nC;Y30;X2;K5\n",
                  [] {
                    Rows rows(30, {"", ""});
                    rows[0] = {"1", ""};
                    rows[29] = {"4.00", "5.00"};
                    return rows;
                  }()},
        SheetCase{"FormatRecordsMoveTheCell",
                  "ID;P\nF;X2;Y3;FG0G\nC;K\"at r3c2\"\nF;Y1\nC;K\"at r1c2\"\n",
                  {{"", "at r1c2"}, {"", ""}, {"", "at r3c2"}}},
        SheetCase{"UnknownRecordsAreSkippedAndEEndsTheData",
                  "ID;P\nZZ;Y9;X9;K1\nQ\nNN;NName;ER1C1\nW;N1;A1 "
                  "1\nC;Y1;X1;K\"in\"\nE\nC;Y2;X2;K\"out\"\n",
                  {{"in"}}},
        SheetCase{"EmptyRowsAreBlankRecordsAndTheBoundsRecordAddsNothing",
                  "ID;P\nB;Y9;X5\nF;P0;FG0G;C5\nC;Y1;X1;K1\nC;Y4;X2;K2\nC;Y7;X3;E1+1\n",
                  {{"1", ""}, {"", ""}, {"", ""}, {"", "2"}}},
        SheetCase{"BooleansErrorsAndFormulas",
                  "ID;P\nC;Y1;X1;KTRUE\nC;X2;KFALSE\nC;X3;K#N/A\nC;X4;K\"#DIV/0!\";E1/0\n"
                  "C;X5;ER1C1\nC;X6;K6;ER1C1*6\n",
                  {{"TRUE", "FALSE", "#N/A", "#DIV/0!", "", "6"}}},
        SheetCase{"NumbersAsGeneralShowsThem",
                  "ID;P\nC;Y1;X1;K12.5\nC;Y2;X1;K0.1\nC;Y3;X1;K-1234567890\nC;Y4;X1;K1.50\n"
                  "C;Y5;X1;K007\nC;Y6;X1;K1e3\nC;Y7;X1;K+2\nC;Y8;X1;K-0\nC;Y9;X1;K0.000001\n"
                  "C;Y10;X1;K123456789012345678\nC;Y11;X1;K.5\nC;Y12;X1;K12a\n",
                  {{"12.5"},
                   {"0.1"},
                   {"-1234567890"},
                   {"1.5"},
                   {"7"},
                   {"1000"},
                   {"2"},
                   {"0"},
                   {"0.000001"},
                   {"1.23456789012346E+17"},
                   {"0.5"},
                   {"12a"}}},
        SheetCase{
            "NumbersUnderFixedDecimalsAndOtherPictures",
            "ID;P\nP;P0.00\nP;P#,##0.00\nP;P0\nF;P0;FF2G;C1\nF;P1;FF2G;C2\nF;P2;FF0G;C3\n"
            "C;Y1;X1;K12\nC;X2;K1234.5\nC;X3;K7\nC;Y2;X1;K-0.125\nC;X2;K-1234567.891\n"
            "C;X3;K2.5\nC;Y3;X1;K3.5\nC;X2;K0\nC;X3;K-7\n",
            {{"12.00", "1,234.50", "7"}, {"-0.13", "-1,234,567.89", "3"}, {"3.50", "0.00", "-7"}}},
        // Neither spreadsheet applies an F record's codes: only the pictures it names.
        SheetCase{"FormatCodesWithoutAPictureAreNotApplied",
                  "ID;P\r\nP;P0.00\r\nF;DF0G9\r\nF;FF3G;C2\r\nC;Y1;X1;K0.3\r\nC;X2;K0.25\r\n"
                  "F;X5;FF6R\r\nC;K0.227\r\nF;F%1G;Y2;X1\r\nC;K0.227\r\nF;P0;FF6R;X2\r\n"
                  "C;K0.227\r\nF;FE2G;X5\r\nC;K12345.678\r\nE\r\n",
                  {{"0.3", "0.25", "", "", "0.227"}, {"0.227", "0.23", "", "", "12345.678"}}},
        // As Gnumeric shows this sheet (LibreOffice gives each F record to the cell where the
        // last record left off): a row's picture serves its cells, the later of a row's and
        // a column's wins, a cell's own picture and a row's win over the sheet's.
        SheetCase{"RowFormatsServeTheirRows",
                  "ID;P\r\nP;PGeneral\r\nP;P0.00\r\nP;P0.0%\r\nP;P0.000E+00\r\n"
                  "F;P3;DG0G8\r\nF;P1;FG0G;R2\r\nF;P2;FG0G;C2\r\nF;P2;FG0G;C3\r\n"
                  "F;P1;FG0G;R3\r\nF;P0;FG0G;R5\r\nF;P2;FG0G;R5\r\nF;FF3G;R4\r\n"
                  "C;Y1;X1;K0.123\r\nC;X2;K0.123\r\nC;X3;K0.123\r\n"
                  "C;Y2;X1;K0.123\r\nC;X2;K0.123\r\nC;X3;K0.123\r\n"
                  "C;Y3;X1;K0.123\r\nC;X2;K0.123\r\nF;P3;FG0G;X3\r\nC;K0.123\r\n"
                  "C;Y4;X1;K0.123\r\nC;Y5;X1;K0.123\r\nF;P1;R6\r\n",
                  {{"1.230E-01", "12.3%", "12.3%"},
                   {"0.12", "12.3%", "12.3%"},
                   {"0.12", "0.12", "1.230E-01"},
                   {"1.230E-01", "", ""},
                   {"12.3%", "", ""}}},
        // As the line-by-line reading drops them.
        SheetCase{"NulBytesInValuesAreDropped",
                  std::string("ID;P\r\nC;Y1;X1;K\"a\0b\"\r\nC;X2;K1\0\0.5\r\nC;X3;K\"\0\"\r\n"
                              "C;X4;K\"x;;\0y\"\r\nE\r\n", 64),
                  {{"ab", "1.5", "", "x;y"}}},
        SheetCase{"AStringAsLongAsTheLongestCellIsTaken",
                  "ID;P\nC;Y1;X1;K\"" + std::string(32767, 'a') + "\"\n",
                  {{std::string(32767, 'a')}}},
        SheetCase{"DoubledSemicolonsCountOnceTowardsTheLongestCell",
                  "ID;P\nC;Y1;X1;K\"" + std::string(40000, ';') + "\"\n",
                  {{std::string(20000, ';')}}},
        // The same two with a line after them, so that the quick reading of a cell reads them.
        SheetCase{"AStringAsLongAsTheLongestCellIsTakenWithinTheFile",
                  "ID;P\r\nC;Y1;X1;K\"" + std::string(32767, 'a') + "\"\r\nE\r\n",
                  {{std::string(32767, 'a')}}},
        SheetCase{"DoubledSemicolonsCountOnceWithinTheFile",
                  "ID;P\r\nC;Y1;X1;K\"" + std::string(40000, ';') + "\"\r\nE\r\n",
                  {{std::string(20000, ';')}}},
        // A record that holds no value names a row far ahead: the rows before it do not wait.
        SheetCase{"AFormatAndAnEmptyCellNamingAFarRow",
                  "ID;P\nP;P0.00\nF;P0;FG0G;Y9;X1\nC;Y12;X2\n" + cellsInRows(1, 9, "") + "C;Y8;X2;K1\nE\n",
                  {{"1", ""},
                   {"2", ""},
                   {"3", ""},
                   {"4", ""},
                   {"5", ""},
                   {"6", ""},
                   {"7", ""},
                   {"8", "1"},
                   {"9.00", ""}}},
        // The formats of cells whose rows may have been shown are held apart: the last wins.
        SheetCase{"FormatsAfterTheirRows",
                  "ID;P\nP;P0.00\nP;P0.0\nP;P0\nP;P0.000\n" + cellsInRows(1, 5, "") +
                      "F;P0;FG0G;Y1;X1\nF;P1;FG0G;Y3;X1\nF;P2;FG0G;X1\nF;P3;FG0G\n"
                      "F;P1;FG0G;Y5;X1\nE\n",
                  {{"1.00"}, {"2"}, {"3.000"}, {"4"}, {"5.0"}}},
        // The formats held apart for one row are not those of the next row that has some,
        // a blank row between them or not: row 3's first column stays General.
        SheetCase{"FormatsAfterTheirRowsServeTheirOwnRowAlone",
                  "ID;P\nP;P0.00\nP;P0.0\nP;P0\nC;Y4;X1;K\"d\"\nF;P2;FG0G;Y3;X2\n"
                  "C;Y3;X2;K\"c\"\nC;Y3;X1;K9\nF;P1;FG0G;Y1;X1\nC;Y1;X1;K\"a\"\nE\n",
                  {{"a", ""}, {"", ""}, {"9", "c"}, {"d", ""}}},
        SheetCase{"FormatsAfterTheirRowsAmongCellsOutOfOrder",
                  "ID;P\nP;P0.00\nP;P0.0\nP;P0.000\nC;Y3;X1;K3\nC;Y1;X1;K1\nC;Y2;X1;K2\n"
                  "C;Y6;X1;K6\nF;P0;FG0G;Y2;X1\nF;P1;FG0G;Y4;X1\nC;Y4;X1;K4\nF;P2;FG0G;Y4;X1\n"
                  "C;Y5;X1;K5\nF;P1;FG0G;Y1;X1\n",
                  {{"1.0"}, {"2.00"}, {"3"}, {"4.000"}, {"5"}, {"6"}}},
        // "X1x" is column 1 and the rest of its field: there is no K field to read.
        SheetCase{"ALetterAfterTheColumnEndsItsNumberAndGivesNoValue",
                  "ID;P\r\nC;Y1;X1;K\"b\"\r\nC;X1xK\"a\"\r\nC;Y2;X1;K\"a record after it, of some "
                  "length\"\r\nE\r\n",
                  {{"b"}, {"a record after it, of some length"}}},
        // Row 18 takes the storage of row 10, a row of the ring of rows read in order.
        SheetCase{"ARowInTheStorageOfAnotherShowsItsOwnCellsAlone",
                  "ID;P\nP;P0.00\n" + numberedRows(1, 9) + kFormattedRow + numberedRows(11, 20),
                  joined(joined(numberedValues(1, 9, 2), kFormattedValues),
                         numberedValues(11, 20, 2))},
        // Row 10 comes first, 9 rows ahead of the rest, so that every row from 10 on is read
        // 10 rows before it is shown, kept by number: row 22 takes the storage row 10 leaves.
        SheetCase{"ARowKeptByNumberInTheStorageOfAnotherShowsItsOwnCellsAlone",
                  "ID;P\nP;P0.00\n" + kFormattedRow + numberedRows(1, 9) + numberedRows(11, 26),
                  joined(joined(numberedValues(1, 9, 2), kFormattedValues),
                         numberedValues(11, 26, 2))},
        // Read where they stand: each row's first cell is in a column not chosen.
        SheetCase{"TheRowsReachAsFarAsTheChosenColumnsHoldValues",
                  "ID;P\r\nC;Y1;X1;K\"first of row 1\"\r\nC;X2;K\"second of row 1\"\r\n"
                  "C;Y2;X1;K\"first of row 2\"\r\nC;X2;K\"second of row 2\"\r\n"
                  "C;Y3;X1;K\"first of row 3\"\r\nE\r\n",
                  {{"second of row 1"}, {"second of row 2"}},
                  {2}},
        SheetCase{"ChosenColumnsInTheirOrder",
                  "ID;P\nC;Y1;X1;K\"a\"\nC;X2;K\"b\"\nC;X3;K\"c\"\nC;Y2;X4;K\"d\"\n",
                  {{"c", "a", "c"}},
                  {3, 1, 3}},
        // Past the last chosen column, a record read on its own (row 1's formula) and a
        // format held apart (row 1's, given after row 2) are passed over.
        SheetCase{"ARecordAndAFormatPastTheLastChosenColumnArePassedOver",
                  "ID;P\nP;P0.00\nC;Y1;X1;K1\nC;X2;K5;EA1+4\nC;Y2;X1;K2\nC;X2;K7\n"
                  "F;P0;FF2G;Y1;X2\nE\n",
                  {{"1"}, {"2"}},
                  {1}}),
    [](const auto& param) { return std::string(param.param.name); });

// Values read where they stand in the read buffer are views of it until the buffer moves on:
// rows that cross its end, and records read the long way in the middle of a row, leave
// every value as the file gives it.
TEST(SheetReading, RowsAcrossTheEndsOfTheReadBufferKeepTheirValues) {
  std::string bytes = "ID;PWXL;N;E\r\n";
  Rows expected;
  for (int row = 1; row <= 12000; ++row) {
    std::string number = std::to_string(row);
    expected.push_back(
        {"text " + number + " of some length", std::to_string(row * 7), "r" + number});
    bytes += "C;Y" + number + ";X1;K\"text " + number + " of some length\"\r\n";
    bytes += "C;X2;K" + std::to_string(row * 7) + "\r\n";
    bytes += "C;X3;K\"r" + number + (row % 5 == 0 ? "\";ER1C1\r\n" : "\"\r\n");
  }
  bytes += "E\r\n";
  TempDirectory directory;
  writeFile("sheet.slk", bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), expected);
}

// A sheet written column by column holds every row until its last column comes: with long
// texts and a small holding, the rows beyond it are spilled, and the texts held (their
// bytes, not only their cells) stay within it.
TEST(SheetHolding, LongTextsColumnByColumnStayWithinASmallHolding) {
  constexpr int kRows = 200, kColumns = 6;
  constexpr std::size_t kTextBytes = 3000, kHolding = 256 * 1024;
  auto text = [&](int row, int column) {
    std::string place = "r" + std::to_string(row) + "c" + std::to_string(column) + " ";
    return place + std::string(kTextBytes - place.size(), static_cast<char>('a' + row % 26));
  };
  std::string bytes = "ID;PWXL;N;E\r\n";
  for (int column = 1; column <= kColumns; ++column) {
    for (int row = 1; row <= kRows; ++row) {
      bytes += "C;Y" + std::to_string(row) + ";X" + std::to_string(column) + ";K\"" +
               text(row, column) + "\"\r\n";
    }
  }
  bytes += "E\r\n";
  ASSERT_GT(bytes.size(), 10 * kHolding);
  TempDirectory directory;
  writeFile("sheet.slk", bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}, kHolding});
  const std::size_t before = testing::liveBytes();
  testing::resetPeakLiveBytes();
  source.start();
  int rows = 0;
  for (Row row; source.next(row);) {
    ++rows;
    for (int column = 1; column <= kColumns; ++column) {
      ASSERT_EQ(row.values[static_cast<std::size_t>(column - 1)], text(rows, column));
    }
  }
  EXPECT_EQ(rows, kRows);
  // Beside the holding: the rows shown, a few buffers of the reading, and the spill's: its
  // write buffer and 16 KiB for each of the 32 runs at most that a level reads back. Texts
  // held past the holding would take all 3.6 MB.
  EXPECT_LT(testing::peakLiveBytes() - before,
            2 * kHolding + 256 * 1024 + 256 * 1024 + 32 * 16 * 1024);
}

// Cells in any order give the rows the same cells give in row order, however little memory
// may hold: with a holding of one byte every cell far on is spilled on its own, 3,000 runs
// that are merged into fewer on three levels; with a few KiB, runs of many rows. Each cell
// comes twice (the second wins) and some take a format of their own apart from the value.
TEST(SheetReading, CellsInAnyOrderGiveTheRowsOfTheSameCellsInRowOrder) {
  constexpr int kRows = 1000, kColumns = 3;
  auto cell = [](int row, int column, bool last) {
    return "C;Y" + std::to_string(row) + ";X" + std::to_string(column) + ";K" +
           (column == 2 ? std::to_string(row * 10 + (last ? 1 : 0))
                        : "\"" + std::string(last ? "last " : "first ") + std::to_string(row) + "\"") +
           "\n";
  };
  auto format = [](int row) { return "F;P0;FF2G;Y" + std::to_string(row) + ";X2\n"; };
  std::string inOrder = "ID;P\nP;P0.00\n", shuffled = inOrder;
  for (int row = 1; row <= kRows; ++row) {
    if (row % 7 == 0) inOrder += format(row);
    for (int column = 1; column <= kColumns; ++column) inOrder += cell(row, column, true);
  }
  // Every cell's place once in a scrambled order, its first value, then again, its last.
  std::vector<int> places(kRows * kColumns);
  for (int at = 0; at < kRows * kColumns; ++at) places[at] = (at * 1237) % (kRows * kColumns);
  for (bool last : {false, true}) {
    for (int place : places) {
      int row = place / kColumns + 1, column = place % kColumns + 1;
      if (last && column == 2 && row % 7 == 0) shuffled += format(row);
      shuffled += cell(row, column, last);
    }
  }
  TempDirectory directory;
  writeFile("in-order.slk", inOrder);
  writeFile("shuffled.slk", shuffled);
  SpreadsheetRowSource expectedSource("in-order.slk", {"CP1252", {}});
  const Rows expected = readRows(expectedSource);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(kRows));
  ASSERT_EQ(expected[6], (Rows::value_type{"last 7", "71.00", "last 7"}));
  for (std::size_t holding : {std::size_t{1}, std::size_t{4096}, std::size_t{2} << 20}) {
    SpreadsheetRowSource source("shuffled.slk", {"CP1252", {}, holding});
    EXPECT_EQ(readRows(source), expected) << "holding " << holding;
  }
}

// The rows are read again after the counts are known: a file that no longer holds what the
// first reading found is refused, before the rows or while they are read, never read as
// other rows. The file here is larger than one read of the file, so that a cut or an
// addition after the rows' reading began is met when it reads on.
struct ChangeCase {
  const char* name;
  bool afterStart;  // changed once the rows' reading began, else between the readings
  std::function<void()> change;
  std::uintmax_t sizeNow;  // 0: the size it had
};

TEST(SheetReading, AFileChangedBetweenOrDuringTheReadingsIsRefused) {
  std::string bytes = "ID;P\r\n";
  for (int row = 1; row <= 40000; ++row) {
    bytes += "C;Y" + std::to_string(row) + ";X1;K\"a value of row " + std::to_string(row) + "\"\r\n";
  }
  bytes += "E\r\n";
  auto append = [] { std::ofstream("sheet.slk", std::ios::binary | std::ios::app) << "C;Y1;X1;K1\r\n"; };
  auto rewriteAsItWas = [&bytes] {
    auto before = std::filesystem::last_write_time("sheet.slk");
    std::string other = bytes;
    other[10] = '9';
    writeFile("sheet.slk", other);
    std::filesystem::last_write_time("sheet.slk", before - std::chrono::hours(1));
  };
  const std::uintmax_t size = bytes.size();
  for (const ChangeCase& c :
       {ChangeCase{"cut short between", false, [] { std::filesystem::resize_file("sheet.slk", 100); }, 100},
        ChangeCase{"added to between", false, append, size + 12},
        ChangeCase{"written over between", false, rewriteAsItWas, 0},
        ChangeCase{"cut short during", true, [] { std::filesystem::resize_file("sheet.slk", 1000); }, 1000},
        ChangeCase{"added to during", true, append, size + 12}}) {
    TempDirectory directory;
    writeFile("sheet.slk", bytes);
    SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
    ASSERT_EQ(source.recordCount(), 40000);
    if (c.afterStart) source.start();
    c.change();
    try {
      if (!c.afterStart) source.start();
      for (Row row; source.next(row);) {
      }
      ADD_FAILURE() << c.name << ": not refused";
    } catch (const SourceChanged& changed) {
      EXPECT_EQ(changed.path, "sheet.slk") << c.name;
      EXPECT_EQ(changed.sizeFound, size) << c.name;
      EXPECT_EQ(changed.sizeNow, c.sizeNow == 0 ? size : c.sizeNow) << c.name;
    }
  }
}

TEST(SheetCounts, RecordsRunToTheLastRowAndFieldsToTheLastColumnThatHoldAValue) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nB;Y100;X30\nC;Y5;X7;K1\nC;Y9;X30;E1\nC;Y2;X3;K\"\"\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(source.recordCount(), 5);
  EXPECT_EQ(source.fieldCount(), 7);
}

TEST(SheetCounts, UnknownRecordsAreCountedWithTheFirstLine) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nC;Y1;X1;K1\nQQ;X1\nZ\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(source.losses()[Loss::UnknownRecord].count, 2u);
  EXPECT_EQ(source.losses()[Loss::UnknownRecord].first.line, 3u);
}

struct UnknownCase {
  const char* name;
  std::string bytes;
  int unknownRecords;
  std::uint64_t firstLine = 0;
};

void PrintTo(const UnknownCase& c, std::ostream* out) { *out << c.name; }

class UnknownRecords : public ::testing::TestWithParam<UnknownCase> {};

// Lines are counted alike whatever ends them and however the records before are read (the
// plain cells where they stand, the others one by one); the types a spreadsheet writes
// besides cells are known, and skipped without a word.
TEST_P(UnknownRecords, AreCountedWithTheLineOfTheFirst) {
  const UnknownCase& c = GetParam();
  TempDirectory directory;
  writeFile("sheet.slk", c.bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  readRows(source);
  EXPECT_EQ(source.losses()[Loss::UnknownRecord].count, static_cast<std::uint64_t>(c.unknownRecords));
  EXPECT_EQ(source.losses()[Loss::UnknownRecord].first.line, c.firstLine);
}

const std::string kAfter = "C;Y2;X1;K\"a cell long enough to be read where it stands\"";

INSTANTIATE_TEST_SUITE_P(
    Lines, UnknownRecords,
    ::testing::Values(
        UnknownCase{"OnLine3AfterCrLf",
                    "ID;PWXL;N;E\r\nC;Y1;X1;K\"a plain cell, read where it stands\"\r\nQQ;X1\r\n" +
                        kAfter + "\r\nE\r\n",
                    1, 3},
        UnknownCase{"OnLine3AfterCrLfAndACellReadOnItsOwn",
                    "ID;PWXL;N;E\r\nC;Y1;X1;K\"caf\xe9\";ER1C1\r\nQQ;X1\r\n" + kAfter + "\r\nE\r\n",
                    1, 3},
        // Longer than a value may be until its ";;" are undone: read on its own where it stands.
        UnknownCase{"OnLine3AfterCrLfAndALongValueOfDoubledSemicolons",
                    "ID;P\r\nC;Y1;X1;K\"" + std::string(40000, ';') + "\"\r\nQQ\r\n" + kAfter +
                        "\r\nE\r\n",
                    1, 3},
        UnknownCase{"OnLine3AfterCr",
                    "ID;P\rC;Y1;X1;K\"a plain cell, read where it stands\"\rQQ\r" + kAfter + "\rE\r",
                    1, 3},
        UnknownCase{"OnLine3AfterLf",
                    "ID;P\nC;Y1;X1;K\"a plain cell, read where it stands\"\nQQ\n" + kAfter + "\nE\n",
                    1, 3},
        UnknownCase{"AfterManyPlainCellsInCrLf",
                    "ID;P\r\n" + repeated("C;Y1;X1;K\"plain\"\r\n", 30) + "Z;X1\r\n" +
                        repeated(kAfter + "\r\n", 3) + "QQ\r\n",
                    2, 32},
        UnknownCase{"NoneAmongTheTypesSpreadsheetsWrite",
                    "ID;PWXL;N;E\r\nB;Y2;X1;D0 0 1 0\r\nNN;NAName;ER1C1\r\nNE;FOther.xls;"
                    "R1;C1\r\nNU;FOld.xls;LNew.xls\r\nW;N1;A1 1\r\nO;L;V0\r\nP;PGeneral\r\n"
                    "F;P0;DG0G8;M255\r\nC;Y1;X1;K1\r\n\r\n" +
                        kAfter + "\r\nE\r\nQQ;after the end\r\n",
                    0}),
    [](const auto& param) { return std::string(param.param.name); });

// A picture's text decoded with a '?' puts that '?' into every number shown through it.
TEST(SheetCounts, NumbersShownThroughAPictureWithCharactersCp437LacksAreCounted) {
  TempDirectory directory;
  writeFile("sheet.slk",
            "ID;P\nP;P0.00\nP;P\"\x80\"0.00\nC;Y1;X1;K1\nF;P0;FG0G;Y2;X1\nC;K2\n"
            "F;P1;FG0G;Y3;X1\nC;K3\nF;P1;FG0G;Y4;X1\nC;K4\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), (Rows{{"1"}, {"2.00"}, {"?3.00"}, {"?4.00"}}));
  EXPECT_EQ(source.losses()[Loss::ValueLackingCp437].count, 2u);
  EXPECT_EQ(source.losses()[Loss::ValueLackingCp437].first.record, 3);
  EXPECT_EQ(source.losses()[Loss::ValueLackingCp437].first.field, 1);
}

// The three ways a cell's storage once held another value: each formula cell without a
// stored value is counted, whatever the cell or row before it held.
TEST(SheetCounts, FormulasWithoutAStoredValueAreCountedInStorageUsedAgain) {
  struct Case {
    const char* bytes;
    float record;
  };
  for (const Case& c : {Case{"ID;P\nC;Y1;X1;K\"a\"\nC;Y1;X1;E1+1\n", 1},
                        Case{"ID;P\nC;Y1;X1;K\"\xe9\"\nC;Y1;X1;E1+1\n", 1},
                        Case{"ID;P\nC;Y1;X1;K\"a\"\nC;Y2;K2\nC;Y3;K3\nC;Y4;K4\nC;Y5;K5\n"
                             "C;Y6;K6\nC;Y7;K7\nC;Y8;K8\nC;Y9;X1;E1+1\nC;Y10;X1;K\"b\"\n",
                             9}}) {
    TempDirectory directory;
    writeFile("sheet.slk", c.bytes);
    SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
    readRows(source);
    EXPECT_EQ(source.losses()[Loss::FormulaOnly].count, 1u) << c.bytes;
    EXPECT_EQ(source.losses()[Loss::FormulaOnly].first.record, c.record) << c.bytes;
    EXPECT_EQ(source.losses()[Loss::ValueLackingCp437].count, 0u) << c.bytes;
  }
}

// A formula cell without a value that comes back two rows measures how far cells come
// back, as a cell with a value does: its row waits for it.
TEST(SheetCounts, AFormulaWithoutAStoredValueFarBackIsCountedInItsRow) {
  TempDirectory directory;
  writeFile("sheet.slk",
            "ID;P\nC;Y1;X1;K1\nC;Y2;X1;K2\nC;X2;K5\nC;Y3;X1;K3\nC;Y1;X2;ER1C1\nE\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  readRows(source);
  EXPECT_EQ(source.losses()[Loss::FormulaOnly].count, 1u);
  EXPECT_EQ(source.losses()[Loss::FormulaOnly].first.record, 1);
  EXPECT_EQ(source.losses()[Loss::FormulaOnly].first.field, 2);
}

TEST(SheetCounts, FormulasWithoutAStoredValueAreCounted) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nC;Y1;X1;K1\nC;Y2;X1;ER1C1\nC;Y3;X1;K3\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  readRows(source);
  EXPECT_EQ(source.losses()[Loss::FormulaOnly].count, 1u);
  EXPECT_EQ(source.losses()[Loss::FormulaOnly].first.record, 2);
  EXPECT_EQ(source.losses()[Loss::FormulaOnly].first.field, 1);
}

// The first reading measures how far back cells come from the cells with a value or a
// formula alone: an in-order sheet of 100,000 rows that a format and an empty cell at its
// top send to its last row waits for no row, and holds no format apart.
TEST(SheetSurvey, RecordsWithoutAValueNamingAFarRowMeasureNoLag) {
  constexpr int kRows = 100000;
  const std::string last = std::to_string(kRows);
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nP;P0.00\nF;P0;FG0G;Y" + last + ";X1\nC;Y" + last + ";X2\n" +
                             cellsInRows(1, kRows, "") + "E\n");
  SpreadsheetFile file("sheet.slk");
  SpreadsheetSurvey survey = surveySpreadsheet(file, {}, false);
  EXPECT_EQ(survey.lag, 0);
  EXPECT_TRUE(survey.formatsApart.empty());
  EXPECT_EQ(survey.lastRow, kRows);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  Rows rows = readRows(source);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(rows.front(), Rows::value_type{"1"});
  EXPECT_EQ(rows.back(), Rows::value_type{last + ".00"});
}

// Each of 100,000 rows is given its format after the cells of all rows: the formats are
// held apart, in row order, and the rows still wait for nothing.
TEST(SheetSurvey, FormatsAfterTheirRowsAreHeldApart) {
  constexpr int kRows = 100000;
  std::string formats;
  for (int row = kRows; row >= 1; --row) formats += "F;P0;FG0G;Y" + std::to_string(row) + ";X1\n";
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nP;P0.00\n" + cellsInRows(1, kRows, "") + formats + "E\n");
  SpreadsheetFile file("sheet.slk");
  SpreadsheetSurvey survey = surveySpreadsheet(file, {}, false);
  EXPECT_EQ(survey.lag, 0);
  ASSERT_EQ(survey.formatsApart.size(), static_cast<std::size_t>(kRows - 1));
  EXPECT_EQ(survey.formatsApart.front().row, 1);
  EXPECT_EQ(survey.formatsApart.back().row, kRows - 1);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  Rows rows = readRows(source);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
  for (int row : {1, 2, kRows / 2, kRows}) {
    EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], Rows::value_type{std::to_string(row) + ".00"});
  }
}

// Past 2^18 formats to hold apart (here 2^18 + 1 rows, each given its format after all the
// cells), none is: the rows wait for their formats as for cells.
TEST(SheetSurvey, PastTheMostFormatsHeldApartTheRowsWaitForThem) {
  constexpr int kRows = (1 << 18) + 2;
  std::string formats;
  for (int row = 1; row <= kRows; ++row) formats += "F;P0;FG0G;Y" + std::to_string(row) + ";X1\n";
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nP;P0.0\n" + cellsInRows(1, kRows, "") + formats + "E\n");
  SpreadsheetFile file("sheet.slk");
  SpreadsheetSurvey survey = surveySpreadsheet(file, {}, false);
  EXPECT_EQ(survey.lag, kRows - 1);
  EXPECT_TRUE(survey.formatsApart.empty());
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  Rows rows = readRows(source);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
  for (int row : {1, kRows / 2, kRows}) {
    EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)], Rows::value_type{std::to_string(row) + ".0"});
  }
}

// 256 pictures of 32767 bytes, 8 MiB, of which 8 are distinct: each is held once, so they
// stay within the 256 KiB that a file's distinct formats may hold.
TEST(SheetFormatsBounds, EachDistinctPictureIsHeldOnce) {
  std::string pictures;
  for (int time = 0; time < 32; ++time) pictures += distinctLongPictures(8);
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\n" + pictures + "P;P0.00\nF;P255;FG0G;Y1;X1\nC;K1.5\n"
                             "F;P256;FG0G;Y2;X1\nC;K1.5\nE\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), (Rows{{"1.5"}, {"1.50"}}));
}

// The most distinct pictures a file may give, then 40,000 more that repeat them, each the
// format of a cell: each repeat is found by its text (held anew, they would pass 256 KiB).
TEST(SheetFormatsBounds, TheMostDistinctPicturesAreLookedUp) {
  constexpr int kDistinct = 16384;
  constexpr int kRows = 40000;
  std::string repeats, cells;
  Rows expected;
  for (int row = 1; row <= kRows; ++row) {
    int picture = (row * 7919) % kDistinct;
    repeats += "P;P0.0\" n" + std::to_string(picture) + "\"\n";
    cells += "F;P" + std::to_string(kDistinct + row - 1) + ";FG0G;Y" + std::to_string(row) +
             ";X1\nC;K0.5\n";
    expected.push_back({"0.5 n" + std::to_string(picture)});
  }
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\n" + distinctPictures(kDistinct) + repeats + cells + "E\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), expected);
}

// An F record's codes are not applied, so they are neither read nor held: more distinct
// codes than a file may give distinct pictures (each a cell's, a column's, a row's or the
// sheet's) leave every number General and refuse nothing.
TEST(SheetFormatsBounds, CodesAreNeitherAppliedNorHeld) {
  constexpr int kCodes = 20000;
  const char* const places[] = {";Y1;X1", ";C1", ";R1"};
  std::string codes;
  for (int code = 0; code < kCodes; ++code) {
    std::string number = std::to_string(code);
    codes += code % 4 == 3 ? "F;DF" + number + "G8\n" : "F;FF" + number + "G" + places[code % 4] + "\n";
  }
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\n" + codes + "C;Y1;X1;K1.5\nE\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), (Rows{{"1.5"}}));
}

// Rows without a cell of the fields: between rows that have one, in reverse order, and with
// a holding so small that the rows are read again; each blank record is counted once.
TEST(SheetCounts, RowsWithoutACellAreCountedOnceEach) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nC;Y9;X1;K9\nC;Y6;X2;K6\nC;Y4;X1;K4\nC;Y2;X1;K2\nC;Y1;X1;K1\n");
  for (std::size_t holding : {std::size_t{32} << 20, std::size_t{1}}) {
    SpreadsheetRowSource all("sheet.slk", {"CP1252", {}, holding});
    EXPECT_EQ(readRows(all).size(), 9u);
    EXPECT_EQ(all.losses()[Loss::BlankRow].count, 4u) << holding;  // rows 3, 5, 7 and 8
    SpreadsheetRowSource first("sheet.slk", {"CP1252", std::vector<int>{1}, holding});
    readRows(first);
    EXPECT_EQ(first.losses()[Loss::BlankRow].count, 5u) << holding;  // and row 6, whose cell is not chosen
  }
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  std::string detail;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class SheetRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(SheetRefusal, NamesTheLine) {
  const RefusalCase& c = GetParam();
  TempDirectory directory;
  writeFile("sheet.slk", c.bytes);
  try {
    SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
    FAIL() << "not refused";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()), c.detail);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SheetRefusal,
    ::testing::Values(
        RefusalCase{"RowZero", "ID;P\nC;Y1;X1;K1\nC;Y0;X1;K1\n",
                    "line 3 of 'sheet.slk' names row 0; rows run from 1 to 16777215"},
        // Among cells of the commonest shape, which the first reading takes many at a time.
        RefusalCase{"RowZeroAmongPlainCells",
                    "ID;P\r\n" + repeated("C;Y1;X1;K\"plain\"\r\n", 20) + "C;Y0;X1;K1\r\n" +
                        repeated("C;X2;K12345\r\n", 5),
                    "line 22 of 'sheet.slk' names row 0; rows run from 1 to 16777215"},
        RefusalCase{"AColumnBeyondReachAmongPlainCells",
                    "ID;P\n" + repeated("C;Y3;X1;K\"plain\"\n", 9) + "C;X16385;K1\n" +
                        repeated("C;X2;K12345\n", 5),
                    "line 11 of 'sheet.slk' names column 16385; columns run from 1 to 16384"},
        RefusalCase{"ALongValueAmongPlainCells",
                    "ID;P\n" + repeated("C;Y1;X1;K12345\n", 3) + "C;X2;K\"" +
                        std::string(40000, 'a') + "\"\n" + repeated("C;X2;K12345\n", 5),
                    "line 5 of 'sheet.slk' holds a value longer than 32767 bytes"},
        RefusalCase{"ARowBeyondReach", "ID;P\r\nF;Y16777216;X1;FG0G\r\n",
                    "line 2 of 'sheet.slk' names row 16777216; rows run from 1 to 16777215"},
        RefusalCase{"AColumnBeyondReach", "ID;P\nC;Y1;X16385;K1\n",
                    "line 2 of 'sheet.slk' names column 16385; columns run from 1 to 16384"},
        RefusalCase{"ANegativeColumn", "ID;P\n\nC;Y1;X-2;K1\n",
                    "line 3 of 'sheet.slk' names column -2; columns run from 1 to 16384"},
        RefusalCase{"ARowOfTwentyDigits", "ID;P\nC;Y99999999999999999999;X1;K1\n",
                    "line 2 of 'sheet.slk' names row 1099511627776 or more; rows run from 1 to "
                    "16777215"},
        RefusalCase{"AColumnOfTwentyDigitsBelowZero", "ID;P\nF;Y1;X-99999999999999999999\n",
                    "line 2 of 'sheet.slk' names column -1099511627776 or less; columns run from "
                    "1 to 16384"},
        RefusalCase{"ARecordBeyondOneMebibyte",
                    "ID;P\nC;Y1;X1;K\"" + std::string(1024 * 1024, 'a') + "\"\n",
                    "line 2 of 'sheet.slk' is longer than 1 MiB"},
        RefusalCase{"AValueBeyondTheLongestCell",
                    "ID;P\nC;Y1;X1;K\"" + std::string(40000, 'a') + "\"\n",
                    "line 2 of 'sheet.slk' holds a value longer than 32767 bytes"},
        // A picture may be as long as a value, ";;" counted once.
        RefusalCase{"APictureBeyondTheLongestValue",
                    "ID;P\nP;Pyy" + std::string(32766, '-') + "\nC;Y1;X1;K1\n",
                    "line 2 of 'sheet.slk' holds a picture longer than 32767 bytes"},
        RefusalCase{"APictureBeyondTheLongestValueOnceItsSemicolonsAreUndone",
                    "ID;P\nP;P0;;" + std::string(65534, ';') + "\n",
                    "line 2 of 'sheet.slk' holds a picture longer than 32767 bytes"},
        // Row formats given again and again are held as given, so they are bounded too.
        RefusalCase{"MoreRowFormatsThanAFileMayGive",
                    "ID;P\nP;P0.0\n" + repeated("F;P0;FG0G;R1\n", 262145),
                    "line 262147 of 'sheet.slk' gives more than 262144 row formats"},
        RefusalCase{"MorePicturesThanAFileMayGive", "ID;P\n" + repeated("P;P0.0\n", 65537),
                    "line 65538 of 'sheet.slk' gives more than 65536 pictures"},
        RefusalCase{"MoreDistinctFormatsThanAFileMayGive",
                    "ID;P\n" + distinctPictures(16385),
                    "line 16386 of 'sheet.slk' gives more than 16384 distinct number formats"},
        // 8 distinct pictures of the longest fill 256 KiB but for 8 bytes.
        RefusalCase{"MoreTextOfDistinctFormatsThanAFileMayGive",
                    "ID;P\n" + distinctLongPictures(8) +
                        "P;P0.0\nP;P0.0000000\n",
                    "line 11 of 'sheet.slk' gives more than 256 KiB of distinct number formats"}),
    [](const auto& param) { return std::string(param.param.name); });

// Record y is row y; field x is the column chosen for it, and "2-" runs to the last
// column that holds a value.
TEST(SpreadsheetRowSourcePlaces, NameTheSheetsRowAndTheColumnChosen) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nC;Y1;X1;K1\nC;X4;K4\nC;Y3;X2;K2\nE\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", *parseColumnList("4,2-")});
  EXPECT_EQ(source.fieldCount(), 4);
  for (const auto& [field, column] : std::vector<std::pair<int, int>>{{1, 4}, {2, 2}, {4, 4}}) {
    SourcePlace place = source.sourcePlace(3, field);
    EXPECT_FALSE(place.namesRow);
    EXPECT_EQ(place.sheetRow, 3);
    EXPECT_EQ(place.sheetColumn, column) << field;
  }
  EXPECT_EQ(source.sourcePlace(3, 0).sheetColumn, 0);  // no field
  EXPECT_EQ(readRows(source), (Rows{{"4", "", "", "4"}, {"", "", "", ""}, {"", "2", "", ""}}));
}

}  // namespace
}  // namespace sylk2tav
