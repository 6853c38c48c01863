// Windows has no signals from outside; the console's control events stand in for them:
// Ctrl-C and Ctrl-Break end the run as SIGINT does on POSIX (128 + 2), and closing the
// console window, logging off or shutting down as SIGHUP does (128 + 1). The handler runs
// on a thread of its own, so beyond recording the event it cuts short the main thread's
// blocked read or write, as a signal's EINTR would.
#include <windows.h>

#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

constexpr int kInterrupt = 2;  // SIGINT's number on POSIX
constexpr int kHangUp = 1;     // SIGHUP's number on POSIX

HANDLE mainThread = nullptr;
volatile std::sig_atomic_t resized = 0;

// A read that begins just after the event was recorded is not yet in progress to be cut
// short, so the cutting is repeated for a moment.
void cutShortBlockedCalls() {
  for (int attempt = 0; attempt < 25 && mainThread != nullptr; ++attempt) {
    ::CancelSynchronousIo(mainThread);
    ::Sleep(20);
  }
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  bool fromKeys = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  if (terminationSignal == 0) terminationSignal = fromKeys ? kInterrupt : kHangUp;
  cutShortBlockedCalls();
  // The system ends the process as soon as the handler returns from a close, log-off or
  // shutdown event; waiting here lets the run leave through its own way out (the console
  // restored, the files closed), and the end of the main thread ends this one.
  if (!fromKeys) ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void installSignalHandlers() {
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                    &mainThread, 0, FALSE, DUPLICATE_SAME_ACCESS);
  // A program started with Ctrl-C ignored keeps it ignored, as the one who started it asked.
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void exitForSignal(int signalNumber) { throw SignalExit{signalNumber}; }

bool takeResizeNotice() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

// The console keyboard notices a change of the window's size among its input events.
void noteResize() { resized = 1; }

// Nothing stops a process on Windows from outside, so there is nothing to prepare.
void setStopPreparation(StopPreparation) {}

}  // namespace sylk2tav
