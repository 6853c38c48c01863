// The rows held beyond the few about to be shown: those of cells far out of row order. Each
// row is the records of its cells, one after the other as the file gave them, in about as
// many bytes as their values take; they are read back in that order when the row is shown,
// so that the last of two values of a cell wins and a format given apart from the value stays.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sylk/HeldCell.h"

namespace sylk2tav {

class DistantRows {
 public:
  bool empty() const { return rows_.empty(); }
  bool holds(std::int64_t row) const { return rows_.find(row) != rows_.end(); }
  // Adds the value of `cell` (its kind and what it holds, not its format) to `slot` of `row`.
  void addValue(std::int64_t row, std::size_t slot, const HeldCell& cell);
  // Gives `slot` of `row` its own format.
  void addFormat(std::int64_t row, std::size_t slot, int format);
  // Fills `cells`, one per slot, with the cells of `row`, their texts views of bytes held
  // until the row is let go of; false, changing nothing, when the row is not held.
  bool read(std::int64_t row, std::vector<HeldCell>& cells) const;
  void release(std::int64_t row);
  void clear();
  std::size_t bytes() const { return bytes_; }
  std::size_t rowCount() const { return rows_.size(); }
  // The highest row held; only when not empty.
  std::int64_t highest() const { return std::prev(rows_.end())->first; }
  void releaseHighest() { letGoOf(std::prev(rows_.end())); }

 private:
  struct Row {
    std::string records;
    std::size_t bytes = 0;
  };
  using Rows = std::map<std::int64_t, Row>;
  // What a row costs besides its records: its node in the map.
  static constexpr std::size_t kRowCost = sizeof(Rows::value_type) + 4 * sizeof(void*);
  Row& open(std::int64_t row);
  void account(Row& row);
  void letGoOf(Rows::iterator at);

  Rows rows_;
  std::vector<Rows::node_type> spare_;  // rows let go of, to be used again
  std::size_t bytes_ = 0;
};

}  // namespace sylk2tav
