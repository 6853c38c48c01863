#include "console/TerminalHandback.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

// Lock-free atomics may be read inside a signal handler; every store is also a compiler
// barrier, so the modes are complete before their descriptor is published.
std::atomic<int> keyboardFd{-1};
termios keyboardModes{};
std::atomic<int> displayFd{-1};
std::atomic<int> leavingRow{1};
std::atomic<int> displayRows{25};

// Appends the decimal digits of a small positive number; snprintf is not safe in a handler.
char* appendNumber(char* out, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 11);
  while (count > 0) *out++ = digits[--count];
  return out;
}

char* appendText(char* out, const char* text) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

// Runs inside the SIGTSTP handler: it may not throw, so an interruption is retried without
// looking at the flag, a bounded number of times.
void writeFully(int fd, const char* bytes, std::size_t length) {
  for (int attempt = 0; length > 0 && attempt < 16; ++attempt) {
    ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno != EINTR) return;
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    }
  }
}

// Async-signal-safe throughout: atomics, sigprocmask, tcgetpgrp, getpgrp, write and
// tcsetattr.
void handBackForStop() {
  int savedErrno = errno;
  OutputStopsHeld held;
  int display = displayFd.load();
  if (display >= 0 && ownsTerminal(display)) {
    char sequence[64];
    // reset the colours, the default cursor shape, show the cursor
    char* end = appendText(sequence, "\x1b[0m\x1b[0 q\x1b[?25h\x1b[");
    int row = leavingRow.load();
    int rows = displayRows.load();
    end = appendNumber(end, row <= rows ? row : rows);
    end = appendText(end, ";1H");  // the cursor to column 1 of that row
    if (row > rows) end = appendText(end, "\r\n");
    writeFully(display, sequence, static_cast<std::size_t>(end - sequence));
  }
  int keyboard = keyboardFd.load();
  if (keyboard >= 0) restoreModes(keyboard, keyboardModes, TCSANOW);
  errno = savedErrno;
}

sigset_t onlySigttou() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  return set;
}

}  // namespace

bool ownsTerminal(int fd) {
  pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
}

static_assert(sizeof(sigset_t) <= sizeof(OutputStopsHeld) && alignof(sigset_t) <= 8,
              "the saved mask fits the room the header keeps for it");

OutputStopsHeld::OutputStopsHeld() {
  sigset_t stops = onlySigttou();
  sigprocmask(SIG_BLOCK, &stops, reinterpret_cast<sigset_t*>(previous_));
}

OutputStopsHeld::~OutputStopsHeld() {
  sigprocmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous_), nullptr);
}

void restoreModes(int fd, const termios& modes, int action) {
  OutputStopsHeld held;
  if (!ownsTerminal(fd)) return;  // the shell or the next program has set the modes it needs
  // Not retryInterrupted: this runs in destructors and inside the SIGTSTP handler, which
  // may not throw, and the modes must be given back even after a terminating signal.
  while (::tcsetattr(fd, action, &modes) != 0 && errno == EINTR) {
  }
}

void waitForForeground(int fd) {
  if (ownsTerminal(fd)) return;
  // Ignored or blocked, SIGTTOU would let the program take the terminal from the background
  // instead of stopping it: for the wait it has its default action and is let through.
  struct sigaction byDefault {};
  struct sigaction previousAction {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTTOU, &byDefault, &previousAction);
  sigset_t stops = onlySigttou();
  sigset_t previousMask;
  sigprocmask(SIG_UNBLOCK, &stops, &previousMask);
  int error = 0;
  // Not retryInterrupted: here EINTR is the continue that this wait is for, and the flag
  // ends the loop rather than throwing, so that SIGTTOU's action and mask are put back first.
  while (error == 0 && terminationSignal == 0 && !ownsTerminal(fd)) {
    // Setting the modes the terminal already has changes nothing in the foreground; in the
    // background the kernel stops the process for it, and the continue interrupts the call.
    termios current{};
    if (::tcgetattr(fd, &current) != 0) {
      error = errno;
    } else if (::tcsetattr(fd, TCSANOW, &current) == 0) {
      break;
    } else if (errno != EINTR) {
      error = errno;
    }
  }
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGTTOU, &previousAction, nullptr);
  checkForTerminationSignal();
  if (error != 0) raiseSystemFailure("cannot take the terminal from the background", error);
}

void keepKeyboardModes(int fd, const termios& saved) {
  keyboardModes = saved;
  keyboardFd.store(fd);
  setStopPreparation(handBackForStop);
}

void dropKeyboardModes() { keyboardFd.store(-1); }

void keepDisplay(int fd) {
  displayFd.store(fd);
  setStopPreparation(handBackForStop);
}

void setDisplayLeavingRow(int row, int terminalRows) {
  leavingRow.store(row, std::memory_order_relaxed);
  displayRows.store(terminalRows, std::memory_order_relaxed);
}

void dropDisplay() { displayFd.store(-1); }

}  // namespace sylk2tav
