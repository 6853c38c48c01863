// One key as the console sees it: an ordinary key with its character code, or one of the
// keys that have no character.
#pragma once

#include <cstdint>

namespace sylk2tav {

enum class KeyKind : std::uint8_t {
  Character,  // `code` holds the byte: letters, Enter 13, Backspace 8, Tab 9, Esc 27, Ctrl-C 3
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  Function,    // `code` holds the number, 1 to 12
  CtrlBreak,
  Unknown,     // a sequence that names no key we know
  Modified,    // a known key with Shift, Alt or Ctrl in a combination line entry does not use
  Unmappable,  // a typed character that code page 437 lacks
};

struct Key {
  KeyKind kind = KeyKind::Character;
  std::uint8_t code = 0;

  static constexpr Key character(std::uint8_t byte) { return Key{KeyKind::Character, byte}; }
  static constexpr Key special(KeyKind kind, std::uint8_t code = 0) { return Key{kind, code}; }
  bool operator==(const Key&) const = default;
};

}  // namespace sylk2tav
