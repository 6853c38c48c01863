// What a conversion cut or left out although it ran to its end: the stages count each kind
// of loss and where it first happened; once the run is done, each kind that happened
// becomes one warning line for standard error. Nothing of this reaches the screen or the
// catalog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sylk/RowSource.h"

namespace sylk2tav {

struct ConversionState;

struct Losses {
  // A record (as "Record number:" shows it) and a field of it.
  struct Place {
    float record = 0;
    int field = 0;
  };
  // A cell that no field takes: its record and the column that its item named.
  struct CellPlace {
    float record = 0;
    int column = 0;
  };
  int longValues = 0;  // values beyond the 50 bytes of a catalog field
  Place firstLongValue;
  int longNames = 0;  // field names beyond the 14 bytes of a name slot
  int firstLongName = 0;
  int namesLackingCp437 = 0;  // names given with characters that code page 437 lacks
  int firstNameLackingCp437 = 0;
  int cellsOutside = 0;  // cells whose column lies outside the fields
  CellPlace firstCellOutside;
  int unquotedCells = 0;  // cells without quotes, joined with the cell after them
  Place firstUnquoted;
  bool lastCellLost = false;  // the file ended right after a cell
  float lastCellRecord = 0;
  std::uint64_t bytesAfterEnd = 0;  // left after the E line, when more than padding
  float recordsWritten = 0;
  bool recordsCounted = false;  // the record stage ran to its end
  ReadLosses reading;           // what the reader of the rows counted
};

// True when storing `text` in a field of `width` bytes loses more than trailing blanks.
inline bool cutLosesText(std::string_view text, std::size_t width) {
  return text.size() > width && text.find_last_not_of(' ') >= width;
}

// One line per kind of loss, in a fixed order; none when nothing was lost.
std::vector<std::string> warningLines(const ConversionState& state);

}  // namespace sylk2tav
