#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "support/TempDirectory.h"
#include "sylk/SpreadsheetRowSource.h"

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

// Every record the source gives, each as its values.
Rows readRows(SpreadsheetRowSource& source) {
  // The values are views, so they are copied into strings before finishRecord() lets the source
  // move on. The loop has two ways out: nextRecord() returning false, which leaves the rows empty
  // if it happens at once, and ended(), which is asked only after the record has been stored, so
  // the last row is kept.
  Rows rows;
  source.start();
  while (source.nextRecord()) {
    auto& row = rows.emplace_back();
    for (std::string_view value : source.values()) row.emplace_back(value);
    source.finishRecord();
    if (source.ended()) break;
  }
  return rows;
}

struct SheetCase {
  // Becomes the last part of the test's name, so GoogleTest needs it to be unique in its table and
  // made of letters, digits and underscores.
  const char* name;
  std::string bytes;
  // Rows of one sheet are equally wide: a cell the sheet leaves out stands here as an empty
  // string, and so does every cell of a row it skips.
  Rows rows;
  // Column numbers from 1, in output order, repeats allowed; left empty, the rows hold all columns
  // of the sheet.
  std::vector<int> columns = {};
};

// GoogleTest finds this by argument-dependent lookup. Without it a failure would print the case's
// raw contents, which for the longest sheets is tens of thousands of bytes.
void PrintTo(const SheetCase& c, std::ostream* out) {
  *out << c.name;
}

class SheetReading : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetReading, GivesTheRowsOfTheSheet) {
  const SheetCase& c = GetParam();
  TempDirectory directory;
  writeFile("sheet.slk", c.bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", c.columns});
  // Asked for before start(), so the count must come from the first reading and not from the rows
  // handed out. It is a float, which holds the few rows of these cases exactly.
  EXPECT_EQ(source.recordCount(), static_cast<float>(c.rows.size()));
  EXPECT_EQ(readRows(source), c.rows);
}

// The same sheets with a holding so small that cells out of row order overflow it: the rows
// let go of are read again, and come out the same.
TEST_P(SheetReading, GivesTheSameRowsWhenLittleMayBeHeld) {
  const SheetCase& c = GetParam();
  TempDirectory directory;
  writeFile("sheet.slk", c.bytes);
  // The third option is the limit on what may be held; 1 is too little for any real row. Only the
  // rows are compared here, as the count is checked above.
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
                   {"1.2345678901234568E+17"},
                   {"0.5"},
                   {"12a"}}},
        SheetCase{
            "NumbersUnderFixedDecimalsAndOtherPictures",
            "ID;P\nP;P0.00\nP;P#,##0.00\nP;P0\nF;P0;FF2G;C1\nF;P1;FF2G;C2\nF;P2;FF0G;C3\n"
            "C;Y1;X1;K12\nC;X2;K1234.5\nC;X3;K7\nC;Y2;X1;K-0.125\nC;X2;K-1234567.891\n"
            "C;X3;K2.5\nC;Y3;X1;K3.5\nC;X2;K0\nC;X3;K-7\n",
            {{"12.00", "1,234.50", "7"}, {"-0.13", "-1,234,567.89", "3"}, {"3.50", "0.00", "-7"}}},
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
        SheetCase{"ChosenColumnsInTheirOrder",
                  "ID;P\nC;Y1;X1;K\"a\"\nC;X2;K\"b\"\nC;X3;K\"c\"\nC;Y2;X4;K\"d\"\n",
                  {{"c", "a", "c"}},
                  {3, 1, 3}}),
    [](const auto& param) { return std::string(param.param.name); });

// Values read where they stand in the read buffer are views of it until the buffer moves on:
// rows that cross its end, and records read the long way in the middle of a row, leave
// every value as the file gives it.
TEST(SheetReading, RowsAcrossTheEndsOfTheReadBufferKeepTheirValues) {
  // The loop below makes about 800 KB, so a read buffer of 64 KiB comes to its end many times, at
  // varying places within a row.
  std::string bytes = "ID;PWXL;N;E\r\n";
  Rows expected;
  for (int row = 1; row <= 12000; ++row) {
    std::string number = std::to_string(row);
    expected.push_back(
        {"text " + number + " of some length", std::to_string(row * 7), "r" + number});
    // Only the first cell names its row; the other two rely on the Y it set. A mistake in carrying
    // the row across a refill would therefore shift values as well as damage them.
    bytes += "C;Y" + number + ";X1;K\"text " + number + " of some length\"\r\n";
    bytes += "C;X2;K" + std::to_string(row * 7) + "\r\n";
    // In every fifth row a formula follows the last value, a shape readPlainCell leaves to the
    // long way. By then the row's first two values have been read the short way, so both kinds
    // meet in one record.
    bytes += "C;X3;K\"r" + number + (row % 5 == 0 ? "\";ER1C1\r\n" : "\"\r\n");
  }
  bytes += "E\r\n";
  TempDirectory directory;
  writeFile("sheet.slk", bytes);
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), expected);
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
      while (source.nextRecord()) {
        source.finishRecord();
        if (source.ended()) break;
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
  // The bounds record claims 100 rows and 30 columns, and the cell at row 9, column 30 has a
  // formula but no value, so neither counts. The cell at row 5, column 7 settles both numbers; the
  // empty string at row 2, column 3 lies inside them.
  writeFile("sheet.slk", "ID;P\nB;Y100;X30\nC;Y5;X7;K1\nC;Y9;X30;E1\nC;Y2;X3;K\"\"\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(source.recordCount(), 5);
  EXPECT_EQ(source.fieldCount(), 7);
}

TEST(SheetCounts, UnknownRecordsAreCountedWithTheFirstLine) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nC;Y1;X1;K1\nQQ;X1\nZ\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(source.losses().unknownRecords, 2);
  EXPECT_EQ(source.losses().firstUnknownLine, 3u);
}

// A picture's text decoded with a '?' puts that '?' into every number shown through it.
TEST(SheetCounts, NumbersShownThroughAPictureWithCharactersCp437LacksAreCounted) {
  TempDirectory directory;
  // Pictures are numbered from 0 in file order, so P1 is the second one. Its byte 80h is the euro
  // sign in CP1252, which CP437 lacks. The F records also place the cell, which is why the C
  // records after them carry only a value.
  writeFile("sheet.slk",
            "ID;P\nP;P0.00\nP;P\"\x80\"0.00\nC;Y1;X1;K1\nF;P0;FG0G;Y2;X1\nC;K2\n"
            "F;P1;FG0G;Y3;X1\nC;K3\nF;P1;FG0G;Y4;X1\nC;K4\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  EXPECT_EQ(readRows(source), (Rows{{"1"}, {"2.00"}, {"?3.00"}, {"?4.00"}}));
  EXPECT_EQ(source.losses().lackingCp437.count, 2);
  // The count covers rows 3 and 4, while record and field stay with the first of them.
  EXPECT_EQ(source.losses().lackingCp437.record, 3);
  EXPECT_EQ(source.losses().lackingCp437.field, 1);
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
    EXPECT_EQ(source.losses().formulasOnly.count, 1) << c.bytes;
    EXPECT_EQ(source.losses().formulasOnly.record, c.record) << c.bytes;
    EXPECT_EQ(source.losses().lackingCp437.count, 0) << c.bytes;
  }
}

TEST(SheetCounts, FormulasWithoutAStoredValueAreCounted) {
  TempDirectory directory;
  writeFile("sheet.slk", "ID;P\nC;Y1;X1;K1\nC;Y2;X1;ER1C1\nC;Y3;X1;K3\n");
  SpreadsheetRowSource source("sheet.slk", {"CP1252", {}});
  // The rows themselves are not compared; they are read so that the losses are complete when asked
  // for. Row 2 is the only one whose cell has a formula and no K field.
  readRows(source);
  EXPECT_EQ(source.losses().formulasOnly.count, 1);
  EXPECT_EQ(source.losses().formulasOnly.record, 2);
  EXPECT_EQ(source.losses().formulasOnly.field, 1);
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  // The whole message, compared exactly, so any change of wording in the reader has to be made
  // here too.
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
    // Construction alone must throw. If it doesn't, FAIL() records the failure and returns; an
    // exception other than Failure is not caught here and fails the test as well.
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
                    "line 2 of 'sheet.slk' holds a value longer than 32767 bytes"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sylk2tav
