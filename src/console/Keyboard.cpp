/*
 * Checks for a terminating signal before running the handler, if set.
 */
#include "console/Keyboard.h"

#include "base/Signals.h"

namespace sylk2tav {

void Keyboard::interrupted() {
  checkForTerminationSignal();
  if (onInterrupt_) onInterrupt_();
}

}  // namespace sylk2tav
