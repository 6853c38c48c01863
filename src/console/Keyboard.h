// Where the console's keys come from: a terminal in raw mode, or a redirected standard input.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/Key.h"

namespace sylk2tav {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // True when keys come from a person at a terminal, so that lines are edited.
  virtual bool isTerminal() const = 0;
  // Waits for the next key; nullopt when the input has ended. Redirected input gives every
  // byte as a character key, as it is.
  virtual std::optional<Key> readKey() = 0;
  virtual void discardTypeAhead() = 0;
  // The process was stopped and continued: takes the terminal's modes again.
  virtual void resume() {}
  // A typed text (code page 437 bytes) in the encoding that file names have on this host.
  virtual std::string hostText(std::string_view typed) const { return std::string(typed); }

  // Called when a signal interrupts a wait, after a terminating signal has been acted on;
  // the console uses it to redraw after a change of the terminal's size.
  void setInterruptHandler(std::function<void()> handler) { onInterrupt_ = std::move(handler); }

 protected:
  // A backend's wait was interrupted: leaves through SignalExit after a terminating signal,
  // else runs the handler.
  void interrupted();

 private:
  std::function<void()> onInterrupt_;
};

}  // namespace sylk2tav
