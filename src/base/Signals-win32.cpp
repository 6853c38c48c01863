// Windows has no signals from outside; the console's control events stand in for them:
// Ctrl-C and Ctrl-Break end the run as SIGINT does on POSIX (128 + 2), and closing the
// console window, logging off or shutting down as SIGHUP does (128 + 1). The handler runs
// on a thread of its own, so beyond recording the event it cuts short the main thread's
// blocked read or write, as a signal's EINTR would.
#include <windows.h>

#include <atomic>

#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

constexpr int kInterrupt = 2;  // SIGINT's number on POSIX
constexpr int kHangUp = 1;     // SIGHUP's number on POSIX

constexpr DWORD kWayOutMilliseconds = 2000;

HANDLE mainThread = nullptr;
volatile std::sig_atomic_t resized = 0;
std::atomic<StopPreparation> handBack{nullptr};

// A read that begins just after the event was recorded is not yet in progress to be cut
// short, so the cutting is repeated for a moment.
void cutShortBlockedCalls() {
  for (int attempt = 0; attempt < 25 && mainThread != nullptr; ++attempt) {
    ::CancelSynchronousIo(mainThread);
    ::Sleep(20);
  }
}

// The run leaves through its own way out (the console restored, the files closed), and the
// end of the process ends this thread. A blocked read that nothing cuts short (a pipe under
// wine) would hold the run for ever: after a while the process is ended from here, the
// console handed back first.
DWORD WINAPI watchTheWayOut(void*) {
  cutShortBlockedCalls();
  if (mainThread == nullptr || ::WaitForSingleObject(mainThread, kWayOutMilliseconds) == WAIT_TIMEOUT) {
    if (StopPreparation prepare = handBack.load()) prepare();
    ::ExitProcess(static_cast<UINT>(128 + terminationSignal));
  }
  return 0;
}

// The handler returns at once from Ctrl-C and Ctrl-Break (wine holds the console's output
// while a handler runs). The system ends the process as soon as the handler returns from a
// close, log-off or shutdown event, so there it waits for the end of the process.
BOOL WINAPI onConsoleEvent(DWORD event) {
  bool fromKeys = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  int none = 0;  // the first event wins: one watcher, one exit status
  if (terminationSignal.compare_exchange_strong(none, fromKeys ? kInterrupt : kHangUp)) {
    HANDLE watcher = ::CreateThread(nullptr, 0, watchTheWayOut, nullptr, 0, nullptr);
    if (watcher != nullptr) ::CloseHandle(watcher);
  }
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

void raiseSignalExit(int signalNumber) { throw SignalExit{signalNumber}; }

// The console's events come on a thread of Windows' own, never on the program's threads.
void blockSignalsOnThisThread() {}

bool takeResizeNotice() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

// The console keyboard notices a change of the window's size among its input events.
void noteResize() { resized = 1; }

// Nothing stops a process on Windows from outside; the preparation hands the console back
// before the handler ends a run that did not reach its way out.
void setStopPreparation(StopPreparation prepare) { handBack.store(prepare); }

}  // namespace sylk2tav
