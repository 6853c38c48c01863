// How a SYLK file as spreadsheets write it is to be read: its charset and the columns that
// become the catalog's fields.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sylk2tav {

struct SpreadsheetOptions {
  std::string charset;       // empty: as the file's bytes suggest
  std::vector<int> columns;  // the columns that become fields, in order; empty: 1 to the last
  // The most that cells out of row order may hold in memory; beyond it they are spilled to
  // a temporary file.
  std::size_t holdingLimit = 2 * 1024 * 1024;
};

}  // namespace sylk2tav
