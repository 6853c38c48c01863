// Hands the terminal back when the process is stopped from outside (SIGTSTP). That happens
// inside the signal handler, since the process stops before any loop could act, so the
// terminal backends keep here, in a form a handler may read, what the handback needs: the
// keyboard's saved modes, and where the display leaves the cursor.
#pragma once

struct termios;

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

}  // namespace sylk2tav
