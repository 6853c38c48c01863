/*
 * The handlers only set flags; ordinary code polls them later, turning a termination into a thrown
 * SignalExit and a resize into a notice taken once.
 */
#include "base/Signals.h"

#include "base/Failure.h"

namespace sylk2tav {
namespace {

volatile std::sig_atomic_t resized = 0;

extern "C" void onTermination(int signalNumber) {
  // The first signal wins: SIGINT followed by SIGTERM leaves 2.
  if (terminationSignal == 0) terminationSignal = signalNumber;
}

extern "C" void onResize(int) { resized = 1; }

void handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR and sees the signal
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void installSignalHandlers() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  handle(SIGINT, onTermination);
  handle(SIGTERM, onTermination);
  handle(SIGHUP, onTermination);
  handle(SIGWINCH, onResize);
}

void exitForSignal(int signalNumber) { throw SignalExit{signalNumber}; }

bool takeResizeNotice() {
  if (resized == 0) return false;
  // Resizes before this line count as one; a later one sets the flag again.
  resized = 0;
  return true;
}

}  // namespace sylk2tav
