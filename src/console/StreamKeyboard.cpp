/*
 * Hands out a descriptor's bytes one key at a time, reading again only once the buffer is used up.
 */
#include "console/StreamKeyboard.h"

#include <cerrno>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"

namespace sylk2tav {

std::optional<Key> StreamKeyboard::readKey() {
  while (position_ == length_) {
    if (ended_) return std::nullopt;
    checkForTerminationSignal();  // one that came before the read began would not wake it
    std::ptrdiff_t count =
        retryInterrupted([&] { return readSome(fd_, buffer_.data(), buffer_.size()); },
                         [&] { interrupted(); });
    if (count < 0) raiseSystemFailure("cannot read standard input", errno);
    // With a count of 0 the loop goes round again and returns nullopt, as every later call does
    // without another read.
    if (count == 0) ended_ = true;
    position_ = 0;
    length_ = static_cast<std::size_t>(count);
  }
  return Key::character(buffer_[position_++]);
}

}  // namespace sylk2tav
