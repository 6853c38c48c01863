#include "base/Signals.h"

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <signal.h>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

volatile std::sig_atomic_t resized = 0;
std::atomic<StopPreparation> stopPreparation{nullptr};
static_assert(std::atomic<StopPreparation>::is_always_lock_free, "read inside a signal handler");

// Every signal whose default action ends the process and that comes from outside. The
// faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS) are left alone: they
// come from the instruction or call that raised them, and returning to it only repeats it.
constexpr int kTerminating[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

void handle(int signalNumber, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns EINTR and sees the signal
  sigaction(signalNumber, &action, nullptr);
}

// The first signal wins, even when a second one interrupts this handler.
extern "C" void onTermination(int signalNumber) {
  int none = 0;
  terminationSignal.compare_exchange_strong(none, signalNumber);
}

// A terminating signal that the program was started with ignored (nohup, a shell's
// background job) stays ignored, as the one who started it asked. One call sets the handler
// and tells the action before it, which is put back when it ignored the signal: with every
// signal blocked meanwhile (installSignalHandlers), one that comes in between waits, and is
// discarded if it stays ignored. (A call to ask and one to set took 94 calls a run.)
void catchUnlessIgnored(int signalNumber) {
  struct sigaction action {}, previous {};
  action.sa_handler = onTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // as handle() sets them
  if (sigaction(signalNumber, &action, &previous) == 0 && previous.sa_handler == SIG_IGN) {
    sigaction(signalNumber, &previous, nullptr);
  }
}

extern "C" void onResize(int) { resized = 1; }

extern "C" void onContinue(int) { continuedNotice = 1; }

// The terminal is handed back here rather than from a loop, since nothing else runs before
// the process stops. Then the stop itself: SIGTSTP with its default action, raised while it
// is blocked (as it is inside its own handler) and delivered on unblocking.
extern "C" void onStop(int) {
  int savedErrno = errno;
  if (StopPreparation prepare = stopPreparation.load()) prepare();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, nullptr);
  std::raise(SIGTSTP);
  sigset_t stop, previous;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &previous);  // the process stops here until continued
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  handle(SIGTSTP, onStop);
  // An orphaned process group is not stopped at all; either way the terminal is ours again.
  continuedNotice = 1;
  errno = savedErrno;
}

}  // namespace

void installSignalHandlers() {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::signal(SIGXFSZ, SIG_IGN);
  for (int signalNumber : kTerminating) catchUnlessIgnored(signalNumber);
#if defined(SIGRTMIN) && defined(SIGRTMAX)  // the real-time signals are an option of POSIX
  for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) {
    catchUnlessIgnored(signalNumber);
  }
#endif
  handle(SIGWINCH, onResize);
  handle(SIGCONT, onContinue);
  handle(SIGTSTP, onStop);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void raiseSignalExit(int signalNumber) { throw SignalExit{signalNumber}; }

void blockSignalsOnThisThread() {
  sigset_t all;
  sigfillset(&all);
  // The faults a thread raises on itself must still end the process at once.
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigdelset(&all, fault);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

bool takeResizeNotice() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

void noteResize() { resized = 1; }

void setStopPreparation(StopPreparation prepare) { stopPreparation.store(prepare); }

}  // namespace sylk2tav
