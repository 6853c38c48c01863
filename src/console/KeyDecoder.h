// Turns the bytes that a terminal sends into keys: xterm and VT sequences in their CSI and
// SS3 forms, UTF-8 characters as their code page 437 bytes, and a lone ESC as the Esc key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/Key.h"

namespace sylk2tav {

struct DecodedKey {
  Key key;
  std::size_t consumed = 0;  // 0: the bytes so far may begin a longer sequence; wait for more
};

// Decodes the key at the start of `bytes`. With `complete`, no further byte is coming soon
// (the wait for one timed out), so a sequence cut short is decided as it stands.
DecodedKey decodeKey(const std::uint8_t* bytes, std::size_t length, bool complete, bool utf8);

}  // namespace sylk2tav
