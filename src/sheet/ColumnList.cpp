/*
 * Parses a list such as "1,3,5-9" into items and answers which columns they stand for. A closed
 * range becomes one item per column, while a range open at its end stays a single item until a
 * caller supplies the sheet's last column. Order and duplicates survive in columns(), but chosen()
 * merges them into one flag per column.
 */
#include "sheet/ColumnList.h"

#include <algorithm>

namespace sylk2tav {
namespace {

// A column number at the start of `text`, which is consumed; nothing when none is there.
std::optional<int> takeColumn(std::string_view& text) {
  long value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + (text[digits] - '0');
    // Checked at each digit, so that a long run of digits ends here before `value` can overflow;
    // `text` is then left unconsumed.
    if (value > kLastSheetColumn) return std::nullopt;
    ++digits;
  }
  if (digits == 0 || value < 1) return std::nullopt;
  text.remove_prefix(digits);
  return static_cast<int>(value);
}

}  // namespace

ColumnList::ColumnList(const std::vector<int>& columns) {
  for (int column : columns) items_.push_back({column, false});
}

bool ColumnList::runsToTheLast() const {
  return std::any_of(items_.begin(), items_.end(), [](const Item& item) { return item.toTheLast; });
}

std::vector<int> ColumnList::columns(std::int64_t lastColumn) const {
  std::vector<int> out;
  for (const Item& item : items_) {
    if (!item.toTheLast) {
      out.push_back(item.column);
      continue;
    }
    for (std::int64_t column = item.column; column <= std::min<std::int64_t>(lastColumn, kLastSheetColumn);
         ++column) {
      out.push_back(static_cast<int>(column));
    }
  }
  return out;
}

std::vector<bool> ColumnList::chosen() const {
  // One element more than there are columns, so that a column number is its own index.
  std::vector<bool> out(kLastSheetColumn + 1, false);
  for (const Item& item : items_) {
    int last = item.toTheLast ? kLastSheetColumn : item.column;
    for (int column = item.column; column <= last; ++column) {
      out[static_cast<std::size_t>(column)] = true;
    }
  }
  return out;
}

int ColumnList::highestNamed() const {
  int highest = 0;
  for (const Item& item : items_) highest = std::max(highest, item.column);
  return highest;
}

std::optional<ColumnList> parseColumnList(std::string_view list) {
  ColumnList parsed;
  std::vector<ColumnList::Item>& items = parsed.items_;
  for (;;) {
    // "-3" is "1-3"; "2-" runs to the sheet's last column; "-" alone is nothing.
    const bool fromTheFirst = !list.empty() && list.front() == '-';
    // For "-3" the dash is left in place: the code below takes it as the range's own dash, with 1
    // already set as the first column.
    std::optional<int> first = fromTheFirst ? 1 : takeColumn(list);
    if (!first) return std::nullopt;
    int last = *first;
    bool toTheLast = false;
    if (!list.empty() && list.front() == '-') {
      list.remove_prefix(1);
      if (list.empty() || list.front() == ',') {
        if (fromTheFirst) return std::nullopt;
        toTheLast = true;
      } else {
        std::optional<int> end = takeColumn(list);
        if (!end || *end < *first) return std::nullopt;
        last = *end;
      }
    }
    // A range is at most kLastSheetColumn long, so the list stays small.
    if (items.size() + static_cast<std::size_t>(last - *first) > 4 * kLastSheetColumn) {
      // Four ranges "1-16384" fit, the fourth being checked as 49152 + 16383 = 65535 against
      // 65536; a fifth is refused before any of it is stored.
      return std::nullopt;
    }
    if (toTheLast) {
      items.push_back({*first, true});
    } else {
      for (int column = *first; column <= last; ++column) items.push_back({column, false});
    }
    if (list.empty()) return parsed;
    if (list.front() != ',') return std::nullopt;
    // A column must follow the comma: "1," comes back to takeColumn with nothing left and is
    // refused.
    list.remove_prefix(1);
  }
}

}  // namespace sylk2tav
