#include "sylk/HeldRows.h"

#include <cstring>

namespace sylk2tav {
namespace {

constexpr std::size_t kSpareRows = 2;
// A row whose texts have grown beyond this is not kept for use again.
constexpr std::size_t kLargestSpareRow = 256 * 1024;

}  // namespace

void HeldText::grow(std::size_t size) {
  std::size_t capacity = capacity_ < 32 ? 32 : capacity_;
  while (capacity < size) capacity *= 2;
  bytes_ = std::make_unique<char[]>(capacity);
  capacity_ = capacity;
}

void HeldText::assignUnescaped(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  char* out = bytes_.get();
  for (;;) {
    auto semicolon = static_cast<const char*>(std::memchr(at, ';', static_cast<std::size_t>(end - at)));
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
}

std::size_t HeldRows::rowCost() const {
  return sizeof(Rows::value_type) + 4 * sizeof(void*) + slots_ * sizeof(HeldCell);
}

HeldRows::Row& HeldRows::open(std::int64_t row) {
  auto at = rows_.lower_bound(row);
  if (at != rows_.end() && at->first == row) return at->second;
  if (!spare_.empty()) {
    // A spare row keeps its count: its texts keep their size when let go of.
    Rows::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = row;
    at = rows_.insert(at, std::move(node));
  } else {
    at = rows_.emplace_hint(at, row, Row{std::vector<HeldCell>(slots_), rowCost()});
  }
  bytes_ += at->second.bytes;
  return at->second;
}

void HeldRows::setLongerText(std::int64_t row, HeldCell& cell, std::string_view text) {
  std::size_t before = cell.text.capacity();
  cell.text.assign(text);
  std::size_t after = cell.text.capacity();
  if (after != before) {
    rows_.find(row)->second.bytes += after - before;
    bytes_ += after - before;
  }
}

void HeldRows::release(std::int64_t row) {
  auto at = rows_.find(row);
  if (at == rows_.end()) return;
  if (last_ == &at->second) last_ = nullptr;
  bytes_ -= at->second.bytes;
  if (spare_.size() >= kSpareRows || at->second.bytes > kLargestSpareRow + rowCost()) {
    rows_.erase(at);
    return;
  }
  for (HeldCell& cell : at->second.cells) {
    cell.kind = HeldCell::Kind::Empty;
    cell.format = SheetFormats::kNone;
    cell.text.clear();
  }
  spare_.push_back(rows_.extract(at));
}

void HeldRows::clear() {
  while (!rows_.empty()) release(rows_.begin()->first);
}

std::optional<std::int64_t> HeldRows::shrinkTo(std::size_t target) {
  std::optional<std::int64_t> lowestLetGo;
  while (bytes_ > target && rows_.size() > 1) {
    auto highest = std::prev(rows_.end());
    lowestLetGo = highest->first;
    if (last_ == &highest->second) last_ = nullptr;
    bytes_ -= highest->second.bytes;
    rows_.erase(highest);
  }
  return lowestLetGo;
}

}  // namespace sylk2tav
