// Hands the terminal back when the process is stopped from outside (SIGTSTP). That happens
// inside the signal handler, since the process stops before any loop could act, so the
// terminal backends keep here, in a form a handler may read, what the handback needs: the
// keyboard's saved modes, and where the display leaves the cursor (DisplayHandback.h).
#pragma once

#include <termios.h>

#include "console/DisplayHandback.h"

namespace sylk2tav {

// The modes to put back on the keyboard's terminal; kept until dropped.
void keepKeyboardModes(int fd, const termios& saved);
void dropKeyboardModes();

// Puts `modes` back on the terminal `fd` (`action` as for tcsetattr) when this process is in
// its foreground, and leaves a terminal that is another's alone. Never stops the process;
// safe inside a signal handler.
void restoreModes(int fd, const termios& modes, int action);

}  // namespace sylk2tav
