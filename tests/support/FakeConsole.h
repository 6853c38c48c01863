// In-memory stand-ins for the console's display and keyboard, so that tests can feed keys
// and read what was printed and drawn without a terminal.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/Display.h"
#include "console/Keyboard.h"
#include "console/Screen.h"

namespace sylk2tav::testing {

class RecordingDisplay : public Display {
 public:
  // `readsModel` false: a display that says it never looks at the model, as the redirected
  // standard output's does (the bells it counts still come from the model's counter).
  explicit RecordingDisplay(bool terminal = true, bool readsModel = true)
      : terminal_(terminal), readsModel_(readsModel) {}
  bool isTerminal() const override { return terminal_; }
  bool readsModel() const override { return readsModel_; }
  void changed(const Screen& screen, const Printed& printed) override {
    if (printed.lineEndBefore) stream += "\r\n";
    stream += printed.text;
    if (printed.lineEndAfter) stream += "\r\n";
    bells = static_cast<int>(screen.bellsRung());
  }
  void rowsPrinted(const Screen& screen, int blankWidth,
                   std::span<const std::string_view> rows) override {
    for (std::string_view row : rows) {
      stream.append(static_cast<std::size_t>(blankWidth), ' ');
      stream += row;
      stream += "\r\n";
    }
    bells = static_cast<int>(screen.bellsRung());
  }
  void show(const Screen& screen) override {
    ++shows;
    bells = static_cast<int>(screen.bellsRung());
  }
  void finish(const Screen&) override { ++shows; }

  // What a redirected standard output would hold, but that CR and LF in a text stay as they
  // are.
  std::string stream;
  int bells = 0;  // how often the beeper had sounded at the last change or show
  int shows = 0;

 private:
  bool terminal_;
  bool readsModel_;
};

// A display that keeps nothing of what it is told but is no display that shows nothing: the
// console keeps its model up for it, as for a terminal, however long the run.
class DiscardingDisplay final : public Display {
 public:
  bool isTerminal() const override { return false; }
  void changed(const Screen&, const Printed&) override {}
  void rowsPrinted(const Screen&, int, std::span<const std::string_view>) override {}
  void show(const Screen&) override {}
  void finish(const Screen&) override {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(bool terminal = true) : terminal_(terminal) {}
  void add(Key key) { keys_.push_back(key); }
  void type(std::string_view text) {
    for (char c : text) keys_.push_back(Key::character(static_cast<std::uint8_t>(c)));
  }
  bool isTerminal() const override { return terminal_; }
  std::optional<Key> readKey() override {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void discardTypeAhead() override {
    discarded += static_cast<int>(keys_.size());
    keys_.clear();
    if (++discards == discardsBeforeLateKeys) keys_.swap(lateKeys_);
  }
  // A key that arrives only after `discards` discards of the type-ahead.
  void addAfterDiscards(int count, Key key) {
    discardsBeforeLateKeys = count;
    lateKeys_.push_back(key);
  }
  int discarded = 0;
  int discards = 0;
  int discardsBeforeLateKeys = -1;

 private:
  bool terminal_;
  std::deque<Key> keys_;
  std::deque<Key> lateKeys_;
};

// The row's 80 characters, as the screen holds them.
inline std::string rowText(const Screen& screen, int row) {
  return std::string(reinterpret_cast<const char*>(screen.rowData(row)), Screen::kColumns);
}

// The row's text with trailing blanks removed.
inline std::string trimmedRow(const Screen& screen, int row) {
  std::string text = rowText(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace sylk2tav::testing
