// The editing rules of line entry, apart from any screen: the entry, the cursor within it,
// and overwrite or insert mode. The console shows the entry and feeds the keys.
#pragma once

#include <cstddef>
#include <string>

#include "console/Key.h"

namespace sylk2tav {

class LineEditor {
 public:
  static constexpr std::size_t kMostCharacters = 255;

  enum class Outcome {
    Editing,       // the key was applied (or ignored); go on
    Refused,       // the key changes nothing: sound the beeper
    Accepted,      // Enter
    Break,         // Ctrl-C or Ctrl-Break
    ToggleLabels,  // Ctrl-T: show or hide the function-key labels
  };

  Outcome apply(Key key);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

 private:
  Outcome type(char byte);
  Outcome insertBlanks(std::size_t count);
  Outcome applyCharacter(std::uint8_t code);
  Outcome applySpecial(Key key);
  void wordLeft();
  void wordRight();

  std::string text_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

}  // namespace sylk2tav
