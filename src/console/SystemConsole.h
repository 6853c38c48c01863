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

// For its lifetime, the terminal at `fd` takes escape sequences, for a line drawn there with
// them (the progress line on standard error): a terminal does already; the Windows console
// is put in that mode, and back at the end.
class TerminalSequences {
 public:
  explicit TerminalSequences(int fd);
  ~TerminalSequences();
  TerminalSequences(const TerminalSequences&) = delete;
  TerminalSequences& operator=(const TerminalSequences&) = delete;

 private:
  // What the Windows console's mode was; nothing is kept on POSIX.
  [[maybe_unused]] int fd_;
  [[maybe_unused]] unsigned long savedMode_ = 0;
  [[maybe_unused]] bool changed_ = false;
};

}  // namespace sylk2tav
