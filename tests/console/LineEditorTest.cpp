/*
 * Feeds keys to a line editor and checks the line, cursor, insert mode and outcome that result.
 * One table writes its keys as short scripts, which become Key values applied in turn to a fresh
 * editor. A second table sends raw escape sequences through decodeKey first, so the decoder and
 * the editor are checked together. The last tests cover the length limit and the keys that accept,
 * break or toggle instead of editing.
 */
#include "console/LineEditor.h"

#include "console/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylk2tav {
namespace {

// A script of keys: plain characters, and named keys written as {Name}.
std::vector<Key> script(const std::string& text) {
  // Control keys are entered as characters by their code: {CtrlU} is 15h because U is the 21st
  // letter. Keys that have no character code use a KeyKind instead.
  static const std::vector<std::pair<std::string, Key>> names = {
      {"Home", Key::special(KeyKind::Home)},       {"End", Key::special(KeyKind::End)},
      {"Left", Key::special(KeyKind::Left)},       {"Right", Key::special(KeyKind::Right)},
      {"Up", Key::special(KeyKind::Up)},           {"Down", Key::special(KeyKind::Down)},
      {"Ins", Key::special(KeyKind::Insert)},      {"Del", Key::special(KeyKind::Delete)},
      {"CtrlLeft", Key::special(KeyKind::CtrlLeft)},
      {"CtrlRight", Key::special(KeyKind::CtrlRight)},
      {"CtrlEnd", Key::special(KeyKind::CtrlEnd)}, {"F1", Key::special(KeyKind::Function, 1)},
      {"BS", Key::character(8)},                   {"Tab", Key::character(9)},
      {"Esc", Key::character(27)},                 {"CtrlU", Key::character(0x15)},
      {"CtrlE", Key::character(0x05)},             {"CtrlR", Key::character(0x12)},
      {"LF", Key::character(10)},                  {"CtrlA", Key::character(1)},
  };
  std::vector<Key> keys;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A brace always opens a name, so a script can't type '{' itself, and each one needs its '}'.
    // For "{Home}" at 0, close is 5 and the name is the 4 characters from 1. A name must be in the
    // table to yield a key.
    if (text[at] == '{') {
      std::size_t close = text.find('}', at);
      std::string name = text.substr(at + 1, close - at - 1);
      for (const auto& [known, key] : names) {
        if (known == name) keys.push_back(key);
      }
      at = close;
    } else {
      // Going through an unsigned byte keeps E1h as 225; where char is signed it would otherwise
      // be negative.
      keys.push_back(Key::character(static_cast<std::uint8_t>(text[at])));
    }
  }
  return keys;
}

struct EditCase {
  const char* name;
  std::string keys;
  std::string text;
  std::size_t cursor;
  bool insert;
  // Defaults to 0, so a case that names no count also asserts that none of its keys was refused.
  int refused = 0;
};

// Test listings name a case by its name rather than by its bytes.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, LeavesTheExpectedLine) {
  const EditCase& c = GetParam();
  LineEditor editor;
  int refused = 0;
  for (Key key : script(c.keys)) {
    if (editor.apply(key) == LineEditor::Outcome::Refused) ++refused;
  }
  EXPECT_EQ(editor.text(), c.text);
  EXPECT_EQ(editor.cursor(), c.cursor);
  EXPECT_EQ(editor.insertMode(), c.insert);
  EXPECT_EQ(refused, c.refused);
}

// In "abc{Left}{CtrlR}X{CtrlR}Y" the cursor goes back to 2, X is inserted before c, and Y then
// overwrites c, which gives "abXY" with the cursor at 4. In "ab{Tab}c" the tab fills columns 2 to
// 7 with six blanks, so c lands at 8 and the cursor ends at 9. Moving the cursor ends insert mode,
// as does erasing the line with {CtrlU}, while {BS} keeps it.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(
        EditCase{"typing", "abc", "abc", 3, false},
        EditCase{"overwriteReplaces", "abc{Home}X", "Xbc", 1, false},
        EditCase{"insertInserts", "abc{Home}{Ins}XY", "XYabc", 2, true},
        EditCase{"ctrlRTogglesInsert", "abc{Left}{CtrlR}X{CtrlR}Y", "abXY", 4, false},
        EditCase{"movementEndsInsert", "abc{Ins}{Left}X", "abX", 3, false},
        EditCase{"backspace", "abc{BS}", "ab", 2, false},
        EditCase{"backspaceKeepsInsert", "abc{Ins}{BS}X", "abX", 3, true},
        EditCase{"backspaceAtStartDeletesUnderCursor", "abc{Home}{BS}", "bc", 0, false},
        EditCase{"delete", "abc{Home}{Del}", "bc", 0, false},
        EditCase{"deleteAtEndDoesNothing", "abc{Del}", "abc", 3, false},
        EditCase{"escErases", "abc{Esc}x", "x", 1, false},
        EditCase{"ctrlUErases", "abc{Ins}{CtrlU}", "", 0, false},
        EditCase{"ctrlEErasesToEnd", "abcdef{Home}{Right}{Right}{CtrlE}", "ab", 2, false},
        EditCase{"ctrlEndErasesToEnd", "abcdef{Left}{Left}{CtrlEnd}", "abcd", 4, false},
        EditCase{"homeAndEnd", "abc{Home}{End}d", "abcd", 4, false},
        EditCase{"rightAtEndAppendsABlank", "ab{Right}{Right}c", "ab  c", 5, false},
        EditCase{"leftAtStartStays", "{Left}a", "a", 1, false},
        EditCase{"wordLeft", "one two, three{CtrlLeft}{CtrlLeft}X", "one Xwo, three", 5, false},
        EditCase{"wordRight", "one two three{Home}{CtrlRight}X", "one Xwo three", 5, false},
        // Code page 437's ß (E1h, Latin-1's á) parts words, whatever the locale.
        EditCase{"wordsOfAsciiAlone", "x\xe1y bar{CtrlLeft}{CtrlLeft}Z", "x\xe1Z bar", 3, false},
        EditCase{"tabToNextMultipleOfEight", "ab{Tab}c", "ab      c", 9, false},
        EditCase{"tabInsertsInOverwriteMode", "abc{Home}{Tab}", "        abc", 8, false},
        EditCase{"lineFeedIgnored", "a{LF}b", "ab", 2, false},
        EditCase{"functionKeysInsertNothing", "a{F1}b", "ab", 2, false},
        EditCase{"upDownAndControlsBeep", "a{Up}{Down}{CtrlA}b", "ab", 2, false, 3},
        EditCase{"commasAndQuotesKept", "a, \"b\"", "a, \"b\"", 6, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct ModifiedCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const ModifiedCase& c, std::ostream* out) { *out << c.name; }

class ModifiedKey : public ::testing::TestWithParam<ModifiedCase> {};

// Shift, Alt and Ctrl with keys that line entry knows only plain (or only with Ctrl) beep,
// and leave the entry, its cursor and its mode as they were.
TEST_P(ModifiedKey, BeepsAndChangesNothing) {
  const std::string& bytes = GetParam().bytes;
  for (bool insert : {false, true}) {
    LineEditor editor;
    // Both scripts leave the cursor at 3, two back from the end of five characters. {Ins} has to
    // come last, since a cursor movement would switch insert mode off again.
    for (Key key : script(insert ? "ab cd{Left}{Left}{Ins}" : "ab cd{Left}{Left}")) {
      editor.apply(key);
    }
    DecodedKey decoded =
        decodeKey(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true, true);
    // The whole sequence must decode as one key; leftover bytes would reach an editor as further
    // keys, and the checks below would miss them.
    ASSERT_EQ(decoded.consumed, bytes.size());
    EXPECT_EQ(editor.apply(decoded.key), LineEditor::Outcome::Refused);
    EXPECT_EQ(editor.text(), "ab cd");
    EXPECT_EQ(editor.cursor(), 3u);
    EXPECT_EQ(editor.insertMode(), insert);
  }
}

// In the numbered forms the modifier is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so 5 is
// Ctrl, 6 is Ctrl+Shift and 7 is Ctrl+Alt. The rxvt forms carry no such number: a final '$' or a
// lower-case letter marks Shift.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ModifiedKey,
    ::testing::Values(ModifiedCase{"ctrlHome", "\x1b[1;5H"}, ModifiedCase{"ctrlDel", "\x1b[3;5~"},
                      ModifiedCase{"ctrlIns", "\x1b[2;5~"}, ModifiedCase{"shiftLeft", "\x1b[1;2D"},
                      ModifiedCase{"altRight", "\x1b[1;3C"},
                      ModifiedCase{"ctrlShiftLeft", "\x1b[1;6D"},
                      ModifiedCase{"ctrlShiftEnd", "\x1b[1;6F"},
                      ModifiedCase{"ctrlAltEnd", "\x1b[1;7F"},
                      ModifiedCase{"ctrlPageUp", "\x1b[5;5~"},
                      ModifiedCase{"shiftLeftSs3", "\x1bO2D"},
                      ModifiedCase{"altRightSs3", "\x1bO3C"},
                      ModifiedCase{"shiftInsRxvt", "\x1b[2$"},
                      ModifiedCase{"shiftLeftRxvt", "\x1b[d"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(LineEditor, HoldsAtMost255Characters) {
  LineEditor editor;
  for (int i = 0; i < 255; ++i) ASSERT_EQ(editor.apply(Key::character('x')), LineEditor::Outcome::Editing);
  EXPECT_EQ(editor.apply(Key::character('y')), LineEditor::Outcome::Refused);
  // Right at the end of the line appends a blank and Tab inserts blanks, so on a full line both
  // need a 256th character and are refused like a typed one.
  EXPECT_EQ(editor.apply(Key::special(KeyKind::Right)), LineEditor::Outcome::Refused);
  EXPECT_EQ(editor.apply(Key::character(9)), LineEditor::Outcome::Refused);
  editor.apply(Key::special(KeyKind::Home));
  EXPECT_EQ(editor.apply(Key::character('y')), LineEditor::Outcome::Editing);  // overwrite fits
  EXPECT_EQ(editor.text().size(), 255u);
  EXPECT_EQ(editor.text()[0], 'y');
}

TEST(LineEditor, EnterAcceptsAndBreakKeysBreak) {
  // One editor takes all four keys, so it must still answer after Accepted and Break. The codes
  // are control characters: 13 is Enter, 3 is Ctrl+C and 14h is Ctrl+T.
  LineEditor editor;
  EXPECT_EQ(editor.apply(Key::character(13)), LineEditor::Outcome::Accepted);
  EXPECT_EQ(editor.apply(Key::character(3)), LineEditor::Outcome::Break);
  EXPECT_EQ(editor.apply(Key::special(KeyKind::CtrlBreak)), LineEditor::Outcome::Break);
  EXPECT_EQ(editor.apply(Key::character(0x14)), LineEditor::Outcome::ToggleLabels);
}

}  // namespace
}  // namespace sylk2tav
