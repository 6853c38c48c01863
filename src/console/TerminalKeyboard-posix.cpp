#include "console/TerminalKeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/CodePage437.h"
#include "console/KeyDecoder.h"
#include "console/TerminalHandback.h"
#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {
constexpr int kEscapeWaitMilliseconds = 50;  // a lone ESC followed by nothing is the Esc key
constexpr int kIdleMilliseconds = 250;
}

TerminalKeyboard::TerminalKeyboard(int fd, bool utf8) : fd_(fd), utf8_(utf8) {
  // Started in the background, the program waits for fg before it reads the modes to keep:
  // until then they are the shell's.
  waitForForeground(fd_);
  if (::tcgetattr(fd_, &saved_) != 0) {
    raiseSystemFailure("cannot read the terminal's mode", errno);
  }
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw_.c_cflag |= CS8;
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  keepKeyboardModes(fd_, saved_);
  // A stop and continue on the way (the terminal taken away and given back) interrupts the
  // call; it is made again. The modes kept for a stop are dropped on the way out, which no
  // destructor takes when the constructor fails.
  int result = 0;
  try {
    result = retryInterrupted([&] { return ::tcsetattr(fd_, TCSAFLUSH, &raw_); });
  } catch (...) {
    dropKeyboardModes();
    throw;
  }
  if (result != 0) {
    int error = errno;
    dropKeyboardModes();
    checkForTerminationSignal();
    raiseSystemFailure("cannot put the terminal in raw mode", error);
  }
}

TerminalKeyboard::~TerminalKeyboard() {
  restoreModes(fd_, saved_, TCSAFLUSH);
  dropKeyboardModes();
}

void TerminalKeyboard::resume() {
  // In the background the modes are not ours to set (and trying would stop the process
  // again); the SIGCONT of the next fg comes back here.
  if (!ownsTerminal(fd_)) return;
  retryInterrupted([&] { return ::tcsetattr(fd_, TCSANOW, &raw_); });
}

std::string TerminalKeyboard::hostText(std::string_view typed) const {
  // Without UTF-8 no byte above 7Fh can have been typed, so the text is the host's already.
  return utf8_ ? cp437ToUtf8(typed) : std::string(typed);
}

void TerminalKeyboard::discardTypeAhead() {
  ::tcflush(fd_, TCIFLUSH);
  start_ = length_ = 0;
}

bool TerminalKeyboard::fill(int timeoutMilliseconds) {
  if (start_ > 0) {
    std::memmove(pending_.data(), pending_.data() + start_, length_);
    start_ = 0;
  }
  // Not retryInterrupted: an interruption, and an idle wake as well, goes through the
  // keyboard's interrupted() (the flag, then the screen after a change of size), and an
  // interrupted read goes back to the wait, whose timeout still holds.
  for (;;) {
    // A wait without end still wakes now and then, so that a change of the terminal's size
    // that came just before the wait began is drawn all the same.
    pollfd watch{fd_, POLLIN, 0};
    int ready = ::poll(&watch, 1, timeoutMilliseconds >= 0 ? timeoutMilliseconds : kIdleMilliseconds);
    if (ready < 0 && errno != EINTR) {
      raiseSystemFailure("cannot wait for the keyboard", errno);
    }
    if (ready < 0 || (ready == 0 && timeoutMilliseconds < 0)) {
      interrupted();
      continue;
    }
    if (ready == 0) return false;
    ssize_t count = ::read(fd_, pending_.data() + length_, pending_.size() - length_);
    if (count < 0) {
      if (errno == EINTR) {
        interrupted();
        continue;
      }
      raiseSystemFailure("cannot read the keyboard", errno);
    }
    if (count == 0) ended_ = true;
    length_ += static_cast<std::size_t>(count);
    return count > 0;
  }
}

std::optional<Key> TerminalKeyboard::readKey() {
  for (;;) {
    if (length_ > 0) {
      const std::uint8_t* bytes = pending_.data() + start_;
      DecodedKey decoded = decodeKey(bytes, length_, false, utf8_);
      if (decoded.consumed == 0 && (length_ == pending_.size() || !fill(kEscapeWaitMilliseconds))) {
        decoded = decodeKey(pending_.data() + start_, length_, true, utf8_);
      }
      if (decoded.consumed > 0) {
        start_ += decoded.consumed;
        length_ -= decoded.consumed;
        return decoded.key;
      }
      continue;
    }
    if (ended_) return std::nullopt;
    start_ = 0;
    fill(-1);
  }
}

}  // namespace sylk2tav
