#include "console/KeyDecoder.h"

#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

DecodedKey done(Key key, std::size_t consumed) { return DecodedKey{key, consumed}; }

Key letterKey(std::uint8_t letter, int modifier) {
  bool ctrl = modifier == 5;
  switch (letter) {
    case 'A': return Key::special(KeyKind::Up);
    case 'B': return Key::special(KeyKind::Down);
    case 'C': return Key::special(ctrl ? KeyKind::CtrlRight : KeyKind::Right);
    case 'D': return Key::special(ctrl ? KeyKind::CtrlLeft : KeyKind::Left);
    case 'H': return Key::special(KeyKind::Home);
    case 'F': return Key::special(ctrl ? KeyKind::CtrlEnd : KeyKind::End);
    case 'P': return Key::special(KeyKind::Function, 1);
    case 'Q': return Key::special(KeyKind::Function, 2);
    case 'R': return Key::special(KeyKind::Function, 3);
    case 'S': return Key::special(KeyKind::Function, 4);
    case 'c': return Key::special(KeyKind::CtrlRight);  // rxvt
    case 'd': return Key::special(KeyKind::CtrlLeft);   // rxvt
    default: return Key::special(KeyKind::Unknown);
  }
}

Key tildeKey(int number, int modifier) {
  bool ctrl = modifier == 5;
  switch (number) {
    case 1: case 7: return Key::special(KeyKind::Home);
    case 2: return Key::special(KeyKind::Insert);
    case 3: return Key::special(KeyKind::Delete);
    case 4: case 8: return Key::special(ctrl ? KeyKind::CtrlEnd : KeyKind::End);
    case 5: return Key::special(KeyKind::PageUp);
    case 6: return Key::special(KeyKind::PageDown);
    case 11: case 12: case 13: case 14: case 15:
      return Key::special(KeyKind::Function, static_cast<std::uint8_t>(number - 10));
    case 17: case 18: case 19: case 20: case 21:
      return Key::special(KeyKind::Function, static_cast<std::uint8_t>(number - 11));
    case 23: case 24:
      return Key::special(KeyKind::Function, static_cast<std::uint8_t>(number - 12));
    default: return Key::special(KeyKind::Unknown);
  }
}

// ESC [ params final: parameters are digits and ";", the final byte is 40h to 7Eh.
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
    } else if (byte >= 0x40 && byte <= 0x7E) {
      if (at == 3 && bytes[2] == '[') {
        if (byte >= 'A' && byte <= 'E') {
          return done(Key::special(KeyKind::Function, static_cast<std::uint8_t>(byte - 'A' + 1)),
                      at + 1);
        }
        return done(Key::special(KeyKind::Unknown), at + 1);
      }
      int modifier = count >= 2 ? numbers[1] : 0;
      if (byte == '~') return done(tildeKey(numbers[0], modifier), at + 1);
      return done(letterKey(byte, modifier), at + 1);
    } else if (byte < 0x20 || byte > 0x7E) {
      return done(Key::special(KeyKind::Unknown), at);  // not a sequence after all
    }
  }
  if (complete) return done(Key::special(KeyKind::Unknown), length);
  return DecodedKey{};
}

DecodedKey decodeEscape(const std::uint8_t* bytes, std::size_t length, bool complete) {
  if (length == 1) {
    return complete ? done(Key::character(kEsc), 1) : DecodedKey{};
  }
  if (bytes[1] == '[') return decodeCsi(bytes, length, complete);
  if (bytes[1] == 'O') {
    // SS3, with an optional modifier digit before the final letter (ESC O 5 D).
    std::size_t at = 2;
    int modifier = 0;
    if (at < length && bytes[at] >= '0' && bytes[at] <= '9') modifier = bytes[at++] - '0';
    if (at < length) return done(letterKey(bytes[at], modifier), at + 1);
    return complete ? done(Key::special(KeyKind::Unknown), length) : DecodedKey{};
  }
  return done(Key::character(kEsc), 1);  // ESC before an ordinary key: Esc, then that key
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
  if (byte == kEsc) return decodeEscape(bytes, length, complete);
  if (byte == 0x7F || byte == 0x08) return done(Key::character(0x08), 1);
  if (byte == 0x1C) return done(Key::special(KeyKind::CtrlBreak), 1);
  if (byte < 0x80) return done(Key::character(byte), 1);
  if (!utf8) return done(Key::special(KeyKind::Unmappable), 1);
  return decodeUtf8(bytes, length, complete);
}

}  // namespace sylk2tav
