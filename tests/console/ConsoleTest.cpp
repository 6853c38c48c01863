/*
 * Runs Console on a scripted keyboard and a recording display, and checks what a call leaves: the
 * screen model, the cursor, the bytes sent to the display and the bells. The first tests state the
 * rules for printing, line entry and single keys, on a terminal and with redirected input. The
 * later ones give the same work to two consoles, one through a combined call or an unread display
 * and one through the general calls or a display that reads the model, and need both to end alike.
 * Consoles there are kept over many steps, so a difference left by one step also shows in those
 * after it. The last test sets the global terminationSignal and has to clear it again.
 */
#include "console/Console.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/FakeConsole.h"
#include "base/Failure.h"
#include "base/Signals.h"
#include "console/NumericTemplate.h"
#include "console/Unattended.h"

namespace sylk2tav {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedKeyboard;
using testing::rowText;
using testing::trimmedRow;

// The console is built from the display and the keyboard, and members are initialized in the order
// they are declared, so it has to stay the last of the three.
struct ConsoleFixture : ::testing::Test {
  explicit ConsoleFixture(bool terminalKeys = true, bool terminalScreen = true)
      : display(terminalScreen), keyboard(terminalKeys), console(display, keyboard) {}
  RecordingDisplay display;
  ScriptedKeyboard keyboard;
  Console console;
};

using ConsoleTest = ConsoleFixture;

// Print looks at the columns left before it writes. Column 75 leaves 80 - 75 + 1 = 6, enough for
// the six characters. Column 76 leaves five, so the whole text goes to row 5 and row 4 stays
// empty. In rowText a column is its index plus one, hence substr(74) for column 75.
TEST_F(ConsoleTest, ATextThatDoesNotFitStartsOnTheNextRow) {
  console.moveTo(3, 75);
  console.print("abcdef");  // six characters, six columns left: fits
  EXPECT_EQ(rowText(console.screen(), 3).substr(74), "abcdef");
  console.moveTo(4, 76);
  console.print("abcdef");
  EXPECT_EQ(trimmedRow(console.screen(), 4), "");
  EXPECT_EQ(trimmedRow(console.screen(), 5), "abcdef");
}

// A text longer than a row would not fit on the next row either, so from column 1 it starts where
// it is: 80 characters on row 1 and the other 20 on row 2.
TEST_F(ConsoleTest, ALongTextFromColumnOneWrapsWithoutAnEmptyRow) {
  console.moveTo(1, 1);
  console.print(std::string(100, 'x'));
  EXPECT_EQ(trimmedRow(console.screen(), 1), std::string(80, 'x'));
  EXPECT_EQ(trimmedRow(console.screen(), 2), std::string(20, 'x'));
}

// The CR LF between the two texts belongs to the move to row 2: the stream has to show the same
// rows as the model.
TEST_F(ConsoleTest, AfterAFullRowAPrintStartsOneRowDown) {
  console.print(std::string(80, 'a'));
  console.print("b");
  EXPECT_EQ(trimmedRow(console.screen(), 2), "b");
  EXPECT_EQ(display.stream, std::string(80, 'a') + "\r\nb");
}

// The 11 columns from 70 to 80 take "There are " and the first column of the number's field. That
// field is eight wide, so 1,234 has three spaces before it: one ends row 1 and two start row 2.
// Row 2 then holds 2 + 5 + 10 characters, the last a space, which leaves the cursor at column 18.
// The false asks for no line end.
TEST_F(ConsoleTest, TemplatesWrapRatherThanMoveOn) {
  console.moveTo(1, 70);
  console.printTemplate("There are #######, records. ", {1234}, false);
  EXPECT_EQ(rowText(console.screen(), 1).substr(69), "There are  ");
  EXPECT_EQ(trimmedRow(console.screen(), 2), "  1,234 records.");
  EXPECT_EQ(console.screen().column(), 18);
}

// Rows count from 1 to 25 and columns from 1 to 80. The last call shows that the far corner itself
// is allowed while the label row is hidden.
TEST_F(ConsoleTest, MoveToOutsideTheScreenFails) {
  EXPECT_THROW(console.moveTo(26, 1), Failure);
  EXPECT_THROW(console.moveTo(0, 1), Failure);
  EXPECT_THROW(console.moveTo(1, 81), Failure);
  EXPECT_NO_THROW(console.moveTo(25, 80));
}

TEST_F(ConsoleTest, RepeatOfANegativeCountFails) {
  EXPECT_EQ(Console::repeat(3, 177), "\xb1\xb1\xb1");
  EXPECT_THROW(Console::repeat(-1, 'x'), Failure);
}

// A BEL is counted as a bell and also stays in the stream. The LF takes the model to column 1 of
// row 2, so "c" stands there with nothing before it.
TEST_F(ConsoleTest, ControlBytesRingTheBellAndPassToTheStream) {
  console.print("a\ab\nc");
  EXPECT_EQ(display.bells, 1);
  EXPECT_EQ(display.stream, "a\ab\nc");  // the display writes CR LF for the LF
  EXPECT_EQ(trimmedRow(console.screen(), 2), "c");
}

// Home and Delete take the "a" away, End and the backspace (code 8) the "f", which leaves "bcde".
// The stream gets the finished entry once, with its line end, and nothing of the keys that edited
// it.
TEST_F(ConsoleTest, ReadLineEditsInPlaceAndMovesToTheNextRow) {
  console.moveTo(11, 1);
  console.print("prompt: ");
  keyboard.type("abcdef");
  keyboard.add(Key::special(KeyKind::Home));
  keyboard.add(Key::special(KeyKind::Delete));
  keyboard.add(Key::special(KeyKind::End));
  keyboard.add(Key::character(8));
  keyboard.type("\r");
  EXPECT_EQ(console.readLine(), "bcde");
  EXPECT_EQ(trimmedRow(console.screen(), 11), "prompt: bcde");
  EXPECT_EQ(console.screen().row(), 12);
  EXPECT_EQ(console.screen().column(), 1);
  EXPECT_EQ(console.screen().cursorShape(), Screen::CursorShape::Hidden);
  EXPECT_EQ(display.stream, "prompt: bcde\r\n");
}

// The prompt's six columns leave 74 on row 24, so 26 characters wrap. That wrap scrolls the screen
// once and the Enter scrolls it again, which puts the entry on rows 22 and 23 and the cursor on
// row 24. Row 25 takes no part in scrolling.
TEST_F(ConsoleTest, ALongEntryWrapsAndScrollsAtTheBottom) {
  console.moveTo(24, 1);
  console.print("name: ");
  keyboard.type(std::string(100, 'n') + "\r");
  EXPECT_EQ(console.readLine(), std::string(100, 'n'));
  EXPECT_EQ(trimmedRow(console.screen(), 22), "name: " + std::string(74, 'n'));
  EXPECT_EQ(trimmedRow(console.screen(), 23), std::string(26, 'n'));
  EXPECT_EQ(console.screen().row(), 24);
}

// A refused key beeps once and changes nothing: two keys, two bells, and the entry is still empty.
TEST_F(ConsoleTest, RefusedKeysSoundTheBeeper) {
  keyboard.add(Key::special(KeyKind::Up));
  keyboard.add(Key::special(KeyKind::Unmappable));
  keyboard.type("\r");
  EXPECT_EQ(console.readLine(), "");
  EXPECT_EQ(display.bells, 2);
}

// Home puts the cursor back on the "a", yet *Break* must follow the "c" and not overwrite the
// entry. The 11 characters of "typed ahead" that were still waiting are thrown away, so no later
// prompt takes them as its answer.
TEST_F(ConsoleTest, BreakPrintsAfterTheTypedText) {
  console.moveTo(11, 1);
  console.print("file: ");
  keyboard.type("abc");
  keyboard.add(Key::special(KeyKind::Home));
  keyboard.add(Key::special(KeyKind::CtrlBreak));
  keyboard.type("typed ahead");
  EXPECT_THROW(console.readLine(), BreakRequest);
  EXPECT_EQ(trimmedRow(console.screen(), 11), "file: abc*Break*");
  EXPECT_EQ(keyboard.discarded, 11);
}

// Three presses show, hide and show the labels again, so the entry ends with them on. They replace
// "under" on row 25, and their numbers stand eight columns apart, at columns 1, 9 and 17.
TEST_F(ConsoleTest, CtrlTShowsAndHidesTheLabelRow) {
  console.moveTo(25, 1);
  console.print("under");
  console.moveTo(10, 1);
  keyboard.add(Key::character(0x14));
  keyboard.type("x");
  keyboard.add(Key::character(0x14));
  keyboard.add(Key::character(0x14));
  keyboard.type("\r");
  console.readLine();
  EXPECT_EQ(rowText(console.screen(), 25).substr(0, 17), "1       2       3");
  EXPECT_THROW(console.moveTo(25, 1), Failure);  // the labels hold row 25
}

// Escape and Ctrl-C come back as their codes 27 and 3, so here Ctrl-C does not raise a break as it
// can in readLine. A function key, Ctrl-Break and a modified key all give 0, so a caller cannot
// tell them apart.
TEST_F(ConsoleTest, ReadKeyGivesCodesAndZeroForKeysWithoutACharacter) {
  keyboard.type("y\x1b\x03");
  keyboard.add(Key::special(KeyKind::Function, 1));
  keyboard.add(Key::special(KeyKind::CtrlBreak));
  keyboard.add(Key::special(KeyKind::Modified));
  EXPECT_EQ(console.readKey(), 'y');
  EXPECT_EQ(console.readKey(), 27);
  EXPECT_EQ(console.readKey(), 3);
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_THROW(console.readKey(), Failure);  // the keyboard has ended
}

// Neither the keys nor the screen are a terminal: input is a plain run of bytes and output goes to
// a stream.
struct RedirectedConsole : ConsoleFixture {
  RedirectedConsole() : ConsoleFixture(false, false) {}
};

// After a CR the reader cannot know yet whether an LF follows, so the LF is dropped by the next
// read, whether that is readLine or readKey. A byte other than LF must be kept: the "f" of "four"
// comes right after a lone CR. Whatever ended the line, the stream gets CR LF.
TEST_F(RedirectedConsole, LinesEndAtLfCrLfOrALoneCr) {
  keyboard.type("one\ntwo\r\nthree\rfour\r\ny");
  EXPECT_EQ(console.readLine(), "one");
  EXPECT_EQ(console.readLine(), "two");
  EXPECT_EQ(console.readLine(), "three");
  EXPECT_EQ(console.readLine(), "four");
  EXPECT_EQ(console.readKey(), 'y');  // the LF of the CR LF is not taken as a key
  EXPECT_EQ(display.stream, "one\r\ntwo\r\nthree\r\nfour\r\n");
}

// The line has 5 + 300 = 305 bytes. The first 255 are returned, the Escape and the tab among them
// as plain bytes, and the other 50 are dropped up to the LF. Were they left in the input, the next
// readLine would return them instead of "next". Once the input is used up a read fails, so a
// caller does not get empty lines without end.
TEST_F(RedirectedConsole, BytesAreTakenAsTheyAreUpTo255) {
  keyboard.type("\x1b[A\t," + std::string(300, 'z') + "\nnext");
  std::string line = console.readLine();
  EXPECT_EQ(line.size(), 255u);
  EXPECT_EQ(line.substr(0, 5), "\x1b[A\t,");
  EXPECT_EQ(console.readLine(), "next");  // a last line without a line end is a line
  EXPECT_THROW(console.readLine(), Failure);
}

TEST_F(RedirectedConsole, AnEndOfInputBeforeTheKeyFails) {
  EXPECT_THROW(console.readKey(), Failure);
}

// In redirected input the byte 03h stands for the break key. What came before it is echoed first,
// and no line end follows *Break*.
TEST_F(RedirectedConsole, ABreakByteEndsTheEntryWithBreak) {
  console.print("file: ");
  keyboard.type("ab\x03rest\n");
  EXPECT_THROW(console.readLine(), BreakRequest);
  EXPECT_EQ(display.stream, "file: ab*Break*");
  EXPECT_EQ(trimmedRow(console.screen(), 1), "file: ab*Break*");
}


// printTemplateAt is moveTo and printTemplate as one change: the same model, cursor and
// printed bytes, and those of the template's text written into the model at the cursor
// with a line end after it (a bare Screen's write, which takes no short cut), for the
// record loop's counting (through 9 -> 10 and 999,999 -> 1,000,000,
// where the text grows past its field) and for templates that wrap at the row's end, hold a
// byte that acts, or are asked for outside the screen.
TEST(PrintTemplateAt, LeavesWhatMovingAndPrintingLeave) {
  struct Step {
    int row;
    int column;
    const char* pattern;
    std::vector<double> values;
  };
  const char* number = "Record number: #######, of #######,";
  std::vector<Step> steps;
  // Each number is printed over the one before it on row 3, so a change in length from one to the
  // next is covered as well.
  for (double record : {1.0, 2.0, 9.0, 10.0, 11.0, 999.0, 1000.0, 999999.0, 1000000.0,
                        1000001.0, 16777216.0}) {
    steps.push_back({3, 1, number, {record, 1000001}});
  }
  // The text is 15 + 8 + 4 + 8 = 35 characters. Column 60 leaves room for 21 of them, so 14 go to
  // the next row.
  steps.push_back({3, 60, number, {5, 9}});                 // wraps onto row 4
  steps.push_back({24, 70, number, {6, 9}});                // wraps off row 24: scrolls
  steps.push_back({5, 1, "a\tb ## \r##", {7, 8}});          // bytes that act
  steps.push_back({25, 1, "There are ## fields. ", {21}});  // the row that never scrolls
  steps.push_back({26, 1, number, {1, 2}});                 // outside the screen
  steps.push_back({3, 81, number, {1, 2}});
  // The second pass repeats the steps on displays that show nothing. The recording displays are
  // then not connected, so their streams and the expected text all stay empty.
  for (bool watched : {true, false}) {
    RecordingDisplay atDisplay(false), apartDisplay(false);
    UnattendedDisplay atUnattended, apartUnattended;
    ScriptedKeyboard atKeys, apartKeys;
    // The two displays are of different classes, so the conditional needs one side cast to
    // Display& to have a common type.
    Console at(watched ? static_cast<Display&>(atDisplay) : atUnattended, atKeys);
    Console apart(watched ? static_cast<Display&>(apartDisplay) : apartUnattended, apartKeys);
    Screen bare;
    std::string printed;
    for (const Step& step : steps) {
      SCOPED_TRACE(::testing::Message() << step.pattern << " at " << step.row << ", " << step.column
                                        << (watched ? "" : ", unwatched"));
      // The print calls take an initializer_list, which cannot be made from a vector, so the
      // values are written out here. A step must therefore have one value or two: with none, the
      // second return would read past the end of the vector.
      auto values = [&](auto print) {
        if (step.values.size() == 1) return print({step.values[0]});
        return print({step.values[0], step.values[1]});
      };
      // Failures are noted rather than left to end the test, because the comparisons below also
      // run after a refused step: a position outside the screen must leave both consoles as they
      // were.
      bool apartFails = false;
      try {
        apart.moveTo(step.row, step.column);
        values([&](std::initializer_list<double> v) { apart.printTemplate(step.pattern, v, true); });
      } catch (const Failure&) {
        apartFails = true;
      }
      bool atFails = false;
      try {
        values([&](std::initializer_list<double> v) {
          at.printTemplateAt(step.row, step.column, step.pattern, v, true);
        });
      } catch (const Failure&) {
        atFails = true;
      }
      EXPECT_EQ(atFails, apartFails);
      bool onTheScreen = step.row >= 1 && step.row <= Screen::kRows && step.column >= 1 &&
                         step.column <= Screen::kColumns;
      EXPECT_EQ(atFails, !onTheScreen);
      // The bare screen and the expected bytes follow only the steps that print. The line end is
      // added by hand because the calls above ask for one with true.
      if (onTheScreen) {
        std::string text = values([&](std::initializer_list<double> v) { return formatTemplate(step.pattern, v); });
        bare.moveTo(step.row, step.column);
        bare.write(text);
        bare.lineEnd();
        if (watched) printed += text + "\r\n";
      }
      for (int row = 1; row <= Screen::kRows; ++row) {
        ASSERT_EQ(rowText(at.screen(), row), rowText(apart.screen(), row)) << "row " << row;
        // An unwatched console may leave its cells alone, so only a watched one has to match the
        // bare screen. The two consoles have to match each other in both passes.
        if (watched) {
          ASSERT_EQ(rowText(at.screen(), row), rowText(bare, row)) << "row " << row;
        }
      }
      EXPECT_EQ(at.screen().row(), apart.screen().row());
      EXPECT_EQ(at.screen().column(), apart.screen().column());
      EXPECT_EQ(at.screen().wrapPending(), apart.screen().wrapPending());
      if (watched) {
        EXPECT_EQ(at.screen().row(), bare.row());
        EXPECT_EQ(at.screen().column(), bare.column());
      }
      EXPECT_EQ(atDisplay.stream, apartDisplay.stream);
      EXPECT_EQ(atDisplay.stream, printed);
      EXPECT_EQ(atDisplay.bells, apartDisplay.bells);
    }
  }
  RecordingDisplay display(false);
  ScriptedKeyboard keys;
  Console console(display, keys);
  // A field of #######, is eight columns wide and 1,000,000 needs nine, so the number is printed
  // whole with a % before it. The second text is two characters longer than the first and covers
  // all of it.
  console.printTemplateAt(3, 1, number, {999999, 1000001}, true);
  console.printTemplateAt(3, 1, number, {1000000, 1000001}, true);
  EXPECT_EQ(trimmedRow(console.screen(), 3), "Record number: %1,000,000 of %1,000,001");
}

// One row through printLinesOverBlanks, the way a record's values are shown.
void printLineOverBlanks(Console& console, int row, int blankWidth, std::string_view text) {
  console.printLinesOverBlanks(row, blankWidth, std::span(&text, 1));
}

// printLinesOverBlanks places a text that fits its row directly; whatever the text and the
// state before, it must leave what the four general calls leave.
struct OverBlanksCase {
  const char* name;
  int row;
  int blankWidth;
  std::string text;
  bool labels;  // the label row shown first
};

// GoogleTest calls this to show a case in its messages; without it the struct would appear as raw
// bytes.
void PrintTo(const OverBlanksCase& c, std::ostream* out) { *out << c.name; }

class PrintLineOverBlanks : public ::testing::TestWithParam<OverBlanksCase> {};

TEST_P(PrintLineOverBlanks, LeavesWhatTheGeneralCallsLeave) {
  const OverBlanksCase& c = GetParam();
  // Each of the 24 rows gets its own letter, from "b" on row 1 to "y" on row 24, so that a row
  // blanked, kept or scrolled wrongly can be seen. Both consoles must go through the same
  // preparation.
  auto prepare = [&](Console& console, ScriptedKeyboard& keyboard) {
    for (int row = 1; row <= 24; ++row) {
      console.moveTo(row, 1);
      console.print(std::string(80, static_cast<char>('a' + row % 26)));
    }
    console.moveTo(7, 80);
    console.print("w");  // the cursor waits to wrap
    // Ctrl-T is acted on while a line is read, so an entry is started for it and the CR ends that
    // entry.
    if (c.labels) {
      keyboard.add(Key::character(0x14));  // Ctrl-T
      keyboard.add(Key::character('\r'));
      console.readLine();
    }
  };
  RecordingDisplay fastDisplay(false), generalDisplay(false);
  ScriptedKeyboard fastKeys, generalKeys;
  Console fast(fastDisplay, fastKeys), general(generalDisplay, generalKeys);
  prepare(fast, fastKeys);
  prepare(general, generalKeys);
  std::string blanks(static_cast<std::size_t>(c.blankWidth), ' ');
  auto fastCall = [&] { printLineOverBlanks(fast, c.row, c.blankWidth, c.text); };
  // This is the reference: blank the row, go back to its start and print the text with a line end.
  // The combined call has to match it, including wraps, scrolling and bells.
  auto generalCalls = [&] {
    general.moveTo(c.row, 1);
    general.print(blanks);
    general.moveTo(c.row, 1);
    general.printLine(c.text);
  };
  bool generalFails = false;
  try {
    generalCalls();
  } catch (const Failure&) {
    generalFails = true;
  }
  // When the general calls fail, as for row 26 or for row 25 under the labels, the combined call
  // has to fail too. The screens are not compared then.
  if (generalFails) {
    EXPECT_THROW(fastCall(), Failure);
    return;
  }
  fastCall();
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(rowText(fast.screen(), row), rowText(general.screen(), row)) << "row " << row;
  }
  EXPECT_EQ(fast.screen().row(), general.screen().row());
  EXPECT_EQ(fast.screen().column(), general.screen().column());
  EXPECT_EQ(fast.screen().wrapPending(), general.screen().wrapPending());
  EXPECT_EQ(fastDisplay.stream, generalDisplay.stream);
  EXPECT_EQ(fastDisplay.bells, generalDisplay.bells);
}

// Blanking 79 columns keeps column 80: for shortText, row 4 held "e" throughout and still ends in
// "e" after "Cid Dunn". Texts of 79, 80 and 81 characters lie on both sides of that column and of
// the row's end, and 81 blanks reach into the next row. The pictureByte literal is split because
// "\x01b" would be read as a single hex escape. The last argument turns each name into a test
// name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintLineOverBlanks,
    ::testing::Values(OverBlanksCase{"shortText", 4, 79, "Cid Dunn", false},
                      OverBlanksCase{"emptyText", 5, 79, "", false},
                      OverBlanksCase{"textOf79", 6, 79, std::string(79, 'v'), false},
                      OverBlanksCase{"textOf80", 6, 79, std::string(80, 'v'), false},
                      OverBlanksCase{"textOf81Wraps", 6, 79, std::string(81, 'v'), false},
                      OverBlanksCase{"longTextScrolls", 23, 79, std::string(200, 'v'), false},
                      OverBlanksCase{"lastScrollingRowScrolls", 24, 79, "x", false},
                      OverBlanksCase{"bottomRow", 25, 79, "x", false},
                      OverBlanksCase{"bottomRowUnderLabels", 25, 79, "x", true},
                      OverBlanksCase{"labelsShown", 10, 79, "x", true},
                      OverBlanksCase{"tabActs", 4, 79, "a\tb", false},
                      OverBlanksCase{"lineEndsAct", 4, 79, "a\r\nb", false},
                      OverBlanksCase{"bellRings", 4, 79, "a\ab", false},
                      OverBlanksCase{"pictureByte", 4, 79, "a\x01" "b\x7f\xb1", false},
                      OverBlanksCase{"noBlanks", 4, 0, "abc", false},
                      OverBlanksCase{"wholeRowBlanked", 4, 80, "abc", false},
                      OverBlanksCase{"rowOutside", 26, 79, "x", false},
                      OverBlanksCase{"widerThanTheRow", 4, 81, "x", false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A record's rows at once leave what the general calls leave row by row, over 21 rows that
// scroll, texts that wrap or act, texts that all fit their rows (placed in one pass), and
// the label row.
TEST(PrintLinesOverBlanks, LeavesWhatPrintingEachLineLeaves) {
  std::vector<std::string> mixed, fitting;
  for (int k = 0; k < 21; ++k) {
    // Lengths in mixed go up to 84 (k = 12), which wraps. Those in fitting are taken modulo 81, so
    // none is longer than a row.
    mixed.push_back(std::string(static_cast<std::size_t>(k * 7 % 90), static_cast<char>('a' + k)));
    fitting.push_back(std::string(static_cast<std::size_t>(k * 13 % 81), static_cast<char>('A' + k)));
  }
  mixed[3] = "a\tb";
  mixed[5] = "a\r\nb\a";
  mixed[8] = "";
  fitting[2] = "";
  for (const std::vector<std::string>& texts : {mixed, fitting}) {
    for (bool labels : {false, true}) {
      // Starting at row 4, 21 lines end on row 24, whose line end scrolls the screen. Row 25 is
      // not used, so no call fails while the labels are shown.
      for (std::size_t count : {std::size_t{1}, std::size_t{8}, std::size_t{21}}) {
        RecordingDisplay batchDisplay(false), singleDisplay(false);
        ScriptedKeyboard batchKeys, singleKeys;
        Console batch(batchDisplay, batchKeys), single(singleDisplay, singleKeys);
        if (labels) {
          for (auto [console, keys] : {std::pair{&batch, &batchKeys}, std::pair{&single, &singleKeys}}) {
            keys->add(Key::character(0x14));  // Ctrl-T
            keys->add(Key::character('\r'));
            console->readLine();
          }
        }
        std::vector<std::string_view> views(texts.begin(), texts.begin() + static_cast<long>(count));
        batch.printLinesOverBlanks(4, 79, views);
        // The row comes from k and not from where the last text ended, so a wrapped text is partly
        // overwritten. The 84 characters of mixed[12] start on row 16 and put four on row 17,
        // which the next line blanks. The batch call has to keep this order of blanking and
        // printing.
        for (std::size_t k = 0; k < count; ++k) {  // the general calls, row by row
          int row = 4 + static_cast<int>(k);
          single.moveTo(row, 1);
          single.print(std::string(79, ' '));
          single.moveTo(row, 1);
          single.printLine(views[k]);
        }
        for (int row = 1; row <= Screen::kRows; ++row) {
          EXPECT_EQ(rowText(batch.screen(), row), rowText(single.screen(), row)) << count << " row " << row;
        }
        EXPECT_EQ(batch.screen().row(), single.screen().row());
        EXPECT_EQ(batch.screen().column(), single.screen().column());
        EXPECT_EQ(batchDisplay.stream, singleDisplay.stream);
        EXPECT_EQ(batchDisplay.bells, singleDisplay.bells);
      }
    }
  }
}

// For a display that reads no model the record loop's rows stay out of the cells, and the
// display must still be told what one that reads the model is told, and the cursor stand
// where it would: records whose number crosses a digit group, outgrows its field or wraps,
// values that are empty, fill their row, wrap, act or show control codes, more rows than
// the screen has below them, with the label row shown or not; then prints that start where
// the record loop left the cursor.
TEST(ConsoleOfAStream, PrintsWhatAConsoleThatKeepsTheModelPrints) {
  struct Record {
    double number;
    std::vector<std::string> values;
    // Passed on to printLinesOverBlanks. In the table below it is true only for values of
    // printable characters that are no longer than the 80 columns of a row.
    bool glyphsOnly;
    int numberColumn = 1;
    int firstRow = 4;
  };
  // The lengths run from 0 to 80 in steps of four. From row 4 the 21 values end on row 24. From
  // row 5 the last one falls on row 25, which is refused while the labels are shown.
  std::vector<std::string> manyRows;
  for (int k = 0; k < 21; ++k) {
    manyRows.push_back(std::string(static_cast<std::size_t>(k * 4), static_cast<char>('a' + k)));
  }
  const std::vector<Record> records = {
      {1, {"Cid Dunn", "", std::string(80, 'v')}, true},
      {9, {std::string(81, 'w'), "x"}, false},
      {10, {"a\tb", "c\r\nd", "e\af"}, false},
      {999, {"\x01\x7f\xb1\xdb", std::string(79, '\xb0')}, false},
      {1000, manyRows, true},
      {1001, manyRows, true, 1, 5},
      {999999, {"p", "q"}, true, 60},
      {1000000, {"", ""}, true},
      {1000001, {"r"}, true},
      {16777216, {"s"}, true, 70, 24},
      {123456789, {"t"}, true},
  };
  for (bool labels : {false, true}) {
    SCOPED_TRACE(labels ? "labels shown" : "labels hidden");
    // The displays differ only in the second argument: the first one reads the model and the
    // second does not.
    RecordingDisplay keptDisplay(false, true), unreadDisplay(false, false);
    ScriptedKeyboard keptKeys, unreadKeys;
    Console kept(keptDisplay, keptKeys), unread(unreadDisplay, unreadKeys);
    const std::pair<Console*, ScriptedKeyboard*> both[] = {{&kept, &keptKeys},
                                                           {&unread, &unreadKeys}};
    if (labels) {
      for (auto [console, keys] : both) {
        keys->add(Key::character(0x14));  // Ctrl-T
        keys->add(Key::character('\r'));
        console->readLine();
      }
    }
    // The rows' texts are left out on purpose, since the unread console need not keep its cells up
    // to date. The cursor and the waiting wrap must still match, because later prints depend on
    // them.
    auto expectTheSame = [&] {
      EXPECT_EQ(unreadDisplay.stream, keptDisplay.stream);
      EXPECT_EQ(unread.screen().row(), kept.screen().row());
      EXPECT_EQ(unread.screen().column(), kept.screen().column());
      EXPECT_EQ(unread.screen().wrapPending(), kept.screen().wrapPending());
    };
    for (const Record& record : records) {
      SCOPED_TRACE(::testing::Message() << "record " << record.number);
      std::vector<std::string_view> views(record.values.begin(), record.values.end());
      // Each console adds one entry, whether it prints or fails, so index 0 is the one that keeps
      // the model and index 1 the unread one.
      std::vector<bool> failed;
      for (auto [console, keys] : both) {
        try {
          console->printTemplateAt(3, record.numberColumn, "Record number: #######, of #######,",
                                   {record.number, 1000001}, true);
          console->printLinesOverBlanks(record.firstRow, 79, views, record.glyphsOnly);
          failed.push_back(false);
        } catch (const Failure&) {  // a row below the label row
          failed.push_back(true);
        }
      }
      EXPECT_EQ(failed[1], failed[0]);
      expectTheSame();
    }
    // The template's 35 characters leave the cursor at column 36, and 45 more fill the row. If the
    // unread console had the cursor or the waiting wrap wrong, its line end before "f" would be
    // missing or misplaced in the stream. The last template follows "f" on the same row.
    for (auto [console, keys] : both) {
      console->printTemplateAt(3, 1, "Record number: #######, of #######,", {7, 9}, false);
      console->print(std::string(45, 'e'));  // the row's last 45 columns exactly
      console->print("f");                   // so this one starts on the next row
      console->printTemplate("##,###", {1234}, false);
    }
    expectTheSame();
  }
}

// With a display that shows nothing, the record loop's two prints leave the model alone, but
// still end the run on a terminating signal, as every print does: in the batch form they are
// the record loop's look at the signals.
TEST(UnwatchedConsole, TheRecordPrintsLeaveTheModelAndStillActOnASignal) {
  UnattendedDisplay display;
  UnattendedKeyboard keyboard;
  Console console(display, keyboard);
  // Ordinary prints still write to the model here, which gives the record prints something to
  // leave alone: "kept" ends at column 4, so the cursor must stay at row 3, column 5.
  console.moveTo(3, 1);
  console.print("kept");
  std::vector<std::string_view> values{"one", "two"};
  console.printTemplate("Record number: #######, of #######,", {2, 9}, true);
  console.printLinesOverBlanks(4, 79, values);
  EXPECT_EQ(trimmedRow(console.screen(), 3), "kept");
  EXPECT_EQ(trimmedRow(console.screen(), 4), "");
  EXPECT_EQ(console.screen().row(), 3);
  EXPECT_EQ(console.screen().column(), 5);

  // Each of the two prints gets its own pass, so that neither can rely on the other to notice the
  // signal.
  for (bool printValues : {true, false}) {
    terminationSignal = SIGTERM;
    try {
      if (printValues) {
        console.printLinesOverBlanks(4, 79, values);
      } else {
        console.printTemplate("Record number: #######, of #######,", {3, 9}, true);
      }
      ADD_FAILURE() << (printValues ? "the values" : "the template") << " did not see the signal";
    } catch (const SignalExit& exit) {
      EXPECT_EQ(exit.signalNumber, SIGTERM);
    }
    // The variable is global, so a value left in it would make the next print in this process end
    // with SignalExit.
    terminationSignal = 0;
  }
}

}  // namespace
}  // namespace sylk2tav
