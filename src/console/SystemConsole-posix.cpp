/*
 * Builds the terminal keyboard and display for POSIX, and tells from the descriptor and TERM
 * whether escape sequences can be used.
 */
#include "console/SystemConsole.h"

#include <cstdlib>
#include <cstring>

#include "console/TerminalDisplay.h"
#include "console/TerminalKeyboard.h"
#include "base/StandardStreams.h"

namespace sylk2tav {

bool takesTerminalSequences(int fd) {
  const char* term = std::getenv("TERM");
  // The null test must come before term is read; TERM unset, empty or "dumb" gives false even on a
  // terminal.
  return isTerminal(fd) && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

std::unique_ptr<Keyboard> openTerminalKeyboard(int fd, bool utf8) {
  return std::make_unique<TerminalKeyboard>(fd, utf8);
}

std::unique_ptr<Display> openTerminalDisplay(int fd, bool utf8) {
  return std::make_unique<TerminalDisplay>(fd, utf8);
}

TerminalSequences::TerminalSequences(int fd) : fd_(fd) {}
TerminalSequences::~TerminalSequences() = default;

}  // namespace sylk2tav
