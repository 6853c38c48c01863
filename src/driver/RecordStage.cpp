#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/Failure.h"
#include "catalog/CatalogFormat.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/ProgressLine.h"
#include "driver/Stages.h"
#include "driver/Warnings.h"
#include "rows/ReadAheadRowSource.h"
#include "rows/ReadingLimits.h"
#include "rows/RowSource.h"

namespace sylk2tav {
namespace {

// A regular file from this size on has its rows read on a thread of their own. Below it, the
// thread's start (its stack, its memory arena, the hand-overs) costs more than the overlap
// buys: measured, a 2-row file converts 7 percent faster without it, 128 KB 5 percent, and
// 275 KB as fast either way.
constexpr std::uint64_t kReadAheadFrom = 256 * 1024;

constexpr int kNumberRow = 3;
constexpr int kFirstValueRow = 4;
constexpr int kBlankWidth = 79;

// Shows the values of the record just built, one per row from row 4, and stores them.
void showAndStore(Console& console, const Row& row, ConversionState& state) {
  console.printLinesOverBlanks(kFirstValueRow, kBlankWidth, row.values, row.glyphsOnly);
  state.catalog->setFields(row.values);
  for (std::size_t k = 0; k < row.values.size(); ++k) {
    if (cutLosesText(row.values[k], catalog::kFieldWidth)) {
      state.losses.note(Loss::LongValue, {.record = static_cast<float>(row.number),
                                          .field = static_cast<int>(k) + 1});
    }
  }
}

}  // namespace

void runRecordStage(Console& console, ConversionState& state) {
  console.clear();
  printBanner(console, "      Converting The Files      ");
  // A regular file's rows are read on a thread of their own while the records are written;
  // a FIFO's stay on this one, whose every wait looks at the signals, and so do a small
  // file's.
  if (state.rows->fileSize() >= kReadAheadFrom) {
    state.rows = std::make_unique<ReadAheadRowSource>(std::move(state.rows));
  }
  RowSource& rows = *state.rows;
  rows.start();
  Row row;
  std::uint32_t written = 0;  // no record yet
  // The number of the record being read is shown while it is read; the data may end instead,
  // and the number stays. A number past the last fails before it is shown.
  for (bool more = true; more;) {
    const std::uint32_t number = written + 1;
    if (number > rows.lastRecordNumber()) raiseFailure(recordsPastTheLastText(state.openPath));
    console.moveTo(kNumberRow, 1);
    console.printTemplate("Record number: #######, of #######,",
                          {static_cast<float>(number), state.recordCount}, true);
    if (!rows.next(row)) break;
    showAndStore(console, row, state);
    state.catalog->writeRecord(row.number);
    written = row.number;
    if (state.progress != nullptr) {
      state.progress->update(state.openPath, row.bytesRead, rows.fileSize(),
                             static_cast<float>(row.number));
    }
    more = !row.last;
  }
  state.losses.add(rows.losses());
  state.recordsWritten = static_cast<float>(written);
}

}  // namespace sylk2tav
