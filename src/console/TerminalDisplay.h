// Draws the screen model on a real terminal with ANSI/xterm sequences: light grey on black,
// code page 437 glyphs in UTF-8, only the cells that changed, at most every 40 ms unless
// asked to show the screen now; the printed bytes it leaves alone, since the model holds
// what they did. On destruction, and while the process is stopped, it hands the terminal
// back as it found it: colours reset, default cursor shown, on the row after the program's
// last text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/Display.h"
#include "console/Screen.h"

namespace sylk2tav {

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(int fd, bool utf8);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  bool isTerminal() const override { return true; }
  void changed(const Screen& screen, const Printed&) override { drawIfDue(screen, false); }
  void rowsPrinted(const Screen& screen, int, std::span<const std::string_view>) override {
    drawIfDue(screen, false);
  }
  void show(const Screen& screen) override { drawIfDue(screen, true); }
  void finish(const Screen& screen) override;
  void resume() override;

 private:
  // Draws what changed since the last frame: `now`, or once 40 ms have passed since it.
  void drawIfDue(const Screen& screen, bool now);
  void querySize();
  // Puts the next frame in frame_; false when nothing is to be drawn yet.
  bool compose(const Screen& screen, bool now);
  void draw(const Screen& screen);
  int rowAfterText() const;
  void moveCursor(int row, int column);
  void drawCursor(const Screen& screen);

  int fd_;
  int terminalRows_ = Screen::kRows;
  int terminalColumns_ = Screen::kColumns;
  std::array<std::array<char, 4>, 256> glyphs_{};
  std::array<std::uint8_t, 256> glyphLengths_{};
  std::array<std::array<std::uint8_t, Screen::kColumns>, Screen::kRows> shown_{};
  bool redrawAll_ = true;
  bool inForeground_ = true;
  std::uint64_t bellsSounded_ = 0;  // the model's count of bells when it last sounded one
  std::uint64_t drawnVersion_ = ~std::uint64_t{0};
  Screen::CursorShape shownShape_ = Screen::CursorShape::Hidden;
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool cursorWrapPending_ = false;
  std::int64_t lastDraw_ = 0;  // milliseconds of the coarse monotonic clock
  std::string frame_;
};

}  // namespace sylk2tav
