// The console's backends for a run that nobody watches (a file converted from the command
// line): a display that shows nothing and a keyboard that has no keys.
#pragma once

#include "console/Display.h"
#include "console/Keyboard.h"

namespace sylk2tav {

class UnattendedDisplay final : public Display {
 public:
  bool isTerminal() const override { return false; }
  bool showsNothing() const override { return true; }
  bool readsModel() const override { return false; }
  void changed(const Screen&, const Printed&) override {}
  void rowsPrinted(const Screen&, int, std::span<const std::string_view>) override {}
  void show(const Screen&) override {}
  void finish(const Screen&) override {}
};

// Every wait for a key finds the input ended.
class UnattendedKeyboard final : public Keyboard {
 public:
  bool isTerminal() const override { return false; }
  std::optional<Key> readKey() override { return std::nullopt; }
  void discardTypeAhead() override {}
};

}  // namespace sylk2tav
