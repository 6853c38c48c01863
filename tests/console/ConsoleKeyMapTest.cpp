/*
 * Checks how one Windows console key event, given as a virtual key, a UTF-16 character and a
 * control-key state, becomes a Key. A single table holds the events with their expected keys, and
 * one loop passes them to consoleKey(). The expected keys use CP437 codes for characters and
 * KeyKind values for the rest.
 */
#include "console/ConsoleKeyMap.h"

#include <gtest/gtest.h>

namespace sylk2tav {
namespace {

using State = ConsoleControlState;
// Stands for Ctrl in most rows; a few use the right Ctrl to show that it counts as well.
constexpr std::uint32_t kCtrl = State::kLeftCtrl;

struct KeyCase {
  // Printed when a row fails, since the loop runs them all in one test.
  const char* what;
  std::uint16_t virtualKey;
  char16_t character;
  std::uint32_t state;
  // Empty when the event is no key press of its own, such as Shift alone. That differs from
  // Unknown and Unmappable, which are keys that reach the caller.
  std::optional<Key> expected;
};

// The keys of line entry arrive as the terminal's sequences decode them.
TEST(ConsoleKeyMap, GivesTheKeysThatTheTerminalGives) {
  // AltGr arrives as right Alt with left Ctrl, so that pair with a character must give the
  // character, not Modified. Ctrl-Home shows the reverse: it carries the character 1Eh, yet its
  // virtual key decides. A character beyond 16 bits comes as two events; the first half gives
  // Unmappable and the second nothing, so one typed character makes one key.
  const KeyCase cases[] = {
      {"letter", 0x41, u'a', 0, Key::character('a')},
      {"Enter", 0x0D, u'\r', 0, Key::character(13)},
      {"Esc", 0x1B, 0x1B, 0, Key::character(27)},
      {"Backspace", 0x08, 0x08, 0, Key::character(8)},
      {"Ctrl-Backspace", 0x08, 0x7F, kCtrl, Key::character(8)},
      {"Tab", 0x09, u'\t', 0, Key::character(9)},
      {"Ctrl-C, raw", 0x43, 0x03, kCtrl, Key::character(3)},
      {"Ctrl-T", 0x54, 0x14, kCtrl, Key::character(0x14)},
      {"Ctrl-\\", 0xDC, 0x1C, kCtrl, Key::special(KeyKind::CtrlBreak)},
      {"Ctrl-Break", 0x03, 0, kCtrl, Key::special(KeyKind::CtrlBreak)},
      {"e acute", 0x45, u'\u00e9', 0, Key::character(0x82)},
      {"pound", 0x33, u'\u00a3', State::kShift, Key::character(0x9C)},
      {"euro, not in CP437", 0x45, u'\u20ac', State::kRightAlt | State::kLeftCtrl,
       Key::special(KeyKind::Unmappable)},
      {"AltGr character", 0x51, u'@', State::kRightAlt | State::kLeftCtrl, Key::character('@')},
      {"Alt with a letter", 0x41, u'a', State::kLeftAlt, Key::special(KeyKind::Modified)},
      {"Left", 0x25, 0, 0, Key::special(KeyKind::Left)},
      {"Right", 0x27, 0, 0, Key::special(KeyKind::Right)},
      {"Up", 0x26, 0, 0, Key::special(KeyKind::Up)},
      {"Down", 0x28, 0, 0, Key::special(KeyKind::Down)},
      {"Home", 0x24, 0, 0, Key::special(KeyKind::Home)},
      {"End", 0x23, 0, 0, Key::special(KeyKind::End)},
      {"Ins", 0x2D, 0, 0, Key::special(KeyKind::Insert)},
      {"Del", 0x2E, 0, 0, Key::special(KeyKind::Delete)},
      {"PgUp", 0x21, 0, 0, Key::special(KeyKind::PageUp)},
      {"PgDn", 0x22, 0, 0, Key::special(KeyKind::PageDown)},
      {"F1", 0x70, 0, 0, Key::special(KeyKind::Function, 1)},
      {"F12", 0x7B, 0, 0, Key::special(KeyKind::Function, 12)},
      {"Ctrl-Left", 0x25, 0, kCtrl, Key::special(KeyKind::CtrlLeft)},
      {"Ctrl-Right", 0x27, 0, State::kRightCtrl, Key::special(KeyKind::CtrlRight)},
      {"Ctrl-End", 0x23, 0, kCtrl, Key::special(KeyKind::CtrlEnd)},
      {"Ctrl-Home, which the console gives a character", 0x24, 0x1E, kCtrl,
       Key::special(KeyKind::Modified)},
      {"Shift-Left", 0x25, 0, State::kShift, Key::special(KeyKind::Modified)},
      {"Ctrl-Shift-Right", 0x27, 0, kCtrl | State::kShift, Key::special(KeyKind::Modified)},
      {"Alt-End", 0x23, 0, State::kLeftAlt, Key::special(KeyKind::Modified)},
      {"F13", 0x7C, 0, 0, Key::special(KeyKind::Unknown)},
      {"Shift alone", 0x10, 0, State::kShift, std::nullopt},
      {"right Ctrl alone", 0xA3, 0, State::kRightCtrl, std::nullopt},
      {"Caps Lock", 0x14, 0, 0, std::nullopt},
      {"first half of a character beyond 16 bits", 0, 0xD83D, 0, Key::special(KeyKind::Unmappable)},
      {"its second half", 0, 0xDE00, 0, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(consoleKey(c.virtualKey, c.character, c.state), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace sylk2tav
