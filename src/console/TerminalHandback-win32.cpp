// Nothing stops a process from outside on Windows, so the display has nothing to hand back
// while the program runs; its destructor restores the console on every way out.
#include "console/TerminalHandback.h"

namespace sylk2tav {

void keepDisplay(int) {}
void setDisplayLeavingRow(int, int) {}
void dropDisplay() {}

bool ownsTerminal(int) { return true; }

}  // namespace sylk2tav
