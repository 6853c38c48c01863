#include "sheet/SpreadsheetGrammar.h"

#include <gtest/gtest.h>

#include <string>

namespace sylk2tav {
namespace {

// A record as it stands in the file's buffer: its line end, then more records after it.
std::string inBuffer(const std::string& record) {
  return record + "\r\nC;X1;K\"the next record, long enough for any scan\"\r\n";
}

struct PlainCase {
  const char* name;
  std::string record;
  bool taken;  // whether readPlainCell reads it where it stands
};

void PrintTo(const PlainCase& c, std::ostream* out) { *out << c.name; }

class PlainCell : public ::testing::TestWithParam<PlainCase> {};

// The short way reads what the long way reads, or leaves the record to it untouched.
TEST_P(PlainCell, ReadsWhatTheFieldsSay) {
  const PlainCase& c = GetParam();
  std::string buffer = inBuffer(c.record);
  const SheetCursor before{7, 9};

  SheetCursor plain = before;
  std::string_view value;
  bool escaped = false;
  const char* lineEnd = readPlainCell(buffer.data(), buffer.data() + buffer.size(), plain, value, escaped);
  ASSERT_EQ(lineEnd != nullptr, c.taken);
  if (!c.taken) {
    EXPECT_EQ(plain.column, before.column);
    EXPECT_EQ(plain.row, before.row);
    return;
  }
  EXPECT_EQ(lineEnd, buffer.data() + c.record.size());

  SheetCursor fields = before;
  CellFields cell;
  readCellFields(std::string_view(c.record).substr(1), fields, cell);
  EXPECT_EQ(plain.column, fields.column);
  EXPECT_EQ(plain.row, fields.row);
  ASSERT_TRUE(cell.hasValue);
  EXPECT_FALSE(cell.hasFormula);
  EXPECT_EQ(value, cell.value);
  EXPECT_EQ(escaped, cell.escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, PlainCell,
    ::testing::Values(
        PlainCase{"RowAndColumn", "C;Y12;X1;K\"Smith\"", true},
        PlainCase{"ColumnAlone", "C;X8;K28829", true},
        PlainCase{"RowAlone", "C;Y3;K1.5", true},
        PlainCase{"NoPlace", "C;K\"here\"", true},
        PlainCase{"ColumnBeforeRow", "C;X21;Y16777215;KTRUE", true},
        PlainCase{"TwelveDigits", "C;Y000000000012;X1;K1", true},
        PlainCase{"ZerosAreReadAsTheyStand", "C;Y0;X0;K1", true},
        PlainCase{"DoubledSemicolons", "C;X2;K\"a;;b;;;;c\"", true},
        PlainCase{"DoubledSemicolonsAtTheEnd", "C;X2;K\"a;;\"", true},
        PlainCase{"AnEmptyValue", "C;X2;K", true},
        PlainCase{"ThirteenDigits", "C;Y0000000000012;X1;K1", false},
        PlainCase{"ASignedRow", "C;Y+3;X1;K1", false},
        PlainCase{"AFormulaAfterTheValue", "C;X2;K6;ER1C1*6", false},
        PlainCase{"AFormulaAlone", "C;X2;ER1C1", false},
        PlainCase{"ALoneSemicolonInTheValue", "C;X2;K\"a;b\"", false},
        PlainCase{"ASemicolonAfterTheValue", "C;X2;K\"a\";", false},
        PlainCase{"AnEscape", "C;X2;K\"\x1bNAe\"", false},
        PlainCase{"AByteAbove7F", "C;X2;K\"caf\xe9\"", false},
        PlainCase{"ATab", "C;X2;K\"a\tb\"", false},
        PlainCase{"AnEmptyField", "C;;X2;K1", false},
        PlainCase{"ADoubledSemicolonAfterTheColumn", "C;X2;;K1", false},
        PlainCase{"AnotherField", "C;X2;P1;K1", false},
        // The general rules read X1 and then nothing: no K field follows a ";".
        PlainCase{"ALetterRightAfterTheColumnsDigit", "C;X1xK\"a\"", false},
        PlainCase{"ALetterRightAfterTheColumnsDigits", "C;X12xK\"a\"", false},
        PlainCase{"ALetterRightAfterTheRowsDigit", "C;Y1xK\"a\"", false},
        PlainCase{"NoValue", "C;Y2;X2", false},
        PlainCase{"AFormatRecord", "F;X2;Y2;FG0G", false},
        PlainCase{"NotACellRecord", "CX;X2;K1", false}),
    [](const auto& param) { return std::string(param.param.name); });

// A line end that ends what is read so far may be the CR of a CR LF: the record is left to
// the reader that reads on.
TEST(PlainCell, LeavesARecordWhoseLineEndEndsTheBuffer) {
  std::string buffer = "C;Y1;X1;K\"a value of some length\"\r";
  SheetCursor cursor;
  std::string_view value;
  bool escaped = false;
  EXPECT_EQ(readPlainCell(buffer.data(), buffer.data() + buffer.size(), cursor, value, escaped), nullptr);
  buffer += '\n';
  EXPECT_NE(readPlainCell(buffer.data(), buffer.data() + buffer.size(), cursor, value, escaped), nullptr);
  EXPECT_EQ(value, "\"a value of some length\"");
}

}  // namespace
}  // namespace sylk2tav
