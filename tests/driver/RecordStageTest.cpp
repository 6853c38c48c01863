#include "driver/Stages.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/Failure.h"
#include "console/Console.h"
#include "console/StreamDisplay.h"
#include "console/Unattended.h"
#include "driver/CatalogSink.h"
#include "rows/RowSource.h"
#include "support/FakeConsole.h"
#include "support/StageHarness.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::hexBytes;
using testing::StageHarness;
using testing::rowText;
using testing::trimmedRow;

const std::string kStatus = hexBytes("00 00 00 82");

// A data record as the catalog holds it: the status, 50 bytes a value, 13 zero bytes.
std::string dataRecord(const std::vector<std::string>& values) {
  std::string record = kStatus;
  for (const std::string& value : values) {
    // Cut first, then padded: a long value loses its end and a short one gets blanks, so a field
    // is 50 bytes either way.
    std::string field = value.substr(0, 50);
    field.resize(50, ' ');
    record += field;
  }
  return record + std::string(13, '\0');
}

// The data records after the header's place.
std::vector<std::string> dataRecords(const std::string& dat, std::size_t fields) {
  // 50 bytes a field plus 4 of status and 13 zero bytes, so 117 for two fields.
  std::size_t length = 50 * fields + 17;
  std::vector<std::string> records;
  // Starts one record length in, because the header takes the first record's place. A tail shorter
  // than a record is not counted, and a file with the 54-byte header alone gives no records.
  for (std::size_t at = length; at + length <= dat.size(); at += length) {
    records.push_back(dat.substr(at, length));
  }
  return records;
}

// Adds the ID line in front and a line end after each line; the bounds record and the end line are
// up to the caller.
std::string cells(std::initializer_list<const char*> lines) {
  std::string text = "ID;PWXL\r\n";
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

TEST(RecordStage, TwoRowsOfTwoFieldsMakeTheExpectedFile) {
  StageHarness harness;
  // A cell with a Y opens a row; the cells after it give only their X and belong to the same row.
  harness.convert(cells({"B;Y2;X2", "C;Y1;X1;K\"ann\"", "C;X2;K\"bob\"", "C;Y2;X1;K\"cid\"",
                         "C;X2;K\"dan\"", "E"}),
                  "first\nsecond\n");
  std::string dat = harness.dat();
  // Three places of 117 bytes: the header's and two records.
  ASSERT_EQ(dat.size(), 351u);
  // The record count 2 is 0.5 * 2^2, which gives the exponent byte 82h and an empty mantissa. That
  // these are also the bytes of kStatus has no bearing on this check.
  EXPECT_EQ(dat.substr(0, 4), hexBytes("00 00 00 82"));
  EXPECT_EQ(dat.substr(4, 4), hexBytes("32 00 32 00"));
  // 75h is 117, the record length.
  EXPECT_EQ(dat.substr(46, 2), hexBytes("75 00"));
  EXPECT_EQ(dat.substr(117, 117), dataRecord({"ann", "bob"}));
  EXPECT_EQ(dat.substr(234, 117), dataRecord({"cid", "dan"}));
  const Screen& screen = harness.console.screen();
  EXPECT_EQ(trimmedRow(screen, 3), "Record number:        2 of        2");
  EXPECT_EQ(trimmedRow(screen, 4), "cid");
  EXPECT_EQ(trimmedRow(screen, 5), "dan");
  // The second record's line has replaced the first on row 3, so the first can only be found in
  // the recorded output.
  EXPECT_NE(harness.display.stream.find("Record number:        1 of        2\r\n"), std::string::npos);
}

TEST(RecordStage, AThirdCellInARowOfTwoFieldsBecomesAnExtraRecord) {
  StageHarness harness;
  // The bounds record promises two columns, so X3 has no slot. It closes the first record and
  // starts one of its own, and two rows give three records.
  harness.convert(cells({"B;Y2;X2", "C;Y1;X1;K\"a1\"", "C;X2;K\"a2\"", "C;X3;K\"a3\"",
                         "C;Y2;X1;K\"b1\"", "C;X2;K\"b2\"", "E"}),
                  "f\ng\n");
  auto records = dataRecords(harness.dat(), 2);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], dataRecord({"a1", "a2"}));
  // The X3 cell's value, less its last character, opens the next pass in slot 1.
  EXPECT_EQ(records[1], dataRecord({"a", ""}));
  EXPECT_EQ(records[2], dataRecord({"b1", "b2"}));
}

TEST(RecordStage, AGapClosesTheRecordAndTheCellOpensTheNextAtItsSlot) {
  StageHarness harness;
  // X4 comes where X3 was due. The record so far is written with blanks in slots 3 and 4 before a4
  // is placed.
  harness.convert(cells({"B;Y2;X4", "C;Y1;X1;K\"a1\"", "C;X2;K\"a2\"", "C;X4;K\"a4\"",
                         "C;Y2;X1;K\"b1\"", "E"}),
                  "f\ng\nh\ni\n");
  auto records = dataRecords(harness.dat(), 4);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], dataRecord({"a1", "a2", "", ""}));
  EXPECT_EQ(records[1], dataRecord({"", "", "", "a4"}));
  // The Y cell after the gap cell goes to slot startColumn, which the gap set to 4.
  EXPECT_EQ(records[2], dataRecord({"", "", "", "b1"}));
}

TEST(RecordStage, CommasAndLineBreaksInValuesAreRejoinedWithCommaSpace) {
  StageHarness harness;
  harness.convert(cells({"B;Y3;X2", "C;Y1;X1;K\"Smith, John\"", "C;X2;K\"Smith,John\"",
                         "C;Y2;X1;K\"a  ,   b\"", "C;X2;K12", "C;Y3;X1;K\"line\rbreak\"",
                         "C;X2;K\"z\"", "E"}),
                  "n\nm\n");
  auto records = dataRecords(harness.dat(), 2);
  ASSERT_EQ(records.size(), 3u);
  // With or without a blank after the comma, the value comes out with exactly one.
  EXPECT_EQ(records[0], dataRecord({"Smith, John", "Smith, John"}));
  // An unquoted number does not end in a quote: the next cell is joined to it.
  EXPECT_EQ(records[1], dataRecord({"a, b", "line, break"}));
  // The X1 cell of row 3 went into the record before, joined to the 12, so slot 1 stays blank
  // here.
  EXPECT_EQ(records[2], dataRecord({"", "z"}));
}

TEST(RecordStage, AFirstCellItemThatIsTheEndLineGivesNoRecord) {
  // The end line counts with or without its line end, and a cell that follows it is not converted.
  for (const char* end : {"E\r\n", "E", "E\r\nC;Y1;X1;K\"a\"\r\n"}) {
    StageHarness harness;
    harness.convert(std::string("ID;P\r\nB;Y1;X2\r\n") + end, "a\nb\n");
    EXPECT_EQ(harness.dat().size(), 54u) << end;  // the header alone
  }
}

// The line E where a cell would open ends the data there, as the end of the file does: the
// record being built is written, and nothing after the line is converted. Inside a cell's
// value, a line E is a piece like any other.
TEST(RecordStage, TheEndLineEndsTheDataWhereACellWouldOpen) {
  struct Case {
    std::vector<const char*> lines;
    std::vector<std::vector<std::string>> records;
    std::uint64_t bytesAfter;
  };
  for (const Case& c : {
           Case{{"C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "E", "C;Y2;X1;K\"c\"", "C;X2;K\"d\"", "E"},
                {{"a", "b"}},
                14 + 11 + 3},
           Case{{"C;Y1;X1;K\"a\"", "E", "C;X2;K\"b\""}, {{"a", ""}}, 11},
           Case{{"C;Y1;X1;K\"a\"", "C;X2;K\"b", "E", "c\"", "C;Y2;X1;K\"d\"", "E"},
                {{"a", "b, E, c"}, {"d", ""}},
                0},
           Case{{"C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "  E  ", "  ", "\t"}, {{"a", "b"}}, 0},
       }) {
    StageHarness harness;
    std::string sylk = "ID;P\r\nB;Y2;X2\r\n";
    for (const char* line : c.lines) sylk += std::string(line) + "\r\n";
    harness.convert(sylk, "a\nb\n");
    std::vector<std::string> expected;
    for (const auto& record : c.records) expected.push_back(dataRecord(record));
    EXPECT_EQ(dataRecords(harness.dat(), 2), expected) << c.lines.size();
    EXPECT_EQ(harness.state.rows->losses()[Loss::BytesAfterEnd].count, c.bytesAfter) << c.lines.size();
  }
}

TEST(RecordStage, ColumnNumbersAboveNineAreReadWhole) {
  std::string sylk = "ID;P\r\nB;Y1;X21\r\nC;Y1;X1;K\"v1\"\r\n";
  for (int column = 2; column <= 21; ++column) {
    sylk += "C;X" + std::to_string(column) + ";K\"v" + std::to_string(column) + "\"\r\n";
  }
  sylk += "E\r\n";
  StageHarness harness;
  std::string names;
  for (int i = 1; i <= 21; ++i) names += "n\n";
  harness.convert(sylk, names);
  auto records = dataRecords(harness.dat(), 21);
  ASSERT_EQ(records.size(), 1u);
  for (int column = 1; column <= 21; ++column) {
    std::string field = records[0].substr(4 + 50 * (column - 1), 50);
    EXPECT_EQ(field.substr(0, field.find(' ')), "v" + std::to_string(column));
  }
  // The last value stands on row 24, so the banner has scrolled away.
  const Screen& screen = harness.console.screen();
  EXPECT_EQ(trimmedRow(screen, 24), "");
  EXPECT_EQ(trimmedRow(screen, 23), "v21");
  EXPECT_EQ(rowText(screen, 1).find("Filemaker"), std::string::npos);
  EXPECT_EQ(rowText(screen, 2).substr(0, 14), "Record number:");
}

// A value is a view of the read buffer while it lies there: records whose cells cross one
// or several refills of it, joined or not, still show and store their own values.
TEST(RecordStage, ValuesOutlastTheRefillsOfTheReadBuffer) {
  constexpr int kFields = 21, kRows = 40;
  // Gives the same value whenever it is asked for the same cell, so the input and the expected
  // output can be built apart. Every third row may have values of up to almost 14,000 bytes; in
  // the others they stay near 120 at most.
  auto valueOf = [](int row, int column) {
    std::size_t length = static_cast<std::size_t>(row * 977 + column * 131) % (row % 3 == 0 ? 14000 : 120);
    // Row and column open the value, so one that ends up in the wrong slot or record cannot pass
    // for the right one.
    std::string value = std::to_string(row) + "/" + std::to_string(column) + ":";
    while (value.size() < length) value += static_cast<char>('a' + (row + column + value.size()) % 26);
    // One cell in four gets a comma in its middle and so has to be joined. It is already followed
    // by one blank, so joining gives the same text back.
    if ((row + column) % 4 == 0) value.insert(value.size() / 2, ", ");
    return value;
  };
  std::string sylk = "ID;P\r\nB;Y" + std::to_string(kRows) + ";X21\r\n";
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kFields; ++column) {
      sylk += column == 1 ? "C;Y" + std::to_string(row) + ";X1" : "C;X" + std::to_string(column);
      sylk += ";K\"" + valueOf(row, column) + "\"\r\n";
    }
  }
  sylk += "E\r\n";
  // Keeps the test to its point: with more than 256 KiB of input the read buffer has to be
  // refilled several times.
  ASSERT_GT(sylk.size(), 4u * 64 * 1024);
  StageHarness harness;
  std::string names;
  for (int i = 1; i <= kFields; ++i) names += "n\n";
  harness.convert(sylk, names);
  auto records = dataRecords(harness.dat(), kFields);
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kRows));
  std::size_t shownFrom = 0;
  for (int row = 1; row <= kRows; ++row) {
    std::vector<std::string> values;
    std::string rows;
    for (int column = 1; column <= kFields; ++column) {
      values.push_back(valueOf(row, column));
      // A value's row on the display is first blanked with 79 spaces, then the value is shown
      // uncut.
      rows += std::string(79, ' ') + values.back() + "\r\n";
    }
    EXPECT_EQ(records[static_cast<std::size_t>(row - 1)],
              dataRecord({values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                          values[7], values[8], values[9], values[10], values[11], values[12],
                          values[13], values[14], values[15], values[16], values[17], values[18],
                          values[19], values[20]}))
        << "record " << row;
    std::size_t shown = harness.display.stream.find(rows, shownFrom);
    // Must stop the test here: without a position, the next search would start from a meaningless
    // place.
    ASSERT_NE(shown, std::string::npos) << "record " << row;
    // Each search starts where the last record's rows ended, so the records must also be shown in
    // order.
    shownFrom = shown + rows.size();
  }
}

// Values that hold bytes that act on the screen (a tab, a bell, a byte below 20h) or that
// were joined show as printing them through the general calls shows them.
TEST(RecordStage, ValuesWithBytesThatActShowAsTheGeneralCallsShowThem) {
  const std::vector<std::string> values = {"a\tb", "plain", "bell\a", std::string("x\x01y"),
                                           "joined, text", "tab\t, joined", "  x , y"};
  std::string sylk = "ID;P\r\nB;Y1;X7\r\nC;Y1;X1;K\"" + values[0] + "\"\r\n";
  for (std::size_t k = 1; k < values.size(); ++k) {
    sylk += "C;X" + std::to_string(k + 1) + ";K\"" + values[k] + "\"\r\n";
  }
  sylk += "E\r\n";
  StageHarness harness;
  harness.convert(sylk, "a\nb\nc\nd\ne\nf\ng\n");
  auto records = dataRecords(harness.dat(), 7);
  ASSERT_EQ(records.size(), 1u);
  testing::RecordingDisplay display(false);
  testing::ScriptedKeyboard keyboard;
  Console general(display, keyboard);
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::string shown = values[k] == "  x , y" ? "  x, y" : values[k];  // rejoined
    int row = 4 + static_cast<int>(k);
    general.moveTo(row, 1);
    general.print(std::string(79, ' '));
    general.moveTo(row, 1);
    general.printLine(shown);
    EXPECT_EQ(rowText(harness.console.screen(), row), rowText(general.screen(), row)) << "row " << row;
  }
  EXPECT_NE(harness.display.stream.find(display.stream), std::string::npos);
}

TEST(RecordStage, LongValuesAreShownWholeAndStoredCut) {
  std::string value(70, 'w');
  StageHarness harness;
  // The built line is a temporary. It lives to the end of the full expression, by which time cells
  // has copied it, so the pointer holds long enough.
  harness.convert(cells({"B;Y1;X1", ("C;Y1;X1;K\"" + value + "\"").c_str(), "E"}), "n\n");
  auto records = dataRecords(harness.dat(), 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], dataRecord({std::string(50, 'w')}));
  // The stored field stops at 50 bytes, while the display still gets all 70.
  EXPECT_NE(harness.display.stream.find(value), std::string::npos);
}

TEST(RecordStage, TheFirstCellIsRejoinedLikeEveryOther) {
  StageHarness harness;
  harness.convert(cells({"B;Y2;X2", "C;Y1;X1;K\"Smith, John\"", "C;X2;K\"x\"", "C;Y2;X1;K\"y\"",
                         "C;X2;K\"z\"", "E"}),
                  "a\nb\n");
  auto records = dataRecords(harness.dat(), 2);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], dataRecord({"Smith, John", "x"}));
  EXPECT_EQ(records[1], dataRecord({"y", "z"}));
}

TEST(RecordStage, TheVeryLastItemEndsTheRecordBeforeItsValueIsStored) {
  StageHarness harness;
  // No E follows the last cell. That cell's value is not stored and no second record is written,
  // so row 2 leaves nothing behind.
  harness.convert(cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "C;Y2;X1;K\"c\""}), "a\nb\n");
  auto records = dataRecords(harness.dat(), 2);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], dataRecord({"a", "b"}));
}

struct CellCase {
  const char* name;
  std::string cells;  // the lines after the bounds record
  // Two values a record, as the tests read indexes 0 and 1 and the bounds record gives two
  // columns.
  std::vector<std::vector<std::string>> records;
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class CellValues : public ::testing::TestWithParam<CellCase> {};

// Values that open or end with a comma, end in a quoted part or hold a line break before a
// quote keep their cell: every row gives exactly one record, in order.
TEST_P(CellValues, KeepTheirCells) {
  const CellCase& c = GetParam();
  StageHarness harness;
  harness.convert("ID;PWXL\r\nB;Y2;X2\r\n" + c.cells + "E\r\n", "a\nb\n");
  auto records = dataRecords(harness.dat(), 2);
  // Has to stop the test on a mismatch, since the loop below indexes the expected records by the
  // count found in the file.
  ASSERT_EQ(records.size(), c.records.size());
  for (std::size_t r = 0; r < records.size(); ++r) {
    // Numbered from 2 in the message because the header takes the first place in the file.
    EXPECT_EQ(records[r], dataRecord({c.records[r][0], c.records[r][1]})) << "record " << r + 2;
  }
}

// The expected values follow from the joining: "x," is stored as "x, " since a comma is put back
// with one blank, and doubled quotes stay doubled. In the case with K12, the unquoted number draws
// in the next cell, so c lands in slot 2 and d stands alone in the second record.
INSTANTIATE_TEST_SUITE_P(
    Mends, CellValues,
    ::testing::Values(
        CellCase{"firstCellOpensWithAComma",
                 "C;Y1;X1;K\" ,a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n",
                 {{", a", "b"}, {"c", "d"}}},
        CellCase{"laterCellOpensWithAComma",
                 "C;Y1;X1;K\"a\"\r\nC;X2;K\" ,MIu11\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n",
                 {{"a", ", MIu11"}, {"c", "d"}}},
        CellCase{"endsInCommaSpace",
                 "C;Y1;X1;K\"Paris, \"\r\nC;X2;K\"France\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n",
                 {{"Paris, ", "France"}, {"c", "d"}}},
        CellCase{"endsInAComma",
                 "C;Y1;X1;K\"x,\"\r\nC;X2;K\"y\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d,\"\r\n",
                 {{"x, ", "y"}, {"c", "d, "}}},
        CellCase{"endsInAQuotedPart",
                 "C;Y1;X1;K\"Title, \"\"Sub\"\"\"\r\nC;X2;K\"z\"\r\nC;Y2;X1;K\"c\"\r\n"
                 "C;X2;K\"d\"\r\n",
                 {{"Title, \"\"Sub\"\"", "z"}, {"c", "d"}}},
        CellCase{"doubledQuoteBeforeAComma",
                 "C;Y1;X1;K\"say \"\"hi\"\", ok\"\r\nC;X2;K\"z\"\r\nC;Y2;X1;K\"c\"\r\n"
                 "C;X2;K\"d\"\r\n",
                 {{"say \"\"hi\"\", ok", "z"}, {"c", "d"}}},
        CellCase{"lineBreakThenAQuote",
                 "C;Y1;X1;K\"first\r\n\"second\"\"\r\nC;X2;K\"z\"\r\nC;Y2;X1;K\"c\"\r\n"
                 "C;X2;K\"d\"\r\n",
                 {{"first, \"second\"", "z"}, {"c", "d"}}},
        CellCase{"quotesCommasAndLineEndsTogether",
                 "C;Y1;X1;K\"x,\"b\rc\nd\",y\"\r\nC;X2;K\"z\"\r\nC;Y2;X1;K\"c\"\r\n"
                 "C;X2;K\"d\"\r\n",
                 {{"x, \"b, cd\", y", "z"}, {"c", "d"}}},
        CellCase{"plainValuesStayAsTheyWere",
                 "C;Y1;X1;K\"a  ,   b\"\r\nC;X2;K12\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n",
                 {{"a, b", "c"}, {"", "d"}}},
        CellCase{"blanksAroundCommasInEveryCell",
                 "C;Y1;X1;K\"a  ,   b ,c\"\r\nC;X2;K\"d,    e,f\"\r\nC;Y2;X1;K\"g ,  ,h\"\r\n"
                 "C;X2;K\"i ,j\"\r\n",
                 {{"a, b, c", "d, e, f"}, {"g, , h", "i, j"}}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct FailureCase {
  const char* name;
  std::string sylk;
  // Full data records that must still be in the file after the failure, the header not counted.
  std::size_t recordsKept;
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class RecordStageFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecordStageFailure, FailsAndKeepsTheRecordsWrittenBefore) {
  StageHarness harness;
  EXPECT_THROW(harness.convert(GetParam().sylk, "a\nb\n"), Failure);
  // The failure cut the run short, so the files are closed here before the catalog is read back.
  harness.state.closeFiles();
  EXPECT_EQ(dataRecords(harness.dat(), 2).size(), GetParam().recordsKept);
}

// The two pieces of 20,000 bytes each fit under 32,767 and only their join goes over. Column 30 is
// refused after the gap has already closed the record with c, so two records stay; column -4 is
// met while only the first row is complete, so one does.
INSTANTIATE_TEST_SUITE_P(
    Files, RecordStageFailure,
    ::testing::Values(
        FailureCase{"endsBeforeTheThirdItem", "ID;P\rB;Y1;X2\r", 0},
        FailureCase{"emptyThirdItem", "ID;P\rB;Y1;X2\r\r", 0},
        FailureCase{"onlySpacesAfterTheLastLineEnd",
                    cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\""}) + "   ", 0},
        FailureCase{"joinOver32767Bytes",
                    cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "C;Y2;X1;K\"c\""}) +
                        std::string("C;X2;K\"") + std::string(20000, 'x') + "," +
                        std::string(20000, 'y') + "\r\nE\r\n",
                    1},
        FailureCase{"columnBeyondTheCatalog",
                    cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "C;Y2;X1;K\"c\"",
                           "C;X30;K\"d\"", "C;Y3;X1;K\"e\"", "E"}),
                    2},
        FailureCase{"negativeColumn",
                    cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "C;X-4;K\"c\"",
                           "C;Y2;X1;K\"d\"", "E"}),
                    1},
        FailureCase{"joinedItemOfTwoCharacters",
                    cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "C;Y2;X1;K\"c\"", "C\"", "E"}),
                    1},
        FailureCase{"threeCharactersNeitherEnorY",
                    cells({"B;Y2;X2", "C;Y1;X1;K\"a\"", "C;X2;K\"b\"", "C;Y2;X1;K\"c\"", "C;\"",
                           "E"}),
                    1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A file's size from which its rows are read ahead (small files are read on the record
// stage's thread, as a pipe's rows are).
constexpr std::uint64_t kReadAheadSize = std::uint64_t{1} << 20;

// Rows of one value each, numbered from 1, from a source that can count no record after
// the second; from a pipe (size 0), a small file or a large one, which is read ahead.
class RowsPastTheirLast final : public RowSource {
 public:
  explicit RowsPastTheirLast(std::uint64_t fileSize) : fileSize_(fileSize) {}
  float recordCount() const override { return 3; }
  int fieldCount() const override { return 1; }
  std::uint32_t lastRecordNumber() const override { return 2; }
  void start() override {}
  bool next(Row& row) override {
    if (number_ > 3) return false;
    text_ = "v" + std::to_string(number_);
    value_ = text_;
    row = {.number = number_, .values = {&value_, 1}, .glyphsOnly = true,
           .last = number_ == 3, .bytesRead = 0};
    ++number_;
    return true;
  }
  LossTable losses() const override { return {}; }
  std::uint64_t fileSize() const override { return fileSize_; }
  FileIdentity identity() const override { return {}; }
  void close() override {}

 private:
  std::uint64_t fileSize_;
  std::uint32_t number_ = 1;
  std::string text_;
  std::string_view value_;
};

// A record past the last number fails before its number is shown: the screen still shows
// the last record converted.
TEST(RecordStage, ARecordPastTheLastNumberFailsBeforeItIsShown) {
  for (std::uint64_t fileSize : {std::uint64_t{0}, std::uint64_t{1}, kReadAheadSize}) {
    StageHarness harness;
    harness.state.openPath = "rows.slk";
    harness.state.recordCount = 3;
    harness.state.fieldCount = 1;
    harness.state.rows = std::make_unique<RowsPastTheirLast>(fileSize);
    harness.state.catalog = std::make_unique<DryRunReport>(false);  // what is written is not asked
    try {
      runRecordStage(harness.console, harness.state);
      ADD_FAILURE() << "a third record was converted";
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(),
                   "'rows.slk' holds more records than a record number counts (16,777,216)");
    }
    EXPECT_EQ(trimmedRow(harness.console.screen(), 3), "Record number:        2 of        3");
    EXPECT_EQ(trimmedRow(harness.console.screen(), 4), "v2");
    EXPECT_EQ(harness.display.stream.find("Record number:        3"), std::string::npos);
  }
}

// Rows of three values from a made-up source, taken from `values` in turn, each with the
// glyphsOnly that a reader gives it, read ahead or not as its file's size says.
class RowsOfValues final : public RowSource {
 public:
  RowsOfValues(const std::vector<std::vector<std::string>>& values, std::uint32_t count,
               std::uint64_t fileSize)
      : values_(values), count_(count), fileSize_(fileSize) {}
  float recordCount() const override { return static_cast<float>(count_); }
  int fieldCount() const override { return 3; }
  void start() override {}
  bool next(Row& row) override {
    if (number_ > count_) return false;
    const std::vector<std::string>& values = values_[(number_ - 1) % values_.size()];
    views_.assign(values.begin(), values.end());
    bool glyphsOnly = std::all_of(values.begin(), values.end(), [](const std::string& value) {
      return std::none_of(value.begin(), value.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    });
    row = {.number = number_, .values = views_, .glyphsOnly = glyphsOnly,
           .last = number_ == count_, .bytesRead = 0};
    ++number_;
    return true;
  }
  LossTable losses() const override { return {}; }
  std::uint64_t fileSize() const override { return fileSize_; }
  FileIdentity identity() const override { return {}; }
  void close() override {}

 private:
  const std::vector<std::vector<std::string>>& values_;
  std::uint32_t count_;
  std::uint64_t fileSize_;
  std::uint32_t number_ = 1;
  std::vector<std::string_view> views_;
};

// Some values longer than a field.
const std::vector<std::vector<std::string>> kLongValues = {
    {"a", "b", "c"},
    // 50 bytes and blanks beyond them are no loss; 51 bytes are
    {std::string(50, 'x') + "      ", std::string(51, 'y'), "c"},
    {"", "short", ""},
    {std::string(70, 'p'), "q", std::string(79, 'r')},
};

// The records, the values cut with the first of them, and what the screen shows are the same
// whether the records are made on the reading thread or on the record stage's own, and
// whether a display shows the values or not.
TEST(RecordStage, RecordsAndTheirCutsAreTheSameReadAheadOrNotShownOrNot) {
  for (std::uint64_t fileSize : {std::uint64_t{0}, std::uint64_t{1}, kReadAheadSize}) {
    for (bool watched : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << "file size " << fileSize << (watched ? ", shown" : ", unshown"));
      testing::TempDirectory directory;
      testing::RecordingDisplay recording(false);
      UnattendedDisplay unattended;
      testing::ScriptedKeyboard keyboard;
      Console console(watched ? static_cast<Display&>(recording) : unattended, keyboard);
      ConversionState state;
      state.openPath = "long.slk";
      state.recordCount = 4;
      state.fieldCount = 3;
      state.rows = std::make_unique<RowsOfValues>(
          kLongValues, static_cast<std::uint32_t>(kLongValues.size()), fileSize);
      state.catalog = std::make_unique<CatalogFiles>();
      state.catalog->beginNames(std::nullopt);
      state.catalog->beginRecords(state.recordCount, state.fieldCount, std::nullopt);
      runRecordStage(console, state);
      state.closeFiles();

      std::vector<std::string> expected;
      for (const auto& values : kLongValues) expected.push_back(dataRecord(values));
      EXPECT_EQ(dataRecords(testing::readFile(directory.path() / "CONVERT.DAT"), 3), expected);
      const LossTally& cut = state.losses[Loss::LongValue];
      EXPECT_EQ(cut.count, 3u);
      EXPECT_EQ(cut.first.record, 2);
      EXPECT_EQ(cut.first.field, 2);
      EXPECT_EQ(state.recordsWritten.value_or(0), 4.0f);
      if (watched) {
        EXPECT_EQ(trimmedRow(console.screen(), 3), "Record number:        4 of        4");
        EXPECT_EQ(trimmedRow(console.screen(), 5), "q");
        EXPECT_NE(recording.stream.find(std::string(79, ' ') + std::string(51, 'y') + "\r\n"),
                  std::string::npos);
      } else {
        EXPECT_EQ(trimmedRow(console.screen(), 5), "");
      }
    }
  }
}

// Values that are empty, fill their row, wrap or run long, hold bytes that act (a CR too,
// as a file whose lines end in LF may give) or show control codes.
const std::vector<std::vector<std::string>> kEveryShape = {
    {"Cid Dunn", "", "Smith, John"},
    {std::string(80, 'v'), std::string(81, 'w'), std::string(300, 'l')},
    {"a\tb", "c\rd", "e\af"},
    {"\x01\x1b\x7f", "\xb1\xdb\xff", ""},
    {"", "", ""},
};

// The redirected standard output's display, but saying that it reads the model, so that the
// console keeps the model up for it as for a terminal.
class ModelReadingStreamDisplay final : public StreamDisplay {
 public:
  using StreamDisplay::StreamDisplay;
  bool readsModel() const override { return true; }
};

#ifdef O_BINARY
constexpr int kBinary = O_BINARY;  // on Windows, every CR as it is
#else
constexpr int kBinary = 0;
#endif

// The redirected standard output's display reads no model, so the record loop's rows stay
// out of it: the bytes written must be those written where the model is kept, over rows of
// every shape, record numbers through 9 -> 10, 99 -> 100 and 999 -> 1,000, read ahead or not,
// and what is printed after the records.
TEST(RecordStage, ARedirectedDialogueWritesWhatOneThatKeepsTheModelWrites) {
  for (std::uint64_t fileSize : {std::uint64_t{0}, kReadAheadSize}) {
    SCOPED_TRACE(::testing::Message() << "file size " << fileSize);
    testing::TempDirectory directory;
    for (const char* name : {"kept", "unread"}) {
      int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | kBinary, 0644);
      ASSERT_GE(fd, 0);
      {
        std::unique_ptr<StreamDisplay> display =
            std::string_view(name) == "kept" ? std::make_unique<ModelReadingStreamDisplay>(fd)
                                             : std::make_unique<StreamDisplay>(fd);
        testing::ScriptedKeyboard keyboard(false);
        Console console(*display, keyboard);
        ConversionState state;
        state.openPath = "shapes.slk";
        state.recordCount = 1003;
        state.fieldCount = 3;
        state.rows = std::make_unique<RowsOfValues>(kEveryShape, 1003, fileSize);
        state.catalog = std::make_unique<DryRunReport>(false);  // what is written is not asked
        runRecordStage(console, state);
        console.print(std::string(60, 'a'));
        console.print(std::string(30, 'b'));
        console.printLine("c");
      }
      ::close(fd);
    }
    std::string kept = testing::readFile("kept");
    EXPECT_GT(kept.size(), 1003u * 3 * 81);
    EXPECT_EQ(testing::readFile("unread"), kept);
  }
}

}  // namespace
}  // namespace sylk2tav
