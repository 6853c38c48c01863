// The cells of a spreadsheet's rows that are not yet shown, held while more of their cells
// may come. Rows are kept by number; the rows of a file written row by row come and go one
// after the other and reuse the storage of those before them, so holding them allocates
// nothing once the first few have passed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteCopy.h"
#include "sylk/SheetFormats.h"

namespace sylk2tav {

// The bytes of a held value: a buffer that keeps its size for the next value stored in it,
// or a view of bytes that stand elsewhere while they last.
class HeldText {
 public:
  std::string_view view() const { return {borrowed_ != nullptr ? borrowed_ : bytes_.get(), size_}; }
  std::size_t capacity() const { return capacity_; }
  bool borrowed() const { return borrowed_ != nullptr; }
  void clear() {
    size_ = 0;
    borrowed_ = nullptr;
  }
  void assign(std::string_view text) {
    if (text.size() > capacity_) grow(text.size());
    copyBytes(bytes_.get(), text.data(), text.size());
    size_ = text.size();
    borrowed_ = nullptr;
  }
  // Sets the text to a view of `text`, whose bytes must be copied (assign) before they go.
  void borrow(std::string_view text) {
    borrowed_ = text.data();
    size_ = text.size();
  }
  // Sets the text to `text` with each ";;" made one ";", when its capacity holds `text`.
  void assignUnescaped(std::string_view text);

 private:
  void grow(std::size_t size);
  std::unique_ptr<char[]> bytes_;
  const char* borrowed_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct HeldCell {
  enum class Kind : std::uint8_t { Empty, Text, Number, Boolean, Error, FormulaOnly };
  Kind kind = Kind::Empty;
  bool plainDecimal = false;         // a number whose text is already its General form
  bool plainText = false;            // text of bytes 20h to 7Eh alone, the same in code page 437
  std::int8_t decimals = 0;          // for a plain decimal, the digits after its point
  int format = SheetFormats::kNone;  // the cell's own format, if an F record gave one
  double number = 0;
  HeldText text;  // the text of a value, its ";;" undone and its quotes removed
};

class HeldRows {
 public:
  // Every row holds `slots` cells: one per column that becomes a field.
  explicit HeldRows(std::size_t slots);

  // The cell in `slot` of `row`, made empty when the row is not held yet.
  HeldCell& cell(std::int64_t row, std::size_t slot) {
    if (row != lastRow_ || last_ == nullptr) {
      last_ = &open(row);
      lastRow_ = row;
      lastNear_ = last_ == &near_[nearSlot(row)].row;
    }
    return last_->cells[slot];
  }
  // Sets the text of a cell that cell() gave last to a view of `text`, bytes of the file's
  // buffer that stay until keepBorrowed: the rows of the ring are shown soon, so their
  // values are seldom copied at all. A cell of another row takes a copy at once.
  void borrowText(std::int64_t row, HeldCell& cell, std::string_view text) {
    if (!lastNear_) {
      setText(row, cell, text);
      return;
    }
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
  // The row, if it is held.
  const std::vector<HeldCell>* find(std::int64_t row) const {
    const NearRow& near = near_[nearSlot(row)];
    if (near.held && near.number == row) return &near.row.cells;
    if (rows_.empty()) return nullptr;
    auto at = rows_.find(row);
    return at == rows_.end() ? nullptr : &at->second.cells;
  }
  // Lets go of a row once it is shown; the rows after it are the next to come.
  void release(std::int64_t row);
  void clear();
  std::size_t bytes() const { return bytes_; }
  // Lets go of the highest rows until at most `target` bytes are held, keeping the lowest
  // row; returns the lowest row let go, if any.
  std::optional<std::int64_t> shrinkTo(std::size_t target);

 private:
  struct Row {
    std::vector<HeldCell> cells;
    std::size_t bytes = 0;
  };
  // The rows just after the last one let go of (those of a file written row by row) stand
  // in a ring, each in the place its number gives, with no search and no allocation; the
  // others are kept by number.
  static constexpr std::size_t kNearRows = 8;
  struct NearRow {
    Row row;
    std::int64_t number = 0;
    bool held = false;
  };
  static std::size_t nearSlot(std::int64_t row) {
    return static_cast<std::size_t>(static_cast<std::uint64_t>(row) % kNearRows);
  }
  using Rows = std::map<std::int64_t, Row>;
  Row& open(std::int64_t row);
  Row& heldRow(std::int64_t row);
  void letGoOfNear(NearRow& near, bool keepStorage);
  void keepBorrowedTexts();
  void letGoOfKept(Rows::iterator at);
  void setLongerText(std::int64_t row, HeldCell& cell, std::string_view text);
  std::size_t rowCost() const;
  Row freshRow() const { return Row{std::vector<HeldCell>(slots_), rowCost()}; }

  std::size_t slots_;
  std::vector<NearRow> near_;
  std::int64_t nearFirst_ = 1;  // the ring's first row: the one after the last let go of
  Rows rows_;
  std::vector<Rows::node_type> spare_;  // rows let go of, to be used again
  std::size_t bytes_ = 0;
  std::size_t count_ = 0;  // the rows held
  Row* last_ = nullptr;    // the row a cell was last stored in
  std::int64_t lastRow_ = 0;
  bool lastNear_ = false;   // that row stands in the ring
  bool borrowing_ = false;  // texts may have been borrowed since keepBorrowed
};

}  // namespace sylk2tav
