/*
 * Keeps each row as one string of packed records, appended as values and formats arrive and
 * replayed in that order by read(). A row that gathers many records is compacted to the last value
 * and last format of each slot. spill() moves the rows in memory to a run, after which read()
 * joins what the runs hold with what memory has gathered since. The byte total follows each
 * string's capacity and covers only rows in the map, not the spare nodes.
 */
#include "sheet/DistantRows.h"

#include <array>
#include <cstring>

namespace sylk2tav {
namespace {

// A record is the cell's slot, then what it gives: the kind of its value (then the decimals
// of a plain decimal, and its text or number), or a format.
constexpr std::uint8_t kFormatRecord = 0xFF;
constexpr std::size_t kValueHead = 3;  // the slot, the kind and the decimals
constexpr std::size_t kSpareRows = 2;
// A row whose records have grown beyond this is not kept for use again.
constexpr std::size_t kLargestSpareRow = 256 * 1024;

bool holdsNumber(HeldCell::Kind kind) {
  return kind == HeldCell::Kind::Number;
}

template <typename T>
void appendBytesOf(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Records are packed without padding, so a number may stand at an unaligned address; copying its
// bytes avoids reading it through a misaligned pointer.
template <typename T>
T readBytesOf(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

// The bytes of the record at `at`.
std::size_t recordSize(const char* at) {
  // The second byte tells the layout: a format takes 6 bytes, a number 11, a text of three
  // characters 3 + 4 + 3 = 10, and a kind without content 3. `at` must be the start of a whole
  // record.
  const auto what = static_cast<std::uint8_t>(at[1]);
  if (what == kFormatRecord) return 2 + sizeof(std::int32_t);
  const auto kind = static_cast<HeldCell::Kind>(what);
  if (HeldCell::holdsText(kind)) {
    std::uint32_t size;
    std::memcpy(&size, at + kValueHead, sizeof size);
    return kValueHead + sizeof size + size;
  }
  return holdsNumber(kind) ? kValueHead + sizeof(double) : kValueHead;
}

// How many records a row may gather before those that later ones replace are dropped.
constexpr std::size_t kRecordsBeforeKeepingLast = 64;

// `cells` must have an element for each slot recorded, as the index is not checked. Texts are
// borrowed from `records`, so they last only while that string stays unchanged.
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
    // Clears only the value, so that a format record read earlier for the same slot stays in
    // force.
    cell.clearValue();
    cell.kind = static_cast<HeldCell::Kind>(what);
    cell.decimals = static_cast<std::int8_t>(*at++);
    if (HeldCell::holdsText(cell.kind)) {
      const auto size = readBytesOf<std::uint32_t>(at);
      cell.text.borrow(std::string_view(at, size));
      at += size;
    } else if (holdsNumber(cell.kind)) {
      cell.number = readBytesOf<double>(at);
    }
  }
}

}  // namespace

// A cell given again many times would otherwise grow its row without bound.
void DistantRows::keepLastRecords(std::string& records) {
  // Values and formats of a slot get separate keys, so neither displaces the other: slot 5 gives
  // 10 for a value and 11 for a format. The highest, for slot 255, is 511.
  auto key = [](const char* at) {
    return static_cast<std::size_t>(static_cast<std::uint8_t>(at[0])) * 2 +
           (static_cast<std::uint8_t>(at[1]) == kFormatRecord);
  };
  // Most rows hold a record or two: those are looked at one by one.
  std::array<std::size_t, 8> keys;
  std::size_t count = 0;
  bool repeated = false;
  for (std::size_t at = 0; at < records.size() && count < keys.size() && !repeated;
       at += recordSize(records.data() + at)) {
    keys[count] = key(records.data() + at);
    for (std::size_t before = 0; before < count; ++before) repeated |= keys[before] == keys[count];
    ++count;
  }
  // With eight keys gathered the scan may have stopped before the end of the row, so finding no
  // repeat proves nothing and the full pass below is needed.
  if (!repeated && count < keys.size()) return;
  // Per slot, where its last value and its last format stand.
  std::array<std::size_t, 2 * 256> last;
  last.fill(records.size());
  for (std::size_t at = 0; at < records.size(); at += recordSize(records.data() + at)) {
    last[key(records.data() + at)] = at;
  }
  // Survivors slide down over the dropped records in their old order. `kept` never passes `at`, so
  // records not yet looked at are intact, but source and destination may overlap, hence memmove.
  std::size_t kept = 0;
  for (std::size_t at = 0; at < records.size();) {
    const std::size_t size = recordSize(records.data() + at);
    if (last[key(records.data() + at)] == at) {
      if (kept != at) std::memmove(records.data() + kept, records.data() + at, size);
      kept += size;
    }
    at += size;
  }
  records.resize(kept);
}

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
  // A spare node still carries the count for the capacity its string kept, so both paths add the
  // right amount here, and account() later adds only the growth.
  bytes_ += at->second.bytes;
  return at->second;
}

void DistantRows::gathered(Row& row) {
  // The 65th record sets off the compaction: one cell given a value 65 times shrinks to a single
  // record, and the count restarts from what remains.
  if (++row.recordCount > kRecordsBeforeKeepingLast) {
    keepLastRecords(row.records);
    row.recordCount = 0;
    for (std::size_t at = 0; at < row.records.size(); at += recordSize(row.records.data() + at))
      ++row.recordCount;
  }
  account(row);
}

void DistantRows::account(Row& row) {
  std::size_t bytes = kRowCost + row.records.capacity();
  // The difference is taken in unsigned arithmetic, whose wraparound keeps the total right even if
  // the new size were the smaller.
  bytes_ += bytes - row.bytes;
  row.bytes = bytes;
}

void DistantRows::addValue(std::int64_t row, std::size_t slot, const HeldCell& cell) {
  Row& held = open(row);
  std::string& out = held.records;
  // The slot is stored in one byte, so it must be below 256.
  const char head[kValueHead] = {static_cast<char>(slot), static_cast<char>(cell.kind),
                                 static_cast<char>(cell.decimals)};
  out.append(head, sizeof head);
  if (HeldCell::holdsText(cell.kind)) {
    std::string_view text = cell.text.view();
    appendBytesOf(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
  } else if (holdsNumber(cell.kind)) {
    appendBytesOf(out, cell.number);
  }
  gathered(held);
}

void DistantRows::addFormat(std::int64_t row, std::size_t slot, int format) {
  Row& held = open(row);
  held.records += static_cast<char>(slot);
  held.records += static_cast<char>(kFormatRecord);
  appendBytesOf(held.records, static_cast<std::int32_t>(format));
  gathered(held);
}

bool DistantRows::read(std::int64_t row, std::vector<HeldCell>& cells) {
  auto found = rows_.find(row);
  if (spilled_ == nullptr) {
    if (found == rows_.end()) return false;
    // The cells' texts now point into the row's own string: adding to the row or releasing it ends
    // them.
    readRecords(found->second.records, cells);
    return true;
  }
  // The runs hold the older records, memory the newer.
  read_.clear();
  spilled_->takeRow(row, read_);
  if (found != rows_.end()) {
    const bool more = !read_.empty();
    // Memory's records go after those of the runs, so that they win on replay: a cell spilled as 5
    // and given again as 7 reads as 7.
    read_ += found->second.records;
    if (more) keepLastRecords(read_);
  }
  if (read_.empty()) return false;
  readRecords(read_, cells);
  return true;
}

void DistantRows::spill() {
  if (rows_.empty()) return;
  if (spilled_ == nullptr) spilled_ = std::make_unique<SpilledRuns>(&keepLastRecords);
  spilled_->beginRun();
  for (const auto& [row, held] : rows_) spilled_->addRow(row, held.records);
  spilled_->endRun();
  // The rows now stand in the run, so memory lets go of them and `bytes_` falls to zero; later
  // records for the same row start a new entry.
  clear();
}

void DistantRows::release(std::int64_t row) {
  if (rows_.empty()) return;
  auto at = rows_.find(row);
  if (at != rows_.end()) letGoOf(at);
}

void DistantRows::letGoOf(Rows::iterator at) {
  bytes_ -= at->second.bytes;
  // Few nodes are kept, and none with a very large string, since `bytes_` no longer counts what
  // they occupy.
  if (spare_.size() >= kSpareRows || at->second.records.capacity() > kLargestSpareRow) {
    rows_.erase(at);
    return;
  }
  at->second.records.clear();
  // Extracting the node keeps both its allocation and its string's buffer; open() gives it a new
  // key.
  spare_.push_back(rows_.extract(at));
}

void DistantRows::clear() {
  while (!rows_.empty()) letGoOf(rows_.begin());
}

}  // namespace sylk2tav
