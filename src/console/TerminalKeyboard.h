// Keys from a terminal: puts it in raw mode (no echo, no line buffering, no signals from
// keys) for its lifetime and restores the saved mode on destruction, whatever the way out,
// and for the time the process is stopped.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/Keyboard.h"

namespace sylk2tav {

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(int fd, bool utf8);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool isTerminal() const override { return true; }
  std::optional<Key> readKey() override;
  void discardTypeAhead() override;
  void resume() override;
  std::string hostText(std::string_view typed) const override;

 private:
  // Reads what the terminal has; with a timeout, false when nothing came in time.
  bool fill(int timeoutMilliseconds);

  int fd_;
  bool utf8_;
  termios saved_{};
  termios raw_{};
  bool ended_ = false;
  std::array<std::uint8_t, 256> pending_{};
  std::size_t start_ = 0;
  std::size_t length_ = 0;
};

}  // namespace sylk2tav
