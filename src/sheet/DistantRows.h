// The rows held beyond the few about to be shown: those of cells far out of row order. Each
// row is the records of its cells, one after the other as the file gave them, in about as
// many bytes as their values take; they are read back in that order when the row is shown,
// so that the last of two values of a cell wins and a format given apart from the value stays.
// Rows beyond what memory may hold are spilled, in row order, to runs in a temporary file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/HeldCell.h"
#include "sheet/SpilledRuns.h"

namespace sylk2tav {

class DistantRows {
 public:
  DistantRows();
  ~DistantRows();

  bool empty() const { return rows_.empty() && spilled_ == nullptr; }
  // Whether `row` is held in memory.
  bool holds(std::int64_t row) const { return rows_.find(row) != rows_.end(); }
  // Whether rows were spilled: any row may have cells in the runs then.
  bool spilled() const { return spilled_ != nullptr; }
  // Adds the value of `cell` (its kind and what it holds, not its format) to `slot` of `row`.
  void addValue(std::int64_t row, std::size_t slot, const HeldCell& cell);
  // Gives `slot` of `row` its own format.
  void addFormat(std::int64_t row, std::size_t slot, int format);
  // Fills `cells`, one per slot, with the cells of `row`, their texts views of bytes held
  // until the next read; false, changing nothing, when the row is not held. Rows are read
  // in order: those of the runs below `row` are let go of.
  bool read(std::int64_t row, std::vector<HeldCell>& cells);
  void release(std::int64_t row);
  // The bytes the rows held in memory take.
  std::size_t bytes() const { return bytes_; }
  // Writes the rows held in memory to a run and lets go of them.
  void spill();

 private:
  // Drops from the records of a row those that a later one replaces: all but the last
  // value and the last format of each slot.
  static void keepLastRecords(std::string& records);

  struct Row {
    std::string records;
    std::size_t bytes = 0;
    std::size_t recordCount = 0;  // since the last keepLastRecords
  };
  using Rows = std::map<std::int64_t, Row>;
  // What a row costs besides its records: its node in the map.
  static constexpr std::size_t kRowCost = sizeof(Rows::value_type) + 4 * sizeof(void*);
  Row& open(std::int64_t row);
  void gathered(Row& row);
  void account(Row& row);
  void letGoOf(Rows::iterator at);
  void clear();

  Rows rows_;
  std::vector<Rows::node_type> spare_;  // rows let go of, to be used again
  std::size_t bytes_ = 0;
  std::unique_ptr<SpilledRuns> spilled_;
  std::string read_;  // the records of the row read last, from the runs and from memory
};

}  // namespace sylk2tav
