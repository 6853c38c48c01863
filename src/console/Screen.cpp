#include "console/Screen.h"

#include <algorithm>
#include <cstring>

#include "base/ByteCopy.h"
#include "base/ByteScan.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kBlank = 0x20;

// The bytes that act instead of showing a glyph.
constexpr std::array<bool, 256> makeControlTable() {
  std::array<bool, 256> table{};
  for (int byte : {0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x1C, 0x1D, 0x1E, 0x1F}) table[byte] = true;
  return table;
}
constexpr std::array<bool, 256> kActs = makeControlTable();

// Where the run of glyph bytes from `at` ends: at the first byte that acts.
std::size_t endOfGlyphs(const std::uint8_t* bytes, std::size_t at, std::size_t size) {
  const std::uint8_t* end = bytes + size;
  // A stop at a byte that is not in kActs is a glyph too, so the search resumes just behind it.
  const std::uint8_t* stop = findControlOr(bytes + at, end, 0);
  while (stop < end && !kActs[*stop]) stop = findControlOr(stop + 1, end, 0);
  return static_cast<std::size_t>(stop - bytes);
}

}  // namespace

Screen::Screen() {
  for (auto& line : cells_) line.fill(kBlank);
}

void Screen::clear() {
  for (auto& line : cells_) line.fill(kBlank);
  placeCursor(1, 1, false);
}

void Screen::moveTo(int row, int column) { placeCursor(row, column, false); }

void Screen::placeCursor(int row, int column, bool wrapPending) {
  row_ = row;
  column_ = column;
  wrapPending_ = wrapPending;
  ++version_;
}

void Screen::setCursorShape(CursorShape shape) {
  cursorShape_ = shape;
  ++version_;
}

void Screen::setCell(int row, int column, std::uint8_t byte) {
  cells_[row - 1][column - 1] = byte;
  ++version_;
}

void Screen::scrollUp() {
  // The rows overlap, hence memmove: 23 rows of 80 cells move up, row 25 stays, and the cursor is
  // left to the caller.
  std::memmove(cells_[0].data(), cells_[1].data(), (kScrollRows - 1) * kColumns);
  cells_[kScrollRows - 1].fill(kBlank);
  ++version_;
}

void Screen::advanceToNextRow() {
  column_ = 1;
  wrapPending_ = false;
  // A line end on row 25 also scrolls the rows above and brings the cursor to row 24.
  if (row_ >= kScrollRows) {
    scrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
}

void Screen::lineEnd() {
  advanceToNextRow();
  ++version_;
}

void Screen::writeGlyph(std::uint8_t byte) {
  if (wrapPending_) advanceToNextRow();
  cells_[row_ - 1][column_ - 1] = byte;
  if (column_ == kColumns) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
  ++version_;
}

Screen::Written Screen::write(std::string_view text) {
  Written written;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (text.empty()) return written;
  // Most texts are glyphs only and fit in what is left of the row: one copy.
  std::size_t rowLeft = wrapPending_ ? 0 : roomInRow();
  if (text.size() <= rowLeft && findControlOr(bytes, bytes + text.size(), 0) == bytes + text.size()) {
    copyIntoRow(bytes, text.size());
    ++version_;
    return written;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    if (bytes[at] == '\r' || bytes[at] == '\n') written.holdsLineEnds = true;
    if (kActs[bytes[at]]) {
      control(bytes[at++]);
      continue;
    }
    // A run of glyphs is copied row by row rather than byte by byte.
    std::size_t end = endOfGlyphs(bytes, at, text.size());
    while (at < end) {
      if (wrapPending_) advanceToNextRow();
      std::size_t room = roomInRow();
      std::size_t count = end - at < room ? end - at : room;
      copyIntoRow(bytes + at, count);
      at += count;
    }
  }
  ++version_;
  return written;
}

void Screen::writeGlyphsInRow(std::string_view text) {
  copyIntoRow(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  ++version_;
}

void Screen::moveOverGlyphsInRow(std::size_t count) {
  advanceInRow(count);
  ++version_;
}

void Screen::writeLinesOverBlanks(int firstRow, int blankWidth,
                                  std::span<const std::string_view> texts) {
  if (texts.empty()) return;
  const auto blanks = static_cast<std::size_t>(blankWidth);
  // Behind 64 to 80 blanks (a record's values), the row is blanked with five stores and the
  // text copied over it, rather than the blanks after the text measured out.
  const bool fiveStores = blanks >= 64 && blanks <= 80;
  int row = firstRow;
  for (std::string_view text : texts) {
    std::uint8_t* cells = cells_[static_cast<std::size_t>(row - 1)].data();
    if (fiveStores) fillBlankRow(cells, blanks);
    copyBytes(cells, text.data(), text.size());
    if (!fiveStores && blanks > text.size()) fillBlanks(cells + text.size(), blanks - text.size());
    // A line end on the last row of those that scroll moves them up, before the next text,
    // which still goes to the row below (a move, not a line end, takes it there).
    if (row >= kScrollRows) scrollUp();
    ++row;
  }
  moveOverLines(firstRow, texts.size());
}

void Screen::moveOverLines(int firstRow, std::size_t count) {
  if (count == 0) return;
  int row = firstRow + static_cast<int>(count);
  row_ = row > kScrollRows ? kScrollRows : row;
  column_ = 1;
  wrapPending_ = false;
  ++version_;
}

void Screen::copyIntoRow(const std::uint8_t* bytes, std::size_t count) {
  copyBytes(&cells_[row_ - 1][column_ - 1], bytes, count);
  advanceInRow(count);
}

void Screen::advanceInRow(std::size_t count) {
  column_ += static_cast<int>(count);
  if (column_ > kColumns) {
    column_ = kColumns;
    wrapPending_ = true;
  }
}

void Screen::control(std::uint8_t byte) {
  switch (byte) {
    case 0x07:
      ringBell();
      break;
    case 0x09:
      // Blanks overwrite the cells up to the next tab stop, at least one: column 1 goes to 9. From
      // column 73 the pending wrap ends the loop at column 80, before a blank could spill onto the
      // next row.
      do writeGlyph(kBlank);
      while (!wrapPending_ && (column_ - 1) % 8 != 0);
      break;
    case 0x0A:
    // Each of the two ends the line by itself, so a CR followed by an LF moves down two rows.
    case 0x0D:
      advanceToNextRow();
      break;
    case 0x0B:
      placeCursor(1, 1, false);
      break;
    case 0x0C:
      clear();
      break;
    case 0x1C:  // right; from column 80 to the start of the next row
      // At the end of row 24 the cursor stays put but loses its pending wrap, so the next glyph
      // overwrites column 80.
      if (column_ < kColumns && !wrapPending_) {
        ++column_;
      } else if (row_ < kScrollRows) {
        placeCursor(row_ + 1, 1, false);
      }
      wrapPending_ = false;
      break;
    case 0x1D:  // left; from column 1 to the end of the row above
      wrapPending_ = false;
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        placeCursor(row_ - 1, kColumns, false);
      }
      break;
    case 0x1E:
      if (row_ > 1) --row_;
      wrapPending_ = false;
      break;
    case 0x1F:
      // Moving down stops at row 24; row 25 is reached only by placing the cursor there.
      if (row_ < kScrollRows) ++row_;
      wrapPending_ = false;
      break;
    default:
      break;
  }
}

}  // namespace sylk2tav
