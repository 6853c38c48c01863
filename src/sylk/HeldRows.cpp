/*
 * Stores rows in two places: a ring of eight for the rows next to be shown, and a map for those
 * further off or below the ring's start. A row stays where it was opened until it is let go of,
 * and its storage is then usually emptied for another row. Each row carries its own byte count,
 * which joins the total while the row is held, so every change of a text's capacity must reach
 * both counts.
 */
#include "sylk/HeldRows.h"

#include <cstring>

namespace sylk2tav {
namespace {

constexpr std::size_t kSpareRows = 2;
// A row whose texts have grown beyond this is not kept for use again.
constexpr std::size_t kLargestSpareRow = 256 * 1024;

}  // namespace

// Doubles from at least 32, so 100 bytes get a buffer of 128. The old bytes are not carried over:
// the caller must write the whole text afterwards.
void HeldText::grow(std::size_t size) {
  std::size_t capacity = capacity_ < 32 ? 32 : capacity_;
  while (capacity < size) capacity *= 2;
  bytes_ = std::make_unique<char[]>(capacity);
  capacity_ = capacity;
}

// "a;;b;c" becomes "a;b;c", and ";;;" becomes ";;". The result is never longer than `text`, so
// room for `text` is enough.
void HeldText::assignUnescaped(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  char* out = bytes_.get();
  for (;;) {
    auto semicolon =
        static_cast<const char*>(std::memchr(at, ';', static_cast<std::size_t>(end - at)));
    if (semicolon == nullptr) break;
    // One ";" of a pair is kept; a lone one stays as it is.
    std::memcpy(out, at, static_cast<std::size_t>(semicolon - at) + 1);
    out += semicolon - at + 1;
    at = semicolon + 1;
    if (at != end && *at == ';') ++at;
  }
  std::memcpy(out, at, static_cast<std::size_t>(end - at));
  out += end - at;
  size_ = static_cast<std::size_t>(out - bytes_.get());
  borrowed_ = nullptr;
}

HeldRows::HeldRows(std::size_t slots) : slots_(slots), near_(kNearRows) {
  for (NearRow& near : near_) near.row = freshRow();
}

// An estimate: the four pointers stand for the map node's own overhead, and the buffers of the
// texts are added as they grow.
std::size_t HeldRows::rowCost() const {
  return sizeof(Rows::value_type) + 4 * sizeof(void*) + slots_ * sizeof(HeldCell);
}

HeldRows::Row& HeldRows::open(std::int64_t row) {
  NearRow& near = near_[nearSlot(row)];
  if (near.held && near.number == row) return near.row;
  // Serves both as the search and as the hint for the insertion below.
  auto at = rows_.lower_bound(row);
  if (at != rows_.end() && at->first == row) return at->second;
  ++count_;
  // With nearFirst_ at 5, rows 5 to 12 may enter the ring. Row 13 would share the place of row 5,
  // so it goes to the map, as does a row whose place is still taken.
  if (!near.held && row >= nearFirst_ && row - nearFirst_ < static_cast<std::int64_t>(kNearRows)) {
    // A ring row keeps its count: its texts keep their size when let go of.
    near.held = true;
    near.number = row;
    bytes_ += near.row.bytes;
    return near.row;
  }
  if (!spare_.empty()) {
    // A spare row keeps its count: its texts keep their size when let go of.
    Rows::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = row;
    at = rows_.insert(at, std::move(node));
  } else {
    at = rows_.emplace_hint(at, row, freshRow());
  }
  bytes_ += at->second.bytes;
  return at->second;
}

// The row must be held: the result of the map search is used unchecked.
HeldRows::Row& HeldRows::heldRow(std::int64_t row) {
  NearRow& near = near_[nearSlot(row)];
  if (near.held && near.number == row) return near.row;
  return rows_.find(row)->second;
}

void HeldRows::setLongerText(std::int64_t row, HeldCell& cell, std::string_view text) {
  std::size_t before = cell.text.capacity();
  cell.text.assign(text);
  std::size_t after = cell.text.capacity();
  if (after != before) {
    heldRow(row).bytes += after - before;
    bytes_ += after - before;
  }
}

void HeldRows::keepBorrowedTexts() {
  borrowing_ = false;
  for (NearRow& near : near_) {
    if (!near.held) continue;
    // Only ring rows are searched, because borrowText copies at once for a row in the map.
    for (HeldCell& cell : near.row.cells) {
      if (cell.text.borrowed()) setText(near.number, cell, cell.text.view());
    }
  }
}

void HeldRows::letGoOfNear(NearRow& near, bool keepStorage) {
  // Without this, cell() would go on handing out cells of a row that is no longer held.
  if (last_ == &near.row) last_ = nullptr;
  bytes_ -= near.row.bytes;
  --count_;
  near.held = false;
  if (!keepStorage || near.row.bytes > kLargestSpareRow + rowCost()) {
    near.row = freshRow();
    return;
  }
  for (HeldCell& cell : near.row.cells) {
    cell.kind = HeldCell::Kind::Empty;
    cell.format = SheetFormats::kNone;
    cell.text.clear();
  }
}

void HeldRows::release(std::int64_t row) {
  // Moves the ring's start forward even when the row was not held, and never back.
  if (row >= nearFirst_) nearFirst_ = row + 1;
  NearRow& near = near_[nearSlot(row)];
  if (near.held && near.number == row) {
    letGoOfNear(near, true);
    return;
  }
  if (rows_.empty()) return;
  auto at = rows_.find(row);
  if (at != rows_.end()) letGoOfKept(at);
}

void HeldRows::letGoOfKept(Rows::iterator at) {
  if (last_ == &at->second) last_ = nullptr;
  bytes_ -= at->second.bytes;
  --count_;
  if (spare_.size() >= kSpareRows || at->second.bytes > kLargestSpareRow + rowCost()) {
    rows_.erase(at);
    return;
  }
  for (HeldCell& cell : at->second.cells) {
    cell.kind = HeldCell::Kind::Empty;
    cell.format = SheetFormats::kNone;
    cell.text.clear();
  }
  // Extracting keeps the node itself, so that open can give it a new number without allocating.
  spare_.push_back(rows_.extract(at));
}

void HeldRows::clear() {
  for (NearRow& near : near_) {
    if (near.held) letGoOfNear(near, true);
  }
  while (!rows_.empty()) letGoOfKept(rows_.begin());
}

// Goes from the highest row down, so the last one let go is the lowest. With 3 and 4 in the ring
// and 20 in the map, 20 goes first, then 4, and row 3 stays even if it alone exceeds `target`.
// Storage is given up here, not kept as spare.
std::optional<std::int64_t> HeldRows::shrinkTo(std::size_t target) {
  std::optional<std::int64_t> lowestLetGo;
  while (bytes_ > target && count_ > 1) {
    NearRow* highestNear = nullptr;
    std::int64_t highest = rows_.empty() ? 0 : std::prev(rows_.end())->first;
    for (NearRow& near : near_) {
      if (near.held && (rows_.empty() || near.number > highest) &&
          (highestNear == nullptr || near.number > highestNear->number)) {
        highestNear = &near;
      }
    }
    if (highestNear != nullptr) {
      lowestLetGo = highestNear->number;
      letGoOfNear(*highestNear, false);
      continue;
    }
    // The map cannot be empty here: more than one row is held, and an empty map would have left a
    // ring row to choose.
    auto last = std::prev(rows_.end());
    lowestLetGo = last->first;
    if (last_ == &last->second) last_ = nullptr;
    bytes_ -= last->second.bytes;
    --count_;
    rows_.erase(last);
  }
  return lowestLetGo;
}

}  // namespace sylk2tav
