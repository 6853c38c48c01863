// Hands the terminal back when the process is stopped from outside (SIGTSTP). That happens
// inside the signal handler, since the process stops before any loop could act, so the
// terminal backends keep here, in a form a handler may read, what the handback needs: the
// keyboard's saved modes, and where the display leaves the cursor.
#pragma once

#include <signal.h>
#include <termios.h>

namespace sylk2tav {

// The modes to put back on the keyboard's terminal; kept until dropped.
void keepKeyboardModes(int fd, const termios& saved);
void dropKeyboardModes();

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
  sigset_t previous_;
};

// Puts `modes` back on the terminal `fd` (`action` as for tcsetattr) when this process is in
// its foreground, and leaves a terminal that is another's alone. Never stops the process;
// safe inside a signal handler.
void restoreModes(int fd, const termios& modes, int action);

// Returns once this process is in the terminal's foreground. Started in the background, it
// stops, as any process that would change a terminal it does not own, until the shell brings
// it to the foreground (fg); a terminating signal meanwhile ends the wait with SignalExit,
// and a terminal it can never own (an orphaned process group) is a Failure.
void waitForForeground(int fd);

}  // namespace sylk2tav
