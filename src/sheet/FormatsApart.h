// The cells' formats that F records give after their rows may have been shown, held apart
// from the rows for the second reading, the last one of each cell. Past kMostApart they are
// let go of, and the rows wait for them as for cells.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sheet/SpreadsheetGrammar.h"
#include "sheet/SpreadsheetSurvey.h"

namespace sylk2tav {

class FormatsApart {
 public:
  static constexpr std::size_t kMostApart = 1 << 18;

  // A cell's format, given when the highest row that a cell with a value named is
  // `highestRow`, `lag` the farthest such cells came back so far.
  void note(const SheetCursor& cell, int format, std::int64_t highestRow, std::int64_t lag) {
    lag_ = std::max(lag_, highestRow - cell.row);
    if (full_) return;
    const std::uint64_t key = keyOf(cell);
    // A later format of a cell held apart replaces the one held, wherever its row is.
    auto held = index_.empty() ? index_.end() : index_.find(key);
    if (held != index_.end()) {
      formats_[held->second].format = format;
    } else if (cell.row < highestRow - lag) {
      if (formats_.size() == kMostApart) {
        full_ = true;
        std::vector<FormatApart>().swap(formats_);
        std::unordered_map<std::uint64_t, std::size_t>().swap(index_);
        return;
      }
      index_.emplace(key, formats_.size());
      formats_.push_back(FormatApart{cell.row, cell.column, format});
    }
  }
  // True when a later note may replace a format held.
  bool holdsAny() const { return !index_.empty(); }

  // Hands the formats held to `survey`, in row order; or, when there were too many, makes
  // its lag cover them.
  void finish(SpreadsheetSurvey& survey) {
    if (full_) {
      survey.lag = std::max(survey.lag, lag_);
      return;
    }
    std::sort(formats_.begin(), formats_.end(), [](const FormatApart& a, const FormatApart& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    survey.formatsApart = std::move(formats_);
  }

  static std::uint64_t keyOf(const SheetCursor& cell) {
    return static_cast<std::uint64_t>(cell.row) << 16 | static_cast<std::uint64_t>(cell.column);
  }

 private:
  std::vector<FormatApart> formats_;
  std::unordered_map<std::uint64_t, std::size_t> index_;  // by row and column
  // The farthest a cell's format came back.
  std::int64_t lag_ = 0;
  bool full_ = false;
};

}  // namespace sylk2tav
