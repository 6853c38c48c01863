// Draws the screen model on a real terminal with ANSI/xterm sequences: light grey on black,
// code page 437 glyphs in UTF-8, only the cells that changed, at most every 40 ms unless
// asked to show the screen now. On destruction, and while the process is stopped, it hands
// the terminal back as it found it: colours reset, default cursor shown, on the row after
// the program's last text.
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

  void printed(std::string_view, bool) override {}
  void lineEnd() override {}
  void printedLine(std::string_view, std::string_view) override {}
  void bell() override { bellPending_ = true; }
  void update(const Screen& screen, bool now) override;
  void finish(const Screen& screen) override;
  bool isTerminal() const override { return true; }
  void resume() override;

 private:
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
  bool bellPending_ = false;
  std::uint64_t drawnVersion_ = ~std::uint64_t{0};
  Screen::CursorShape shownShape_ = Screen::CursorShape::Hidden;
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool cursorWrapPending_ = false;
  std::int64_t lastDraw_ = 0;  // milliseconds of the coarse monotonic clock
  std::string frame_;
};

}  // namespace sylk2tav
