#include "driver/Warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/ConversionState.h"
#include "rows/Losses.h"

namespace sylk2tav {
namespace {

struct WarningCase {
  Loss kind;
  LossPlace first;
  std::uint64_t count;
  const char* line;
};

// A run of 150 records of 3 fields from 'in.slk', as declared, so that only the loss is said.
std::vector<std::string> warningsOf(const LossTable& losses) {
  ConversionState state;
  state.openPath = "in.slk";
  state.fieldCount = 3;
  state.recordCount = 150;
  state.recordsWritten = 150;
  state.losses = losses;
  return warningLines(state);
}

// Each kind's line for one loss and for more, with its place.
TEST(WarningLines, EachKindSaysItsCountAndFirstPlace) {
  const WarningCase cases[] = {
      {Loss::LongValue, {.record = 3, .field = 2}, 1,
       "1 value was longer than 50 bytes and was cut to 50: record 3, field 2"},
      {Loss::LongValue, {.record = 3, .field = 2}, 4,
       "4 values were longer than 50 bytes and were cut to 50; the first in record 3, field 2"},
      {Loss::LongName, {.field = 5}, 1,
       "1 field name was longer than 14 bytes and was cut to 14: field 5"},
      {Loss::LongName, {.field = 5}, 2,
       "2 field names were longer than 14 bytes and were cut to 14; the first in field 5"},
      {Loss::NameLackingCp437, {.field = 1}, 1,
       "1 field name held characters that code page 437 lacks, written as '?': field 1"},
      {Loss::NameLackingCp437, {.field = 1}, 3,
       "3 field names held characters that code page 437 lacks, written as '?'; the first in "
       "field 1"},
      {Loss::CellOutside, {.record = 2, .column = 9}, 1,
       "1 cell named a column outside fields 1 to 3: record 2, column 9"},
      {Loss::CellOutside, {.record = 2, .column = 9}, 5,
       "5 cells named a column outside fields 1 to 3; the first in record 2, column 9"},
      {Loss::UnquotedCell, {.record = 1, .field = 2}, 1,
       "1 cell held a value without quotes and was joined with the cell after it: record 1, "
       "field 2"},
      {Loss::UnquotedCell, {.record = 1, .field = 2}, 2,
       "2 cells held a value without quotes and were joined with the cell after them; the first "
       "in record 1, field 2"},
      {Loss::LastCellLost, {.record = 7}, 1,
       "the last cell of 'in.slk' (record 7) was not converted: the file ends right after it, "
       "without an E line"},
      {Loss::BytesAfterEnd, {}, 1, "1 byte after the E line of 'in.slk' was not converted"},
      {Loss::BytesAfterEnd, {}, 12, "12 bytes after the E line of 'in.slk' were not converted"},
      {Loss::ValueLackingCp437, {.record = 4, .field = 1}, 1,
       "1 value held characters that code page 437 lacks, written as '?': record 4, field 1"},
      {Loss::ValueLackingCp437, {.record = 4, .field = 1}, 2,
       "2 values held characters that code page 437 lacks, written as '?'; the first in record "
       "4, field 1"},
      {Loss::FormulaOnly, {.record = 4, .field = 1}, 1,
       "1 formula cell had no stored value and was left empty: record 4, field 1"},
      {Loss::FormulaOnly, {.record = 4, .field = 1}, 2,
       "2 formula cells had no stored value and were left empty; the first in record 4, field 1"},
      {Loss::FormatNotShown, {.record = 4, .field = 1}, 1,
       "1 number's format could not be applied; it was written as General: record 4, field 1"},
      {Loss::FormatNotShown, {.record = 4, .field = 1}, 2,
       "2 numbers' formats could not be applied; they were written as General; the first in "
       "record 4, field 1"},
      {Loss::UnknownRecord, {.line = 3}, 1, "1 record of an unknown type was skipped: line 3"},
      {Loss::UnknownRecord, {.line = 3}, 2,
       "2 records of unknown types were skipped; the first on line 3"},
      {Loss::BlankRow, {}, 100,
       "100 of the 150 records were left blank: their rows in 'in.slk' hold no cell"},
  };
  for (const WarningCase& c : cases) {
    LossTable losses;
    losses.note(c.kind, c.first, c.count);
    EXPECT_EQ(warningsOf(losses), std::vector<std::string>{c.line}) << c.line;
  }
}

// A few blank rows, or fewer than half the records, are no mistake worth a line.
TEST(WarningLines, BlankRowsAreSaidOnlyWhenManyAndMost) {
  for (std::uint64_t blank : {1u, 75u, 99u}) {
    LossTable losses;
    losses.note(Loss::BlankRow, {}, blank);
    EXPECT_TRUE(warningsOf(losses).empty()) << blank;
  }
}

// Every kind at once: one line each, in the order of the kinds, the first place of each kept.
TEST(WarningLines, KindsAreSaidInTheirOrder) {
  LossTable losses;
  for (std::size_t k = kLossKinds; k-- > 0;) {
    losses.note(static_cast<Loss>(k), {.record = 2, .field = 1, .column = 9, .line = 5}, 120);
    losses.note(static_cast<Loss>(k), {.record = 8, .field = 3, .column = 4, .line = 6});
  }
  std::vector<std::string> lines = warningsOf(losses);
  ASSERT_EQ(lines.size(), kLossKinds);
  const char* starts[] = {"121 values were",      "121 field names were", "121 field names held",
                          "121 cells named",      "121 cells held",       "the last cell",
                          "121 bytes",            "121 values held",      "121 formula cells",
                          "121 numbers' formats", "121 records",          "121 of the 150"};
  for (std::size_t k = 0; k < kLossKinds; ++k) {
    EXPECT_EQ(lines[k].rfind(starts[k], 0), 0u) << lines[k];
    for (const char* later : {"record 8", "field 3", "column 4", "line 6"}) {
      EXPECT_EQ(lines[k].find(later), std::string::npos) << lines[k];
    }
  }
}

}  // namespace
}  // namespace sylk2tav
