#include "console/TerminalHandback.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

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

// Async-signal-safe throughout: atomics, tcgetpgrp, getpgrp, write and tcsetattr.
void handBackForStop() {
  int savedErrno = errno;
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
  if (keyboard >= 0 && ownsTerminal(keyboard)) ::tcsetattr(keyboard, TCSANOW, &keyboardModes);
  errno = savedErrno;
}

}  // namespace

bool ownsTerminal(int fd) {
  pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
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
