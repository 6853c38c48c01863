#include "sylk/ColumnList.h"

namespace sylk2tav {
namespace {

// A column number at the start of `text`, which is consumed; nothing when none is there.
std::optional<int> takeColumn(std::string_view& text) {
  long value = 0;
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + (text[digits] - '0');
    if (value > kLastSheetColumn) return std::nullopt;
    ++digits;
  }
  if (digits == 0 || value < 1) return std::nullopt;
  text.remove_prefix(digits);
  return static_cast<int>(value);
}

}  // namespace

std::optional<std::vector<int>> parseColumnList(std::string_view list) {
  std::vector<int> columns;
  for (;;) {
    std::optional<int> first = takeColumn(list);
    if (!first) return std::nullopt;
    int last = *first;
    if (!list.empty() && list.front() == '-') {
      list.remove_prefix(1);
      std::optional<int> end = takeColumn(list);
      if (!end || *end < *first) return std::nullopt;
      last = *end;
    }
    // A range is at most kLastSheetColumn long, so the list stays small.
    if (columns.size() + static_cast<std::size_t>(last - *first) > 4 * kLastSheetColumn) {
      return std::nullopt;
    }
    for (int column = *first; column <= last; ++column) columns.push_back(column);
    if (list.empty()) return columns;
    if (list.front() != ',') return std::nullopt;
    list.remove_prefix(1);
  }
}

}  // namespace sylk2tav
