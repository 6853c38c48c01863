#include "sheet/HeldRows.h"

namespace sylk2tav {
namespace {

// A row whose texts have grown beyond this is not kept for use again.
constexpr std::size_t kLargestSpareRow = 256 * 1024;

}  // namespace

HeldRows::HeldRows(std::size_t slots) : slots_(slots), near_(kNearRows), shown_(slots) {
  for (NearRow& near : near_) near.row = freshRow();
}

std::size_t HeldRows::rowCost() const {
  return slots_ * sizeof(HeldCell);
}

// The ring row `row`, opened when it falls in the ring and is not held further on already.
HeldRows::Row* HeldRows::openRingRow(std::int64_t row) {
  NearRow& near = near_[nearSlot(row)];
  if (near.held && near.number == row) return &near.row;
  if (near.held || row < nearFirst_ || row - nearFirst_ >= static_cast<std::int64_t>(kNearRows))
    return nullptr;
  // A row with cells further on stays there, and once rows were spilled any row may have.
  if (!distant_.empty() && (distant_.spilled() || distant_.holds(row))) return nullptr;
  near.held = true;
  near.number = row;
  return &near.row;
}

HeldCell& HeldRows::pendingDistantCell(std::int64_t row, std::size_t slot) {
  pending_.clear();
  pendingRow_ = row;
  pendingSlot_ = slot;
  distantPending_ = true;
  return pending_;
}

void HeldRows::keepDistantCell() {
  distantPending_ = false;
  distant_.addValue(pendingRow_, pendingSlot_, pending_);
}

void HeldRows::setFormat(std::int64_t row, std::size_t slot, int format) {
  if (Row* near = openRingRow(row)) {
    near->cells[slot].format = format;
    return;
  }
  distant_.addFormat(row, slot, format);
}

void HeldRows::setLongerText(std::int64_t row, HeldCell& cell, std::string_view text) {
  std::size_t before = cell.text.capacity();
  cell.text.assign(text);
  std::size_t after = cell.text.capacity();
  if (&cell == &pending_ || after == before) return;  // the pending cell's bytes are counted as kept
  near_[nearSlot(row)].row.bytes += after - before;
}

void HeldRows::keepBorrowedTexts() {
  borrowing_ = false;
  for (NearRow& near : near_) {
    if (!near.held) continue;
    for (HeldCell& cell : near.row.cells) {
      if (cell.text.borrowed()) setText(near.number, cell, cell.text.view());
    }
  }
}

void HeldRows::letGoOfNear(NearRow& near) {
  if (last_ == &near.row) last_ = nullptr;
  near.held = false;
  if (near.row.bytes > kLargestSpareRow + rowCost()) {
    near.row = freshRow();
    return;
  }
  for (HeldCell& cell : near.row.cells) cell.clear();
}

void HeldRows::release(std::int64_t row) {
  if (row >= nearFirst_) nearFirst_ = row + 1;
  NearRow& near = near_[nearSlot(row)];
  if (near.held && near.number == row) {
    letGoOfNear(near);
    return;
  }
  distant_.release(row);
}

}  // namespace sylk2tav
