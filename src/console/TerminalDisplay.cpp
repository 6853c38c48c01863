#include "console/TerminalDisplay.h"

#include <algorithm>
#include <cstdio>

#include "console/CodePage437.h"
#include "console/DisplayHandback.h"
#include "console/TerminalSize.h"
#include "base/Clock.h"
#include "base/FdWriter.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

// The coarse clock is enough for a 40 ms interval and costs far less to read, which
// matters when every print of the record loop asks whether a frame is due.
constexpr std::int64_t kFrameMilliseconds = 40;
constexpr const char* kColours = "\x1b[0;37;40m";  // light grey on black
// Colours reset, the terminal's default cursor shape (DECSCUSR 0), the cursor shown.
constexpr const char* kResetTerminal = "\x1b[0m\x1b[0 q\x1b[?25h";

}  // namespace

TerminalDisplay::TerminalDisplay(int fd, bool utf8) : fd_(fd) {
  for (int byte = 0; byte < 256; ++byte) {
    char32_t glyph = cp437Glyph(static_cast<std::uint8_t>(byte));
    bool plainAscii = byte >= 0x20 && byte < 0x7F;
    if (!utf8 && !plainAscii) glyph = byte == 0 ? U' ' : U'?';
    glyphLengths_[byte] = static_cast<std::uint8_t>(encodeUtf8(glyph, glyphs_[byte].data()));
  }
  frame_.reserve(32 * 1024);
  waitForForeground(fd_);  // started in the background, the screen is drawn after fg
  querySize();
  keepDisplay(fd_);
  setDisplayLeavingRow(rowAfterText(), terminalRows_);
}

TerminalDisplay::~TerminalDisplay() {
  dropDisplay();
  // A terminal that is another's now (the program was continued in the background) is left
  // as its owner has it.
  OutputStopsHeld held;
  if (!ownsTerminal(fd_)) return;
  frame_.clear();
  frame_ += kResetTerminal;
  int row = rowAfterText();
  if (row <= terminalRows_) {
    moveCursor(row, 1);
  } else {
    moveCursor(terminalRows_, 1);
    frame_ += "\r\n";  // scroll one line, so that the prompt has a row of its own
  }
  writeAllOnTheWayOut(fd_, frame_);  // a terminal that is gone needs no restoring
}

// The row below both the cursor's line and the last row that shows text: after a way out
// in the middle of a record, the prompt goes below the values rather than over them.
int TerminalDisplay::rowAfterText() const {
  bool lineStarted = cursorColumn_ != 1 || cursorWrapPending_;
  int row = lineStarted ? cursorRow_ + 1 : cursorRow_;
  for (int textRow = std::min(terminalRows_, Screen::kRows); textRow >= row; --textRow) {
    const auto& cells = shown_[textRow - 1];
    bool holdsText = std::any_of(cells.begin(), cells.end(),
                                 [](std::uint8_t byte) { return byte != ' ' && byte != 0; });
    if (holdsText) return textRow + 1;
  }
  return row;
}

void TerminalDisplay::resume() {
  querySize();
  redrawAll_ = true;
  shownShape_ = Screen::CursorShape::Hidden;  // the stop showed the default cursor
  // Continued in the background (bg, or a kill that continues it), the program draws
  // nothing until fg continues it in the foreground.
  inForeground_ = ownsTerminal(fd_);
}

void TerminalDisplay::finish(const Screen& screen) {
  OutputStopsHeld held;  // the last frame never stops the process, and goes only to our own
  if (!ownsTerminal(fd_) || !compose(screen, true)) return;
  writeAllOnTheWayOut(fd_, frame_);
}

void TerminalDisplay::querySize() {
  queryTerminalSize(fd_, terminalRows_, terminalColumns_);
}

void TerminalDisplay::drawIfDue(const Screen& screen, bool now) {
  if (compose(screen, now)) writeAll(fd_, frame_, "the terminal");
}

bool TerminalDisplay::compose(const Screen& screen, bool now) {
  if (!inForeground_) return false;
  if (takeResizeNotice()) {
    querySize();
    redrawAll_ = true;
  }
  bool bellDue = screen.bellsRung() != bellsSounded_;
  if (screen.version() == drawnVersion_ && !redrawAll_ && !bellDue) return false;
  std::int64_t time = coarseMilliseconds();
  if (!now && !redrawAll_ && time - lastDraw_ < kFrameMilliseconds) return false;
  lastDraw_ = time;
  draw(screen);
  return true;
}

void TerminalDisplay::moveCursor(int row, int column) {
  char text[32];
  int length = std::snprintf(text, sizeof text, "\x1b[%d;%dH", row, column);
  frame_.append(text, static_cast<std::size_t>(length));
}

void TerminalDisplay::draw(const Screen& screen) {
  frame_.clear();
  if (shownShape_ != Screen::CursorShape::Hidden) frame_ += "\x1b[?25l";
  if (redrawAll_) {
    frame_ += "\x1b[?25l";
    frame_ += kColours;
    frame_ += "\x1b[H\x1b[2J";
  }
  int rows = std::min(terminalRows_, Screen::kRows);
  int columns = std::min(terminalColumns_, Screen::kColumns);
  for (int row = 1; row <= rows; ++row) {
    const std::uint8_t* cells = screen.rowData(row);
    auto& shown = shown_[row - 1];
    int first = 0;
    int last = columns - 1;
    if (!redrawAll_) {
      while (first < columns && cells[first] == shown[first]) ++first;
      if (first == columns) continue;
      while (cells[last] == shown[last]) --last;
    }
    moveCursor(row, first + 1);
    for (int column = first; column <= last; ++column) {
      std::uint8_t byte = cells[column];
      frame_.append(glyphs_[byte].data(), glyphLengths_[byte]);
      shown[column] = byte;
    }
  }
  redrawAll_ = false;
  drawCursor(screen);
  if (screen.bellsRung() != bellsSounded_) {  // the bells since the last frame sound once
    frame_ += '\a';
    bellsSounded_ = screen.bellsRung();
  }
  drawnVersion_ = screen.version();
  setDisplayLeavingRow(rowAfterText(), terminalRows_);
}

void TerminalDisplay::drawCursor(const Screen& screen) {
  cursorRow_ = screen.row();
  cursorColumn_ = screen.column();
  cursorWrapPending_ = screen.wrapPending();
  Screen::CursorShape shape = screen.cursorShape();
  if (shape == Screen::CursorShape::Hidden) {
    shownShape_ = shape;
    return;
  }
  moveCursor(std::min(cursorRow_, terminalRows_), std::min(cursorColumn_, terminalColumns_));
  if (shape != shownShape_) frame_ += shape == Screen::CursorShape::Block ? "\x1b[2 q" : "\x1b[4 q";
  frame_ += "\x1b[?25h";
  shownShape_ = shape;
}

}  // namespace sylk2tav
