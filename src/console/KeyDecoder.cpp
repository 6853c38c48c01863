#include "console/KeyDecoder.h"

#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kDel = 0x7F;  // Backspace on most terminals

DecodedKey done(Key key, std::size_t consumed) { return DecodedKey{key, consumed}; }

// The xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl); 0 when there is none.
constexpr int kNoModifier = 1, kShift = 2, kCtrl = 5, kCtrlShift = 6;

// A key of line entry with its modifier: Ctrl-Left, Ctrl-Right and Ctrl-End have keys of
// their own; every other combination is a key that line entry does not know.
Key modified(KeyKind kind, int modifier) {
  if (modifier == 0 || modifier == kNoModifier) return Key::special(kind);
  if (modifier == kCtrl) {
    if (kind == KeyKind::Left) return Key::special(KeyKind::CtrlLeft);
    if (kind == KeyKind::Right) return Key::special(KeyKind::CtrlRight);
    if (kind == KeyKind::End) return Key::special(KeyKind::CtrlEnd);
  }
  return Key::special(KeyKind::Modified);
}

// The final letter of a CSI or SS3 sequence. Function keys keep their number whatever the
// modifier, since line entry gives them no meaning either way.
Key letterKey(std::uint8_t letter, int modifier, bool ss3) {
  switch (letter) {
    case 'A': return modified(KeyKind::Up, modifier);
    case 'B': return modified(KeyKind::Down, modifier);
    case 'C': return modified(KeyKind::Right, modifier);
    case 'D': return modified(KeyKind::Left, modifier);
    case 'H': return modified(KeyKind::Home, modifier);
    case 'F': return modified(KeyKind::End, modifier);
    case 'P': return Key::special(KeyKind::Function, 1);
    case 'Q': return Key::special(KeyKind::Function, 2);
    case 'R': return Key::special(KeyKind::Function, 3);
    case 'S': return Key::special(KeyKind::Function, 4);
    // rxvt: ESC O a to d are Ctrl with Up, Down, Right, Left; ESC [ a to d are Shift with them
    case 'a': return modified(KeyKind::Up, ss3 ? kCtrl : kShift);
    case 'b': return modified(KeyKind::Down, ss3 ? kCtrl : kShift);
    case 'c': return modified(KeyKind::Right, ss3 ? kCtrl : kShift);
    case 'd': return modified(KeyKind::Left, ss3 ? kCtrl : kShift);
    default: return Key::special(KeyKind::Unknown);
  }
}

// ESC [ number final, where the final "~" takes its modifier as a parameter and rxvt's
// finals name it: "$" Shift, "^" Ctrl, "@" Ctrl and Shift.
Key tildeKey(int number, std::uint8_t final, int modifier) {
  if (final == '$') modifier = kShift;
  if (final == '^') modifier = kCtrl;
  if (final == '@') modifier = kCtrlShift;
  switch (number) {
    case 1: case 7: return modified(KeyKind::Home, modifier);
    case 2: return modified(KeyKind::Insert, modifier);
    case 3: return modified(KeyKind::Delete, modifier);
    case 4: case 8: return modified(KeyKind::End, modifier);
    case 5: return modified(KeyKind::PageUp, modifier);
    case 6: return modified(KeyKind::PageDown, modifier);
    case 11: case 12: case 13: case 14: case 15:
      return Key::special(KeyKind::Function, static_cast<std::uint8_t>(number - 10));
    case 17: case 18: case 19: case 20: case 21:
      return Key::special(KeyKind::Function, static_cast<std::uint8_t>(number - 11));
    case 23: case 24:
      return Key::special(KeyKind::Function, static_cast<std::uint8_t>(number - 12));
    default: return Key::special(KeyKind::Unknown);
  }
}

// ESC [ params final: parameters are digits and ";", the final byte is 40h to 7Eh (or "$").
DecodedKey decodeCsi(const std::uint8_t* bytes, std::size_t length, bool complete) {
  int numbers[2] = {0, 0};
  int count = 0;
  for (std::size_t at = 2; at < length; ++at) {
    std::uint8_t byte = bytes[at];
    if (byte >= '0' && byte <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && numbers[count - 1] < 1000) {
        numbers[count - 1] = numbers[count - 1] * 10 + (byte - '0');
      }
    } else if (byte == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (byte == '[' && at == 2) {
      continue;  // the Linux console's ESC [ [ A for F1
    } else if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') {  // rxvt ends Shift keys in "$"
      if (at == 3 && bytes[2] == '[') {
        if (byte >= 'A' && byte <= 'E') {
          return done(Key::special(KeyKind::Function, static_cast<std::uint8_t>(byte - 'A' + 1)),
                      at + 1);
        }
        return done(Key::special(KeyKind::Unknown), at + 1);
      }
      int modifier = count >= 2 ? numbers[1] : 0;
      bool tilde = byte == '~' || byte == '$' || byte == '^' || byte == '@';
      if (tilde && count >= 1) return done(tildeKey(numbers[0], byte, modifier), at + 1);
      return done(letterKey(byte, modifier, false), at + 1);
    } else if (byte < 0x20 || byte > 0x7E) {
      return done(Key::special(KeyKind::Unknown), at);  // not a sequence after all
    }
  }
  if (complete) return done(Key::special(KeyKind::Unknown), length);
  return DecodedKey{};
}

DecodedKey decodeUtf8(const std::uint8_t* bytes, std::size_t length, bool complete);

// ESC and a key within the wait for a lone ESC is how a terminal sends Alt with that key:
// a printable character or Backspace. Line entry gives Alt no meaning, so it is one key
// that changes nothing, rather than an Esc that erases the line and then the character.
DecodedKey decodeAlt(const std::uint8_t* bytes, std::size_t length, bool complete, bool utf8) {
  if (bytes[1] < 0x80 || !utf8) return done(Key::special(KeyKind::Modified), 2);
  DecodedKey character = decodeUtf8(bytes + 1, length - 1, complete);
  if (character.consumed == 0) return DecodedKey{};
  return done(Key::special(KeyKind::Modified), 1 + character.consumed);
}

DecodedKey decodeEscape(const std::uint8_t* bytes, std::size_t length, bool complete,
                        bool utf8) {
  if (length == 1) {
    return complete ? done(Key::character(kEsc), 1) : DecodedKey{};
  }
  if (bytes[1] == '[') return decodeCsi(bytes, length, complete);
  if (bytes[1] == 'O') {
    // SS3, with an optional modifier digit before the final letter (ESC O 5 D).
    std::size_t at = 2;
    int modifier = 0;
    if (at < length && bytes[at] >= '0' && bytes[at] <= '9') modifier = bytes[at++] - '0';
    if (at < length) return done(letterKey(bytes[at], modifier, true), at + 1);
    return complete ? done(Key::special(KeyKind::Unknown), length) : DecodedKey{};
  }
  if (bytes[1] >= 0x20) return decodeAlt(bytes, length, complete, utf8);
  return done(Key::character(kEsc), 1);  // ESC before a control key: Esc, then that key
}

DecodedKey decodeUtf8(const std::uint8_t* bytes, std::size_t length, bool complete) {
  std::uint8_t lead = bytes[0];
  std::size_t size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (size == 1 || lead >= 0xF8) return done(Key::special(KeyKind::Unmappable), 1);
  char32_t character = lead & (0x3F >> (size - 1));
  for (std::size_t at = 1; at < size; ++at) {
    if (at >= length) {
      return complete ? done(Key::special(KeyKind::Unmappable), length) : DecodedKey{};
    }
    if ((bytes[at] & 0xC0) != 0x80) return done(Key::special(KeyKind::Unmappable), at);
    character = (character << 6) | (bytes[at] & 0x3F);
  }
  auto byte = cp437FromUnicode(character);
  if (!byte || *byte < 0x80) return done(Key::special(KeyKind::Unmappable), size);
  return done(Key::character(*byte), size);
}

}  // namespace

DecodedKey decodeKey(const std::uint8_t* bytes, std::size_t length, bool complete, bool utf8) {
  if (length == 0) return DecodedKey{};
  std::uint8_t byte = bytes[0];
  if (byte == kEsc) return decodeEscape(bytes, length, complete, utf8);
  if (byte == kDel || byte == 0x08) return done(Key::character(0x08), 1);
  if (byte == 0x1C) return done(Key::special(KeyKind::CtrlBreak), 1);
  if (byte < 0x80) return done(Key::character(byte), 1);
  if (!utf8) return done(Key::special(KeyKind::Unmappable), 1);
  return decodeUtf8(bytes, length, complete);
}

}  // namespace sylk2tav
