// The columns of a spreadsheet that become the catalog's fields, as `--columns` names them:
// numbers and ranges separated by commas ("1,3,5-9"), in the order they are to appear.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace sylk2tav {

// The highest column number a SYLK file may name.
inline constexpr int kLastSheetColumn = 16384;

// The columns `list` names, in its order; nothing when it is not such a list, or names a
// column outside 1 to kLastSheetColumn, or a range that runs backwards.
std::optional<std::vector<int>> parseColumnList(std::string_view list);

}  // namespace sylk2tav
