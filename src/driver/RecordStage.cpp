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
#include "sylk/ReadAheadRowSource.h"
#include "sylk/RowSource.h"

namespace sylk2tav {
namespace {

constexpr int kNumberRow = 3;
constexpr int kFirstValueRow = 4;
constexpr int kBlankWidth = 79;

// Shows the values of the record just built, one per row from row 4, and stores them.
void showAndStore(Console& console, const RowSource& rows, ConversionState& state) {
  std::span<const std::string_view> values = rows.values();
  console.printLinesOverBlanks(kFirstValueRow, kBlankWidth, values, rows.valuesHoldGlyphsOnly());
  state.catalog->setFields(values);
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (cutLosesText(values[k], catalog::kFieldWidth)) {
      state.losses.note(Loss::LongValue,
                        {.record = rows.recordNumber(), .field = static_cast<int>(k) + 1});
    }
  }
}

}  // namespace

void runRecordStage(Console& console, ConversionState& state) {
  console.clear();
  printBanner(console, "      Converting The Files      ");
  // A regular file's rows are read on a thread of their own while the records are written;
  // a FIFO's stay on this one, whose every wait looks at the signals.
  if (state.rows->fileSize() > 0) {
    state.rows = std::make_unique<ReadAheadRowSource>(std::move(state.rows));
  }
  RowSource& rows = *state.rows;
  rows.start();
  std::uint32_t lastWritten = 1;  // the header's place: no data record yet
  for (;;) {
    console.moveTo(kNumberRow, 1);
    console.printTemplate("Record number: #######, of #######,",
                          {rows.recordNumber(), state.recordCount}, true);
    // The end of the data came instead: this record is neither shown nor written.
    if (!rows.nextRecord()) break;
    showAndStore(console, rows, state);
    float written = rows.recordNumber();
    lastWritten = rows.finishRecord();
    state.catalog->writeRecord(lastWritten);
    if (state.progress != nullptr) {
      state.progress->update(state.openPath, rows.bytesRead(), rows.fileSize(), written);
    }
    if (rows.ended()) break;
  }
  state.losses.add(rows.losses());
  state.recordsWritten = static_cast<float>(lastWritten - 1);  // record 2 holds the first
}

}  // namespace sylk2tav
