// Signals from outside: handlers only record what arrived; the console and the keyboard look
// at the record at their next step and leave the run through SignalExit, so that every
// resource is released by its owner on the way out. A stop is the one exception: the process
// stops inside the handler, so the terminal is handed back from there.
#pragma once

#include <atomic>
#include <cerrno>
#include <csignal>

namespace sylk2tav {

// Ignores SIGXFSZ (so that a file-size limit surfaces as a write failure, as a closed pipe
// does once prepareStandardStreams has run); catches every signal whose default would end
// the process, except the faults a program raises on itself, and SIGWINCH, SIGTSTP and
// SIGCONT, all without restarting interrupted system calls.
void installSignalHandlers();

// The terminating signal that arrived, or 0. The record loop asks on every print, so the
// question is answered inline. An atomic rather than a volatile sig_atomic_t: the read-ahead
// thread reads it, and on Windows the console's event thread writes it; lock-free, so that a
// signal handler may set it.
inline std::atomic<int> terminationSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set inside a signal handler");

// Set when the process has been continued after a stop (or sent SIGCONT for any reason).
inline volatile std::sig_atomic_t continuedNotice = 0;

// Throws SignalExit for `signalNumber`, as raiseFailure throws Failure.
[[noreturn]] void raiseSignalExit(int signalNumber);

// Called first on a thread of the program's own: keeps every signal from outside away from
// it, so that they reach the main thread, whose loops look at the flag.
void blockSignalsOnThisThread();

// Throws SignalExit when a terminating signal has arrived.
inline void checkForTerminationSignal() {
  if (terminationSignal != 0) raiseSignalExit(terminationSignal);
}

// The one way a call that a signal interrupted is made again: `call` in POSIX's shape (a
// negative result with errno set when it fails) is repeated while it fails with EINTR, and
// between tries a terminating signal ends the run as checkForTerminationSignal does, so that
// no retry outlasts a request to stop. The flag is not looked at before the first try: a
// caller whose call would not be woken by a signal that came earlier looks first itself.
// `betweenTries`, when given, runs instead of that look and must make it first itself (the
// keyboard's, which then lets the screen follow a change of the terminal's size).
template <typename Call, typename BetweenTries>
auto retryInterrupted(Call&& call, BetweenTries&& betweenTries) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
    betweenTries();
  }
}

template <typename Call>
auto retryInterrupted(Call&& call) {
  return retryInterrupted(call, checkForTerminationSignal);
}

// True once after the terminal's size changed.
bool takeResizeNotice();
// Records a change of the size that the keyboard saw among its input, as Windows' console
// reports it (POSIX's SIGWINCH records it by itself).
void noteResize();

// True once after the process was continued: the terminal may have been used by others
// meanwhile and must be taken again.
inline bool takeContinueNotice() {
  if (continuedNotice == 0) return false;
  continuedNotice = 0;
  return true;
}

// Runs inside the SIGTSTP handler, just before the process stops; it may do only
// async-signal-safe work. Null for nothing. On Windows it runs in the console-event handler
// before the handler ends a run that could not reach its own way out in time.
using StopPreparation = void (*)();
void setStopPreparation(StopPreparation prepare);

}  // namespace sylk2tav
