/*
 * Plays scripted keys into a ConversionDriver and checks what the user would see and what the run
 * returns. The keys give a path ended by Enter, then a single key that answers the erase question;
 * the steps passed in stand for the conversion and run only after a yes. Console and conversion
 * state outlive the driver, so a test can read screen rows, the raw output stream and the outcome
 * afterwards. Three exit statuses are told apart: 0 for an ordinary end, 1 for a failure and 255
 * for a failure while closing.
 */
#include "driver/ConversionDriver.h"

#include <gtest/gtest.h>

#include "console/Console.h"
#include "support/FakeConsole.h"
#include "driver/ConversionState.h"
#include "base/Failure.h"

namespace sylk2tav {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedKeyboard;
using testing::trimmedRow;

// 23 shade bytes on either side of a 32-character title make a banner 78 columns wide.
const std::string kShade(23, '\xb1');
const char* kClosing = "The entry numbers above have been converted.";

struct DriverTest : ::testing::Test {
  // The default argument lets the test framework build the fixture without arguments. One flag
  // goes to both ends, so display and keyboard agree on whether this is a terminal.
  explicit DriverTest(bool terminal = true) : display(terminal), keyboard(terminal) {}
  RunOutcome run(std::vector<Step> steps = {}) {
    ConversionDriver driver(console, std::move(steps));
    return driver.run(conversion);
  }
  std::string row(int number) { return trimmedRow(console.screen(), number); }

  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  // Must stay below display and keyboard: members are built in declaration order, and the console
  // is built from both.
  Console console{display, keyboard};
  ConversionState conversion;
};

TEST_F(DriverTest, TheStartScreenStandsOnItsRows) {
  keyboard.type("data.slk\rn");
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(row(1), kShade + " Filemaker + Conversion Utility " + kShade);
  EXPECT_EQ(row(2), kShade + "    Mac Format To IBM Format    " + kShade);
  EXPECT_EQ(row(3), std::string(79, '_'));
  EXPECT_EQ(row(4), "Start by having FILEMAKER + create an output file. Use the");
  EXPECT_EQ(row(5), "'OUTPUT TO...' option on the File Menu. Output the file to");
  EXPECT_EQ(row(6), "SYLK file. Then copy that file to an IBM formated disk and");
  EXPECT_EQ(row(7), "use this utility to convert it to the TAV format.");
  EXPECT_EQ(row(8), std::string(79, '-'));
  EXPECT_EQ(row(10), "Enter drive, path, and the name of the file to be");
  EXPECT_EQ(row(11), "converted (include the filebname extension): data.slk");
  EXPECT_EQ(row(14), "Existing CONVERT catalog will be erased. OK to continue? (Y/N)?");
  EXPECT_EQ(row(16), "Conversion aborted.");
  EXPECT_EQ(row(17), "");
}

TEST_F(DriverTest, OnlyYesGoesOn) {
  for (const char* answer : {"n", "N", "\r", "\x1b", "x"}) {
    ScriptedKeyboard keys;
    RecordingDisplay screen;
    Console other(screen, keys);
    keys.type(std::string("p\r") + answer);
    bool stageRan = false;
    // The step captures nothing, so it reaches stageRan through a static pointer, set again on
    // each pass because stageRan is a new variable for each answer.
    static bool* ran;
    ran = &stageRan;
    ConversionDriver driver(other, {[](Console&, ConversionState&) { *ran = true; }});
    ConversionState state;
    EXPECT_EQ(driver.run(state).exitStatus, 0);
    EXPECT_FALSE(stageRan) << answer;
    EXPECT_EQ(trimmedRow(other.screen(), 16), "Conversion aborted.");
  }
}

TEST_F(DriverTest, YesBlanksTheQuestionAndEndsWithTheClosingMessage) {
  keyboard.type("data.slk\ry");
  static std::string seenPath;
  RunOutcome outcome = run({[](Console&, ConversionState& state) { seenPath = state.sourcePath; }});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(outcome.failures.empty());
  EXPECT_EQ(seenPath, "data.slk");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(row(15), "");
  EXPECT_EQ(row(16), kClosing);
}

TEST_F(DriverTest, AFailureAbandonsTheRunForTheClosingMessage) {
  keyboard.type("  Data.SLK \ry");
  static bool secondRan = false;
  RunOutcome outcome = run({[](Console& c, ConversionState&) {
                              c.printLine("stage one");
                              raiseFailure("cannot open 'x'");
                            },
                            [](Console&, ConversionState&) { secondRan = true; }});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.failures, std::vector<std::string>{"cannot open 'x'"});
  EXPECT_FALSE(secondRan);
  // The stage's line takes row 15 and leaves the cursor on row 16; the closing message comes two
  // rows below that, on 18.
  EXPECT_EQ(row(15), "stage one");
  EXPECT_EQ(row(16), "");
  EXPECT_EQ(row(17), "");
  EXPECT_EQ(row(18), kClosing);
}

TEST_F(DriverTest, TheEndOfInputAtTheQuestionTakesTheFailurePath) {
  keyboard.type("data.slk\r");
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(row(15), "");
  EXPECT_EQ(row(16), kClosing);
}

TEST_F(DriverTest, BreakOnATerminalWaitsForAKeyWithoutTheClosingMessage) {
  keyboard.type("abc");
  keyboard.add(Key::character(3));
  keyboard.addAfterDiscards(2, Key::character('q'));  // the key that ends the wait
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(row(11), "converted (include the filebname extension): abc*Break*");
  EXPECT_EQ(row(12), "Hit any key to return to system");
  EXPECT_EQ(console.screen().row(), 13);
  // The stream is searched rather than the screen, so a message written and later erased would be
  // found too.
  EXPECT_EQ(display.stream.find(kClosing), std::string::npos);
}

struct RedirectedDriverTest : DriverTest {
  RedirectedDriverTest() : DriverTest(false) {}
};

TEST_F(RedirectedDriverTest, BreakEndsAtOnceWhenNotOnATerminal) {
  // The literal is split because a hex escape takes every hex digit after it: unsplit, "def" would
  // become part of the escape.
  keyboard.type("abc\x03" "def\ny");
  RunOutcome outcome = run();
  EXPECT_EQ(outcome.exitStatus, 0);
  // The ten characters are the three typed and the seven of *Break*, so not even a line end may
  // follow them.
  EXPECT_EQ(display.stream.substr(display.stream.size() - 10), "abc*Break*");
}

// A display whose output fails once armed, as a closed standard output would.
struct BrokenDisplay : RecordingDisplay {
  BrokenDisplay() : RecordingDisplay(false) {}
  void show(const Screen&) override {
    if (armed) raiseFailure("cannot write to standard output");
  }
  // Starts false so that the start screen and the question get through; the step sets it.
  bool armed = false;
};

TEST(DriverClosingPath, AFailureWhileClosingEndsWith255) {
  BrokenDisplay display;
  ScriptedKeyboard keyboard(false);
  Console console(display, keyboard);
  keyboard.type("p\ny");
  static BrokenDisplay* broken;
  broken = &display;
  ConversionDriver driver(console, {[](Console&, ConversionState&) {
                            // Armed before the failure is raised: "first" sends the run to its
                            // closing path, where the next output raises the second failure.
                            broken->armed = true;
                            raiseFailure("first");
                          }});
  ConversionState state;
  RunOutcome outcome = driver.run(state);
  EXPECT_EQ(outcome.exitStatus, 255);
  EXPECT_EQ(outcome.failures,
            (std::vector<std::string>{"first", "cannot write to standard output"}));
}

}  // namespace
}  // namespace sylk2tav
