// The 80 x 25 text screen as a model in memory: character cells, the cursor with its
// wrap-pending state, the scrolling of rows 1 to 24, and the beeper. Every rule of where a
// text lands lives here; displays only copy the model to the outside world.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sylk2tav {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;  // rows 1 to 24 scroll; row 25 never does

  enum class CursorShape { Hidden, Underline, Block };

  Screen();

  // Rows and columns count from 1.
  std::uint8_t cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  const std::uint8_t* rowData(int row) const { return cells_[row - 1].data(); }
  int row() const { return row_; }
  int column() const { return column_; }
  bool wrapPending() const { return wrapPending_; }
  CursorShape cursorShape() const { return cursorShape_; }
  // Grows with every change, so that a display can tell whether there is anything to draw.
  std::uint64_t version() const { return version_; }
  // How often the beeper has sounded (a 07h written, a key refused), so that a display can
  // tell whether it is to sound again.
  std::uint64_t bellsRung() const { return bellsRung_; }

  void clear();
  void moveTo(int row, int column);
  void placeCursor(int row, int column, bool wrapPending);
  void setCursorShape(CursorShape shape);

  struct Written {
    bool holdsLineEnds = false;  // whether the text holds a CR or an LF
  };
  // Writes a text at the cursor; control bytes act.
  Written write(std::string_view text);
  // For each text in turn, from `firstRow` down: blanks the first `blankWidth` cells of its
  // row, puts the text at the start of it and ends the line. That is what moving to the
  // row's column 1, writing the blanks, moving back, writing the text and a line end do,
  // for texts that hold no byte that acts and fit in a row, on rows of the screen.
  void writeLinesOverBlanks(int firstRow, int blankWidth, std::span<const std::string_view> texts);
  // Leaves the cursor where writeLinesOverBlanks of `count` texts from `firstRow` leaves it,
  // and the cells as they are: for a console whose display reads no cells.
  void moveOverLines(int firstRow, std::size_t count);
  // Writes a text of glyphs alone (no byte below 20h) that fits in what is left of the
  // cursor's row, which is not waiting to wrap: what write() does with it, without looking.
  void writeGlyphsInRow(std::string_view text);
  // Moves the cursor as writeGlyphsInRow of `count` glyphs does, and leaves the cells.
  void moveOverGlyphsInRow(std::size_t count);
  // The columns from the cursor to the row's end: 0 while it waits to wrap.
  std::size_t columnsLeft() const { return wrapPending_ ? 0 : roomInRow(); }
  // Writes one byte as its glyph, whatever its code.
  void writeGlyph(std::uint8_t byte);
  void lineEnd();
  void scrollUp();
  void setCell(int row, int column, std::uint8_t byte);
  void ringBell() { ++bellsRung_; }

 private:
  void advanceToNextRow();
  // The cursor's column lies in the row, so this is 1 to kColumns; said so to the compiler
  // too, which otherwise takes a row's copy for one that may run past a short text.
  std::size_t roomInRow() const {
    return static_cast<std::size_t>(kColumns - std::clamp(column_, 1, kColumns) + 1);
  }
  // Copies glyphs that fit in what is left of the cursor's row and moves the cursor on.
  void copyIntoRow(const std::uint8_t* bytes, std::size_t count);
  // Moves the cursor on by that many glyphs in its row.
  void advanceInRow(std::size_t count);
  void control(std::uint8_t byte);

  std::array<std::array<std::uint8_t, kColumns>, kRows> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  CursorShape cursorShape_ = CursorShape::Hidden;
  std::uint64_t version_ = 0;
  std::uint64_t bellsRung_ = 0;
};

}  // namespace sylk2tav
