// Turns a key event of the Windows console (its virtual-key code, the character it typed
// and the state of Shift, Ctrl and Alt) into the key the console sees: the same keys that
// the terminal's sequences decode to. Plain data in, so the table is tested on any system.
#pragma once

#include <cstdint>
#include <optional>

#include "console/Key.h"

namespace sylk2tav {

// The bits of a console key event's control-key state that the mapping reads.
struct ConsoleControlState {
  static constexpr std::uint32_t kRightAlt = 0x0001, kLeftAlt = 0x0002, kRightCtrl = 0x0004,
                                 kLeftCtrl = 0x0008, kShift = 0x0010;
};

// Nullopt for a key that is no key of its own (Shift, Ctrl, Alt, the lock keys pressed alone).
// `character` is the UTF-16 unit the event carries (0 for none).
std::optional<Key> consoleKey(std::uint16_t virtualKey, char16_t character,
                              std::uint32_t controlState);

}  // namespace sylk2tav
