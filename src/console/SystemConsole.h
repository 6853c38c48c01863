// The keyboard and the display of this system's console when the program talks to a person:
// a POSIX terminal (raw mode, escape sequences), or the Windows console, put in the mode
// where it takes the same sequences and read as key events. Each restores what it changed
// on every way out. SystemConsole-posix.cpp and SystemConsole-win32.cpp choose.
#pragma once

#include <memory>

#include "console/Display.h"
#include "console/Keyboard.h"

namespace sylk2tav {

// True when `fd` is a terminal that the display's escape sequences can draw on.
bool takesTerminalSequences(int fd);

// `utf8`: the host's texts are UTF-8, so that the CP437 glyphs can be drawn and typed.
std::unique_ptr<Keyboard> openTerminalKeyboard(int fd, bool utf8);
std::unique_ptr<Display> openTerminalDisplay(int fd, bool utf8);

}  // namespace sylk2tav
