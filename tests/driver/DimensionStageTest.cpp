/*
 * Writes small SYLK files and checks how readCounts takes the record and field counts from their
 * second line. A good bounds record fills the counts in the conversion state and shows them on row
 * 13. A bad one raises a Failure whose text gives the details, while row 14 tells the user more
 * briefly that the file cannot be converted. The tests set sourcePath and openPath before each
 * call, and most loops reuse one state after a refusal.
 */
#include <gtest/gtest.h>

#include "base/Failure.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "support/FakeConsole.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;
using testing::trimmedRow;
using testing::writeFile;

struct DimensionStage : ::testing::Test {
  TempDirectory directory;
  testing::RecordingDisplay display;
  testing::ScriptedKeyboard keyboard;
  Console console{display, keyboard};
  ConversionState state;
};

TEST_F(DimensionStage, ShowsTheCountsOnRow13) {
  writeFile("data.slk", "ID;PWXL\rB;Y1234;X21\r");
  state.sourcePath = state.openPath = "data.slk";
  readCounts(console, state);
  EXPECT_EQ(trimmedRow(console.screen(), 13),
            "There are    1,234 records.        There are 21 fields.");
  // The cursor is left on row 14, the row where the refusals below put their message.
  EXPECT_EQ(console.screen().row(), 14);
  EXPECT_EQ(state.recordCount, 1234);
  EXPECT_EQ(state.fieldCount, 21);
}

TEST_F(DimensionStage, AFirstLineWithACommaIsSkippedWhole) {
  // Were the first line split at its comma, "B;Y3;X2" would come next and give 3 and 2; only
  // skipping the whole line gives 9 and 9.
  writeFile("data.slk", "ID;P,B;Y3;X2\rB;Y9;X9\r");
  state.sourcePath = state.openPath = "data.slk";
  readCounts(console, state);
  EXPECT_EQ(state.recordCount, 9);
  EXPECT_EQ(state.fieldCount, 9);
}

// Each refusal names the count as the file declares it, in printf's %g.
std::string refusal(ConversionState& state, Console& console) {
  // A call that does not fail gives an empty string, so a missing refusal shows up as a mismatch
  // with the expected text.
  try {
    readCounts(console, state);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "";
}

TEST_F(DimensionStage, RefusesARecordCountTheHeaderCannotHold) {
  struct Case {
    const char* bounds;
    const char* failure;
  };
  // The limit is 2^127, about 1.70141e38, so 1.7015e38 is just too large. -2e38 is beyond it in
  // size as well, but is reported as negative.
  for (Case c :
       {Case{"B;Y3e38;X2",
             "'data.slk' declares 3e+38 records, too many for the catalog's number format"},
        Case{"B;Y-2e38;X2",
             "'data.slk' declares -2e+38 records; a record count cannot be "
             "negative"},
        Case{"B;Y1.7015e38;X2",
             "'data.slk' declares 1.7015e+38 records, too many for the "
             "catalog's number format"}}) {
    writeFile("data.slk", std::string("ID;P\r") + c.bounds + "\r");
    state.sourcePath = state.openPath = "data.slk";
    EXPECT_EQ(refusal(state, console), c.failure) << c.bounds;
    EXPECT_EQ(trimmedRow(console.screen(), 14),
              "The catalog cannot hold this record count; this file cannot be converted.");
  }
  writeFile("data.slk", "ID;P\rB;Y1.7e38;X2\r");  // below 2^127: the header holds it
  EXPECT_NO_THROW(readCounts(console, state));
}

// Counts read by position from a cell would pass: "C;X1;Y1" gives 1 record of 1 field.
TEST_F(DimensionStage, RefusesASecondLineThatIsNoBoundsRecord) {
  // The second case has its Y and X in the order of a bounds record and fails on its letter alone;
  // the third shows that a small b is not accepted.
  for (const char* second : {"C;X1;Y1;K\"col1\"", "C;Y1;X2;K1", "b;Y3;X2"}) {
    writeFile("data.slk", std::string("ID;P\n") + second + "\nE\n");
    state.sourcePath = state.openPath = "data.slk";
    try {
      readCounts(console, state);
      ADD_FAILURE() << second << " was taken";
    } catch (const Failure& failure) {
      // The hint about --general belongs only to lines that begin with a capital C, so the "b"
      // case must end right after the quoted line.
      EXPECT_EQ(std::string(failure.what()),
                "the second line of 'data.slk' is not a bounds record (B;Y<rows>;X<fields>): '" +
                    std::string(second) + "'" +
                    (second[0] == 'C' ? "; to read SYLK as spreadsheets write it, run sylk2tav "
                                        "--general"
                                      : ""));
    }
    EXPECT_EQ(trimmedRow(console.screen(), 14),
              "The second line is not a bounds record; this file cannot be converted.");
    // A refused file leaves no row source behind in the state.
    EXPECT_EQ(state.rows, nullptr);
  }
  writeFile("data.slk", "ID;P\nB;Y3;X2\nE\n");
  EXPECT_NO_THROW(readCounts(console, state));
}

TEST_F(DimensionStage, RefusesANegativeRecordCount) {
  // -0.25 is refused although it would round to zero, so the sign counts before any rounding.
  // &HFFFF is read as a signed 16-bit number: 65535 becomes -1.
  for (const auto& [bounds, count] :
       {std::pair{"B;Y-5;X2", "-5"}, std::pair{"B;Y-0.25;X2", "-0.25"},
        std::pair{"B;Y&HFFFF;X2", "-1"}}) {
    writeFile("data.slk", std::string("ID;P\r") + bounds + "\r");
    state.sourcePath = state.openPath = "data.slk";
    EXPECT_EQ(refusal(state, console), std::string("'data.slk' declares ") + count +
                                           " records; a record count cannot be negative")
        << bounds;
    EXPECT_EQ(trimmedRow(console.screen(), 14),
              "The catalog cannot hold this record count; this file cannot be converted.");
  }
  // Zero is a valid count, and a minus sign before it does not make it negative.
  for (const char* bounds : {"B;Y0;X2", "B;Y-0;X2"}) {
    writeFile("data.slk", std::string("ID;P\r") + bounds + "\r");
    ConversionState accepted;  // its rows read from its own reader
    accepted.sourcePath = accepted.openPath = "data.slk";
    EXPECT_NO_THROW(readCounts(console, accepted)) << bounds;
  }
}

TEST_F(DimensionStage, RefusesFieldCountsOutsideOneTo21) {
  // One count above the range, one at zero, one inside it but not whole, and one negative.
  for (const char* bounds : {"B;Y3;X25", "B;Y3;X0", "B;Y3;X2.5", "B;Y3;X-1"}) {
    writeFile("data.slk", std::string("ID;P\r") + bounds + "\r");
    state.sourcePath = state.openPath = "data.slk";
    EXPECT_THROW(readCounts(console, state), Failure) << bounds;
    EXPECT_EQ(trimmedRow(console.screen(), 14),
              "The catalog holds 1 to 21 fields; this file cannot be converted.");
  }
}

TEST_F(DimensionStage, AFileOfOneItemFails) {
  // The file ends after its first line, so there is no second line to take counts from.
  writeFile("data.slk", "ID;P\r");
  state.sourcePath = state.openPath = "data.slk";
  EXPECT_THROW(readCounts(console, state), Failure);
}

}  // namespace
}  // namespace sylk2tav
