// The columns of a spreadsheet that become the catalog's fields, as `--columns` names them:
// numbers and ranges separated by commas, in the order they are to appear, as `cut -f`
// takes them ("1,3,5-9"; "2-" runs to the sheet's last column, "-3" from its first).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sylk2tav {

// The highest column number a SYLK file may name.
inline constexpr int kLastSheetColumn = 16384;

class ColumnList {
 public:
  ColumnList() = default;
  // The columns one by one, in this order.
  ColumnList(const std::vector<int>& columns);  // NOLINT(google-explicit-constructor)

  bool empty() const { return items_.empty(); }
  // True when a range runs to the sheet's last column, so that how many columns the list
  // takes is known only with the sheet.
  bool runsToTheLast() const;
  // The columns, in the order given, a range open at its end run to `lastColumn` (none of
  // it when it begins beyond).
  std::vector<int> columns(std::int64_t lastColumn) const;
  // For every column from 0 to kLastSheetColumn, whether the list may take it.
  std::vector<bool> chosen() const;
  // The highest column named as such: a column, or the first of a range open at its end.
  int highestNamed() const;

  friend bool operator==(const ColumnList&, const ColumnList&) = default;

 private:
  friend std::optional<ColumnList> parseColumnList(std::string_view list);
  // A column, or the first of a range that runs to the sheet's last column.
  struct Item {
    int column;
    bool toTheLast;
    friend bool operator==(const Item&, const Item&) = default;
  };
  std::vector<Item> items_;
};

// The columns `list` names; nothing when it is not such a list, or names a column outside
// 1 to kLastSheetColumn, or a range that runs backwards.
std::optional<ColumnList> parseColumnList(std::string_view list);

}  // namespace sylk2tav
