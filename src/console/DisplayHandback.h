// What the terminal display keeps for the handback of the terminal (TerminalHandback.h):
// where it leaves the cursor, whether the terminal is this process's to draw on, and the
// hold on the stops that drawing in the background would bring. On Windows, where nothing
// stops a process from outside and a console is its own, these do nothing.
#pragma once

#include <cstdint>

namespace sylk2tav {

// The display's terminal: colours reset, the default cursor shown, on `row` (the row after
// the program's last text). A row below the terminal's last scrolls one line.
void keepDisplay(int fd);
void setDisplayLeavingRow(int row, int terminalRows);
void dropDisplay();

// True when this process may use the terminal: it is in the foreground process group.
bool ownsTerminal(int fd);

// Holds SIGTTOU off while it lives, so that a terminal that changed hands after the program
// looked takes the last modes and bytes without stopping the process on its way out.
class OutputStopsHeld {
 public:
  OutputStopsHeld();
  ~OutputStopsHeld();
  OutputStopsHeld(const OutputStopsHeld&) = delete;
  OutputStopsHeld& operator=(const OutputStopsHeld&) = delete;

 private:
  // The signal mask to put back: a sigset_t, which the POSIX file checks fits here.
  alignas(8) unsigned char previous_[128];
};

// Returns once this process is in the terminal's foreground. Started in the background, it
// stops, as any process that would change a terminal it does not own, until the shell brings
// it to the foreground (fg); a terminating signal meanwhile ends the wait with SignalExit,
// and a terminal it can never own (an orphaned process group) is a Failure.
void waitForForeground(int fd);

}  // namespace sylk2tav
