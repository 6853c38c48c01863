#include "console/NumericTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace sylk2tav {
namespace {

TEST(NumericTemplate, FillsTheDialoguesTemplates) {
  EXPECT_EQ(formatTemplate("There are #######, records. ", {1234}),
            "There are    1,234 records. ");
  EXPECT_EQ(formatTemplate("There are ## fields. ", {5}), "There are  5 fields. ");
  EXPECT_EQ(formatTemplate("Record number: #######, of #######,", {1, 1234}),
            "Record number:        1 of    1,234");
  EXPECT_EQ(formatTemplate("Enter the name of field number ##: ", {3}),
            "Enter the name of field number  3: ");
}

struct FieldCase {
  double value;
  int positions;
  bool grouping;
  const char* shown;
};

// Test listings name a case by its fields rather than by its bytes.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.value << " in " << c.positions; }

class NumericField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NumericField, Formats) {
  const FieldCase& c = GetParam();
  std::string shown;
  formatField(shown, c.value, c.positions, c.grouping);
  EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericField,
    ::testing::Values(
        FieldCase{0, 2, false, " 0"},                     // zero prints 0
        FieldCase{0.4, 2, false, " 0"},
        FieldCase{-0.4, 2, false, " 0"},                  // no negative zero
        FieldCase{2.5, 2, false, " 3"},                   // halves away from zero
        FieldCase{-2.5, 3, false, " -3"},                 // the sign takes a position
        FieldCase{21, 2, false, "21"},
        FieldCase{1234567, 8, true, "%1,234,567"},        // one position short: "%" and all
        FieldCase{123, 2, false, "%123"},                 // one extra position
        FieldCase{123456, 2, false, "%123456"},           // four extra positions
        FieldCase{1234567, 2, false, "%1.234567E+06"},    // five extra: exponential
        FieldCase{12345678, 8, false, "12345680"},        // seven significant digits
        FieldCase{123456789, 11, true, "123,456,800"},
        FieldCase{-1234, 8, true, "  -1,234"},
        FieldCase{999.5, 8, true, "   1,000"},
        FieldCase{999, 4, true, " 999"},                  // no group mark before three digits
        FieldCase{-100000, 8, true, "-100,000"},
        FieldCase{9999999, 9, true, "9,999,999"}));       // the largest below 1e7

// Filled again and again, a prepared template gives what formatting it anew gives, as its
// fields grow and shrink, turn NaN or run short of values.
TEST(PreparedTemplate, FillsAsFormattingAnewDoes) {
  const double nan = std::nan("");
  struct Step {
    const char* pattern;
    std::initializer_list<double> values;
  };
  PreparedTemplate prepared;
  for (const Step& step : {
           Step{"Record number: #######, of #######,", {1, 1234}},
           Step{"Record number: #######, of #######,", {2, 1234}},
           Step{"Record number: #######, of #######,", {999, 1234}},
           Step{"Record number: #######, of #######,", {1000, 1234}},
           Step{"Record number: #######, of #######,", {1000, 1234}},
           Step{"Record number: #######, of #######,", {-0.0, 0}},
           Step{"Record number: #######, of #######,", {12345678, 16777216}},
           Step{"Record number: #######, of #######,", {12345679, 16777216}},
           Step{"Record number: #######, of #######,", {nan, 5}},
           Step{"Record number: #######, of #######,", {nan, 5}},
           Step{"Record number: #######, of #######,", {7}},
           Step{"Record number: #######, of #######,", {8}},
           Step{"Record number: #######, of #######,", {8, 9}},
           Step{"## and ##", {1, 2}},
           Step{"## and ##", {1, 123}},
           Step{"## and ##", {1.4, 2.6}},
           Step{"no fields", {}},
           Step{"#", {1e300}},
           Step{"#", {2}},
       }) {
    if (!prepared.isFor(step.pattern)) prepared.prepare(step.pattern);
    EXPECT_EQ(std::string(prepared.format(step.values)), formatTemplate(step.pattern, step.values))
        << step.pattern << " with " << step.values.size() << " values";
  }
}

// Counted on by one, as the record loop counts, through every carry and group mark.
TEST(PreparedTemplate, CountsOnAsFormattingAnewDoes) {
  const char* pattern = "Record number: #######, of #######, ## #";
  PreparedTemplate prepared;
  prepared.prepare(pattern);
  for (double record = 0; record <= 1001000; record += record < 12000 || (record > 99000 && record < 101000) || record > 998000 ? 1 : 997) {
    double small = std::fmod(record, 120);
    ASSERT_EQ(std::string(prepared.format({record, 1234, small, small})),
              formatTemplate(pattern, {record, 1234, small, small}))
        << record;
  }
}

// Counted on by one past every width a field's text changes at: a record number through a
// million and ten million (past its field's seven positions, where it prints after "%", and
// where seven significant digits round it), and fields too narrow for their values, whose
// text turns from digits after "%" to the exponent form.
TEST(PreparedTemplate, CountsOnPastTheFieldAsFormattingAnewDoes) {
  struct Run {
    const char* pattern;
    double from;
    double to;
  };
  for (const Run& run : {
           Run{"Record number: #######, of #######,", 999'990, 1'000'010},
           Run{"Record number: #######, of #######,", 2'287'990, 2'288'010},
           Run{"Record number: #######, of #######,", 9'999'990, 10'000'010},
           Run{"Record number: #######, of #######,", 16'777'200, 16'777'216},
           Run{"#", 99'990, 100'010},
           Run{"#", 999'990, 1'000'010},
           Run{"##", 999'990, 1'000'010},
           Run{"#,", 99'990, 100'010},
           Run{"###,", 9'999'990, 10'000'010},
           Run{"####,", 9'999'990, 10'000'010},
       }) {
    PreparedTemplate prepared;
    prepared.prepare(run.pattern);
    for (double value = run.from; value <= run.to; ++value) {
      ASSERT_EQ(std::string(prepared.format({value, 2'287'997})),
                formatTemplate(run.pattern, {value, 2'287'997}))
          << run.pattern << " at " << value;
    }
  }
}

TEST(NumericTemplate, TextAfterTheLastFieldFollowsTheValue) {
  EXPECT_EQ(formatTemplate("a ## b ## c", {1, 22}), "a  1 b 22 c");
  EXPECT_EQ(formatTemplate("no fields", {}), "no fields");
}

}  // namespace
}  // namespace sylk2tav
