// Signals from outside: handlers only record what arrived; the console and the keyboard look
// at the record at their next step and leave the run through SignalExit, so that every
// resource is released by its owner on the way out.
#pragma once

#include <csignal>

namespace sylk2tav {

// Ignores SIGPIPE and SIGXFSZ (so they surface as write failures) and catches SIGINT,
// SIGTERM, SIGHUP and SIGWINCH without restarting interrupted system calls.
void installSignalHandlers();

// The terminating signal that arrived, or 0. The record loop asks on every print, so the
// question is answered inline.
inline volatile std::sig_atomic_t terminationSignal = 0;

[[noreturn]] void exitForSignal(int signalNumber);

// Throws SignalExit when a terminating signal has arrived.
inline void checkForTerminationSignal() {
  if (terminationSignal != 0) exitForSignal(terminationSignal);
}

// True once after the terminal's size changed.
bool takeResizeNotice();

}  // namespace sylk2tav
