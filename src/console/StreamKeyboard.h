// Keys from a redirected standard input: each byte is one key, read through a buffer.
#pragma once

#include <array>
#include <cstddef>

#include "console/Keyboard.h"

namespace sylk2tav {

class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}

  bool isTerminal() const override { return false; }
  std::optional<Key> readKey() override;
  void discardTypeAhead() override {}  // answers given ahead are the point of redirection

 private:
  int fd_;
  std::array<unsigned char, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

}  // namespace sylk2tav
