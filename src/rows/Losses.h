// What a conversion cut or left out although it ran to its end, kind by kind: the readers
// and the stages note each loss where it happens, and the driver says each kind that
// happened in one warning line. Noting costs nothing where nothing is lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace sylk2tav {

// In the order the warnings are said.
enum class Loss : std::uint8_t {
  LongValue,          // a value longer than a catalog field, cut
  LongName,           // a field name longer than a name slot, cut
  NameLackingCp437,   // a given field name with characters that code page 437 lacks
  CellOutside,        // a cell whose column lies outside the fields
  UnquotedCell,       // a cell without quotes, joined with the cell after it
  LastCellLost,       // the file ended right after a cell, which never reached its slot
  BytesAfterEnd,      // a byte after the line that ended the data, when more than padding
  ValueLackingCp437,  // a value with characters that code page 437 lacks
  FormulaOnly,        // a formula cell without a stored value, left empty
  FormatNotShown,     // a number whose format could not be applied
  UnknownRecord,      // a record of an unknown type, skipped
  BlankRow,           // a record left blank: its row holds no cell of the fields
};
inline constexpr std::size_t kLossKinds = static_cast<std::size_t>(Loss::BlankRow) + 1;

// Where a loss happened, as much of it as its kind knows: a record as "Record number:"
// shows it, a field of that record (from 1), the column a cell named, a line of the file.
struct LossPlace {
  float record = 0;
  int field = 0;
  int column = 0;
  std::uint64_t line = 0;
};

struct LossTally {
  std::uint64_t count = 0;
  LossPlace first;
};

class LossTable {
 public:
  // Counts `how` losses of `kind`, the first of them at `where` if it is the kind's first.
  void note(Loss kind, const LossPlace& where, std::uint64_t how = 1) {
    LossTally& tally = tallies_[static_cast<std::size_t>(kind)];
    if (tally.count == 0) tally.first = where;
    tally.count += how;
  }
  // Takes back `how` losses of `kind` that were counted where none was (the place of the
  // first stays).
  void takeBack(Loss kind, std::uint64_t how = 1) {
    tallies_[static_cast<std::size_t>(kind)].count -= how;
  }
  const LossTally& operator[](Loss kind) const { return tallies_[static_cast<std::size_t>(kind)]; }

  // Counts in the losses of `other`; a kind's first place stays where it was noted first here.
  void add(const LossTable& other) {
    for (std::size_t k = 0; k < kLossKinds; ++k) {
      const LossTally& theirs = other.tallies_[k];
      if (theirs.count > 0) note(static_cast<Loss>(k), theirs.first, theirs.count);
    }
  }
  // Renumbers every record of the places by `records` (a place without a record never
  // shows its number).
  void shiftRecords(float records) {
    for (LossTally& tally : tallies_) {
      if (tally.count > 0) tally.first.record += records;
    }
  }

 private:
  std::array<LossTally, kLossKinds> tallies_{};
};

}  // namespace sylk2tav
