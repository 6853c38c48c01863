#include "sylk/DistantRows.h"

#include <cstring>

namespace sylk2tav {
namespace {

// A record is the cell's slot, then what it gives: the kind of its value, or a format.
constexpr std::uint8_t kFormatRecord = 0xFF;
constexpr std::uint8_t kPlainDecimal = 1, kPlainText = 2;
constexpr std::size_t kSpareRows = 2;
// A row whose records have grown beyond this is not kept for use again.
constexpr std::size_t kLargestSpareRow = 256 * 1024;

bool holdsText(HeldCell::Kind kind, bool plainDecimal) {
  return kind == HeldCell::Kind::Text || kind == HeldCell::Kind::Error ||
         (kind == HeldCell::Kind::Number && plainDecimal);
}

bool holdsNumber(HeldCell::Kind kind) {
  return kind == HeldCell::Kind::Number || kind == HeldCell::Kind::Boolean;
}

template <typename T>
void appendBytesOf(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T readBytesOf(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

void readRecords(std::string_view records, std::vector<HeldCell>& cells) {
  for (HeldCell& cell : cells) cell.clear();
  const char* at = records.data();
  const char* const end = at + records.size();
  while (at < end) {
    HeldCell& cell = cells[static_cast<std::uint8_t>(at[0])];
    const auto what = static_cast<std::uint8_t>(at[1]);
    at += 2;
    if (what == kFormatRecord) {
      cell.format = readBytesOf<std::int32_t>(at);
      continue;
    }
    cell.clearValue();
    cell.kind = static_cast<HeldCell::Kind>(what);
    const auto flags = static_cast<std::uint8_t>(*at++);
    cell.plainDecimal = (flags & kPlainDecimal) != 0;
    cell.plainText = (flags & kPlainText) != 0;
    cell.decimals = static_cast<std::int8_t>(*at++);
    if (holdsText(cell.kind, cell.plainDecimal)) {
      const auto size = readBytesOf<std::uint32_t>(at);
      cell.text.borrow(std::string_view(at, size));
      at += size;
    } else if (holdsNumber(cell.kind)) {
      cell.number = readBytesOf<double>(at);
    }
  }
}

}  // namespace

DistantRows::DistantRows() = default;
DistantRows::~DistantRows() = default;

DistantRows::Row& DistantRows::open(std::int64_t row) {
  auto at = rows_.lower_bound(row);
  if (at != rows_.end() && at->first == row) return at->second;
  if (!spare_.empty()) {
    Rows::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = row;
    at = rows_.insert(at, std::move(node));
  } else {
    at = rows_.emplace_hint(at, row, Row{});
    at->second.bytes = kRowCost + at->second.records.capacity();
  }
  bytes_ += at->second.bytes;
  return at->second;
}

void DistantRows::account(Row& row) {
  std::size_t bytes = kRowCost + row.records.capacity();
  bytes_ += bytes - row.bytes;
  row.bytes = bytes;
}

void DistantRows::addValue(std::int64_t row, std::size_t slot, const HeldCell& cell) {
  Row& held = open(row);
  std::string& out = held.records;
  const char head[] = {static_cast<char>(slot), static_cast<char>(cell.kind),
                       static_cast<char>((cell.plainDecimal ? kPlainDecimal : 0) |
                                         (cell.plainText ? kPlainText : 0)),
                       static_cast<char>(cell.decimals)};
  out.append(head, sizeof head);
  if (holdsText(cell.kind, cell.plainDecimal)) {
    std::string_view text = cell.text.view();
    appendBytesOf(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
  } else if (holdsNumber(cell.kind)) {
    appendBytesOf(out, cell.number);
  }
  account(held);
}

void DistantRows::addFormat(std::int64_t row, std::size_t slot, int format) {
  Row& held = open(row);
  held.records += static_cast<char>(slot);
  held.records += static_cast<char>(kFormatRecord);
  appendBytesOf(held.records, static_cast<std::int32_t>(format));
  account(held);
}

bool DistantRows::read(std::int64_t row, std::vector<HeldCell>& cells) {
  auto found = rows_.find(row);
  if (spilled_ == nullptr) {
    if (found == rows_.end()) return false;
    readRecords(found->second.records, cells);
    return true;
  }
  // The runs hold the older records, memory the newer.
  read_.clear();
  spilled_->takeRow(row, read_);
  if (found != rows_.end()) read_ += found->second.records;
  if (read_.empty()) return false;
  readRecords(read_, cells);
  return true;
}

void DistantRows::spill() {
  if (rows_.empty()) return;
  if (spilled_ == nullptr) spilled_ = std::make_unique<SpilledRuns>();
  spilled_->beginRun();
  for (const auto& [row, held] : rows_) spilled_->addRow(row, held.records);
  spilled_->endRun();
  clear();
}

void DistantRows::release(std::int64_t row) {
  if (rows_.empty()) return;
  auto at = rows_.find(row);
  if (at != rows_.end()) letGoOf(at);
}

void DistantRows::letGoOf(Rows::iterator at) {
  bytes_ -= at->second.bytes;
  if (spare_.size() >= kSpareRows || at->second.records.capacity() > kLargestSpareRow) {
    rows_.erase(at);
    return;
  }
  at->second.records.clear();
  spare_.push_back(rows_.extract(at));
}

void DistantRows::clear() {
  while (!rows_.empty()) letGoOf(rows_.begin());
}

}  // namespace sylk2tav
