// The cells of a spreadsheet's rows that are not yet shown, held while more of their cells
// may come. The rows of a file written row by row come and go one after the other and
// reuse the storage of those before them, so holding them allocates nothing once the first
// few have passed; rows further on, of cells far out of row order, are held in about as
// many bytes as their values take.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sheet/DistantRows.h"
#include "sheet/HeldCell.h"

namespace sylk2tav {

class HeldRows {
 public:
  // Every row holds `slots` cells: one per column that becomes a field.
  explicit HeldRows(std::size_t slots);

  // The cell in `slot` of `row`, to store a value in: its value before is gone, its own
  // format stays. Once it holds the value, stored() must be called before any other cell.
  HeldCell& cellToStoreIn(std::int64_t row, std::size_t slot) {
    if (row != lastRow_ || last_ == nullptr) {
      last_ = openRingRow(row);
      lastRow_ = row;
      if (last_ == nullptr) return pendingDistantCell(row, slot);
    }
    HeldCell& cell = last_->cells[slot];
    cell.clearValue();
    return cell;
  }
  // Keeps the value just stored in the cell that cellToStoreIn() gave.
  void stored() {
    if (distantPending_) keepDistantCell();
  }
  // Gives `slot` of `row` its own format, keeping its value.
  void setFormat(std::int64_t row, std::size_t slot, int format);
  // Sets the text of a cell that cellToStoreIn() gave last to a view of `text`, bytes of the file's
  // buffer that stay until keepBorrowed: the rows of the ring are shown soon, so their
  // values are seldom copied at all. A cell of a row further on is copied by stored().
  void borrowText(HeldCell& cell, std::string_view text) {
    cell.text.borrow(text);
    borrowing_ = true;
  }
  // Copies every text borrowed since the last call: the bytes they view are about to go.
  void keepBorrowed() {
    if (borrowing_) keepBorrowedTexts();
  }
  // Sets a cell's text, keeping the count of bytes held.
  void setText(std::int64_t row, HeldCell& cell, std::string_view text) {
    if (text.size() <= cell.text.capacity()) {
      cell.text.assign(text);
      return;
    }
    setLongerText(row, cell, text);
  }
  // setText of `text` with each ";;" made one ";".
  void setUnescapedText(std::int64_t row, HeldCell& cell, std::string_view text) {
    if (text.size() > cell.text.capacity()) setLongerText(row, cell, text);
    cell.text.assignUnescaped(text);
  }
  // The cells of `row`, to show it: nullptr when none of them is held. A row held further on
  // is read back into cells of its own here; its texts last until it is let go of.
  const std::vector<HeldCell>* rowToShow(std::int64_t row) {
    const NearRow& near = near_[nearSlot(row)];
    if (near.held && near.number == row) return &near.row.cells;
    if (distant_.empty()) return nullptr;
    return distant_.read(row, shown_) ? &shown_ : nullptr;
  }
  // Lets go of a row once it is shown; the rows after it are the next to come.
  void release(std::int64_t row);
  // The bytes of the rows further on held in memory; the ring's are bounded by its size.
  std::size_t bytes() const { return distant_.bytes(); }
  // Writes the rows further on held in memory out to a temporary file, to be read back as
  // they are shown. From then on every row but those of the ring is held further on.
  void spill() { distant_.spill(); }

 private:
  struct Row {
    std::vector<HeldCell> cells;
    std::size_t bytes = 0;
  };
  // The rows just after the last one let go of (those of a file written row by row) stand
  // in a ring, each in the place its number gives, with no search and no allocation.
  static constexpr std::size_t kNearRows = 8;
  struct NearRow {
    Row row;
    std::int64_t number = 0;
    bool held = false;
  };
  static std::size_t nearSlot(std::int64_t row) {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(row) % kNearRows);
  }
  Row* openRingRow(std::int64_t row);
  HeldCell& pendingDistantCell(std::int64_t row, std::size_t slot);
  void keepDistantCell();
  void letGoOfNear(NearRow& near);
  void keepBorrowedTexts();
  void setLongerText(std::int64_t row, HeldCell& cell, std::string_view text);
  std::size_t rowCost() const;
  Row freshRow() const { return Row{std::vector<HeldCell>(slots_), rowCost()}; }

  std::size_t slots_;
  std::vector<NearRow> near_;
  std::int64_t nearFirst_ = 1;  // the ring's first row: the one after the last let go of
  Row* last_ = nullptr;         // the ring row a cell was last stored in
  std::int64_t lastRow_ = 0;
  bool borrowing_ = false;  // texts may have been borrowed since keepBorrowed

  DistantRows distant_;
  HeldCell pending_;  // a value for a row further on, until stored() keeps it
  std::int64_t pendingRow_ = 0;
  std::size_t pendingSlot_ = 0;
  bool distantPending_ = false;
  std::vector<HeldCell> shown_;  // the cells of the distant row found last
};

}  // namespace sylk2tav
