#include "console/ConsoleKeyMap.h"

#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

// The virtual-key codes of the keys that have no character.
constexpr std::uint16_t kCancel = 0x03;  // Ctrl-Break
constexpr std::uint16_t kShiftKey = 0x10, kControlKey = 0x11, kAltKey = 0x12, kPause = 0x13,
                        kCapsLock = 0x14;
constexpr std::uint16_t kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24,
                        kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
                        kDelete = 0x2E;
constexpr std::uint16_t kLeftWindows = 0x5B, kRightWindows = 0x5C, kApplications = 0x5D;
constexpr std::uint16_t kF1 = 0x70, kF12 = 0x7B;
constexpr std::uint16_t kNumLock = 0x90, kScrollLock = 0x91;
constexpr std::uint16_t kFirstSideModifier = 0xA0, kLastSideModifier = 0xA5;  // left/right Shift, Ctrl, Alt

constexpr std::uint32_t kAnyCtrl = ConsoleControlState::kLeftCtrl | ConsoleControlState::kRightCtrl;
constexpr std::uint32_t kAnyAlt = ConsoleControlState::kLeftAlt | ConsoleControlState::kRightAlt;

bool isModifierAlone(std::uint16_t key) {
  return key == kShiftKey || key == kControlKey || key == kAltKey || key == kCapsLock ||
         key == kNumLock || key == kScrollLock || key == kLeftWindows || key == kRightWindows ||
         key == kApplications || key == kPause ||
         (key >= kFirstSideModifier && key <= kLastSideModifier);
}

std::optional<KeyKind> keyWithoutCharacter(std::uint16_t key) {
  switch (key) {
    case kUp: return KeyKind::Up;
    case kDown: return KeyKind::Down;
    case kLeft: return KeyKind::Left;
    case kRight: return KeyKind::Right;
    case kHome: return KeyKind::Home;
    case kEnd: return KeyKind::End;
    case kInsert: return KeyKind::Insert;
    case kDelete: return KeyKind::Delete;
    case kPageUp: return KeyKind::PageUp;
    case kPageDown: return KeyKind::PageDown;
    default: return std::nullopt;
  }
}

// As on a terminal: Ctrl-Left, Ctrl-Right and Ctrl-End have keys of their own; any other
// combination with Shift, Ctrl or Alt is a key that line entry does not know.
Key withModifiers(KeyKind kind, std::uint32_t state) {
  bool ctrl = (state & kAnyCtrl) != 0;
  bool others = (state & (kAnyAlt | ConsoleControlState::kShift)) != 0;
  if (!ctrl && !others) return Key::special(kind);
  if (ctrl && !others) {
    if (kind == KeyKind::Left) return Key::special(KeyKind::CtrlLeft);
    if (kind == KeyKind::Right) return Key::special(KeyKind::CtrlRight);
    if (kind == KeyKind::End) return Key::special(KeyKind::CtrlEnd);
  }
  return Key::special(KeyKind::Modified);
}

}  // namespace

std::optional<Key> consoleKey(std::uint16_t virtualKey, char16_t character,
                              std::uint32_t controlState) {
  if (virtualKey == kCancel) return Key::special(KeyKind::CtrlBreak);
  // The keys without a character come first: the console gives some of them one (Ctrl-Home).
  if (std::optional<KeyKind> kind = keyWithoutCharacter(virtualKey)) {
    return withModifiers(*kind, controlState);
  }
  if (virtualKey >= kF1 && virtualKey <= kF12) {
    return Key::special(KeyKind::Function, static_cast<std::uint8_t>(virtualKey - kF1 + 1));
  }
  if (character == 0) {
    if (isModifierAlone(virtualKey)) return std::nullopt;
    return Key::special(KeyKind::Unknown);
  }
  // Alt with a character is what the terminal sends as ESC and the character; AltGr (right
  // Alt with left Ctrl) types characters of its own.
  bool altGr = (controlState & ConsoleControlState::kRightAlt) != 0 &&
               (controlState & ConsoleControlState::kLeftCtrl) != 0;
  if ((controlState & kAnyAlt) != 0 && !altGr) return Key::special(KeyKind::Modified);
  if (character == 0x7F || character == 0x08) return Key::character(0x08);
  if (character == 0x1C) return Key::special(KeyKind::CtrlBreak);  // Ctrl-\, as on a terminal
  if (character < 0x80) return Key::character(static_cast<std::uint8_t>(character));
  // A character beyond the 16 bits comes as two halves: one beep for both.
  if (character >= 0xDC00 && character <= 0xDFFF) return std::nullopt;
  if (character >= 0xD800 && character <= 0xDBFF) return Key::special(KeyKind::Unmappable);
  std::optional<std::uint8_t> byte = cp437FromUnicode(character);
  if (!byte || *byte < 0x80) return Key::special(KeyKind::Unmappable);
  return Key::character(*byte);
}

}  // namespace sylk2tav
