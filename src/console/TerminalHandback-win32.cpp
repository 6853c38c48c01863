// Nothing stops a process from outside on Windows and a console is its own, so the display
// has nothing to hand back while the program runs; its destructor restores the console on
// every way out.
#include "console/DisplayHandback.h"

namespace sylk2tav {

void keepDisplay(int) {}
void setDisplayLeavingRow(int, int) {}
void dropDisplay() {}

bool ownsTerminal(int) { return true; }

OutputStopsHeld::OutputStopsHeld() : previous_{} {}
OutputStopsHeld::~OutputStopsHeld() = default;

void waitForForeground(int) {}

}  // namespace sylk2tav
