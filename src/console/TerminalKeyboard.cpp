/*
 * Switches a terminal to raw mode and turns the bytes it sends into keys. Bytes wait in pending_,
 * where the unread ones are the length_ bytes from start_; fill() adds to them and readKey()
 * decodes from the front. The end of input is remembered in ended_, which readKey() heeds only
 * once those bytes are used up.
 */
#include "console/TerminalKeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/KeyDecoder.h"
#include "base/Failure.h"

namespace sylk2tav {
namespace {
constexpr int kEscapeWaitMilliseconds = 50;  // a lone ESC followed by nothing is the Esc key
constexpr int kIdleMilliseconds = 250;
}

TerminalKeyboard::TerminalKeyboard(int fd, bool utf8) : fd_(fd), utf8_(utf8) {
  if (::tcgetattr(fd_, &saved_) != 0) {
    raiseSystemFailure("cannot read the terminal's mode", errno);
  }
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // A read returns as soon as one byte is there; the timing is left to poll() in fill().
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(fd_, TCSAFLUSH, &raw) != 0) {
    raiseSystemFailure("cannot put the terminal in raw mode", errno);
  }
}

TerminalKeyboard::~TerminalKeyboard() { ::tcsetattr(fd_, TCSAFLUSH, &saved_); }

void TerminalKeyboard::discardTypeAhead() {
  ::tcflush(fd_, TCIFLUSH);
  start_ = length_ = 0;
}

bool TerminalKeyboard::fill(int timeoutMilliseconds) {
  // Moves the unread bytes to the front to make room: with start_ 3 and length_ 2, bytes 3 and 4
  // become 0 and 1.
  if (start_ > 0) {
    std::memmove(pending_.data(), pending_.data() + start_, length_);
    start_ = 0;
  }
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
    // The buffer must have room here, since a read of zero bytes returns 0 and would pass for the
    // end of input; readKey() never calls with it full.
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
        // The address is worked out again because fill() may have moved the bytes.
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
