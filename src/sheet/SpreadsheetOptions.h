// How a SYLK file as spreadsheets write it is to be read: its charset, the columns that
// become the catalog's fields, and how far a pipe's copy may grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sheet/ColumnList.h"

namespace sylk2tav {

// A pipe or a FIFO is copied to a temporary file so that it can be read twice: the copy
// stops at `mostBytes`, and before it would take more room than the file system has left.
struct CopyBounds {
  std::uint64_t mostBytes = std::numeric_limits<std::uint64_t>::max();
  // What sets mostBytes, in the words of the line that says where the copy stopped ("the
  // 4 GiB a catalog can address").
  std::string mostBytesReason;
  // The bytes still free where the copy is, nothing when that cannot be told; empty: as
  // the system says of the temporary directory. Asked again only once the copy has used
  // what the last answer left.
  std::function<std::optional<std::uint64_t>()> freeBytes;
};

struct SpreadsheetOptions {
  std::string charset;       // empty: as the file's bytes suggest
  ColumnList columns;  // the columns that become fields, in order; empty: 1 to the last
  // The most that cells out of row order may hold in memory; beyond it they are spilled to
  // a temporary file.
  std::size_t holdingLimit = 2 * 1024 * 1024;
  CopyBounds copyBounds{};
};

}  // namespace sylk2tav
