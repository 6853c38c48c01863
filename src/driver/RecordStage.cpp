#include <span>
#include <string>

#include "base/Failure.h"
#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/ProgressLine.h"
#include "driver/Stages.h"
#include "sylk/RowSource.h"

namespace sylk2tav {
namespace {

constexpr int kNumberRow = 3;
constexpr int kFirstValueRow = 4;
constexpr int kBlankWidth = 79;

// Shows the values of the record just built, one per row from row 4, and stores them (a dry
// run only counts what would be cut).
void showAndStore(Console& console, const RowSource& rows, ConversionState& state) {
  CatalogDataFile* dataFile = state.dataFile.get();
  std::span<const std::string_view> values = rows.values();
  console.printLinesOverBlanks(kFirstValueRow, kBlankWidth, values, rows.valuesHoldGlyphsOnly());
  for (int k = 1; k <= state.fieldCount; ++k) {
    std::string_view value = values[static_cast<std::size_t>(k - 1)];
    if (dataFile != nullptr) dataFile->setField(k, value);
    if (value.size() > CatalogDataFile::kFieldWidth && state.losses.longValues++ == 0) {
      state.losses.firstLongValue = {rows.recordNumber(), k};
    }
  }
  if (dataFile != nullptr) dataFile->setStatus();
}

void countLosses(const RowSource& rows, Losses& losses) {
  ReadLosses read = rows.losses();
  losses.cellsOutside = read.cellsOutside;
  losses.firstCellOutside = {read.firstOutsideRecord, read.firstOutsideColumn};
  losses.lastCellLost = read.lastCellLost;
  losses.recordsWritten = rows.recordNumber() - 1;
  losses.recordsCounted = true;
}

// A file whose lines end in LF alone is read as a few long items; whatever then fails in
// the reading is said in the file's terms.
template <typename Step>
auto readingStep(const ConversionState& state, Step step) {
  try {
    return step();
  } catch (const Failure& failure) {
    std::string lineFeeds = lineFeedAloneDiagnosis(state);
    if (lineFeeds.empty()) throw;
    raiseFailure(lineFeeds);
  }
}

}  // namespace

void runRecordStage(Console& console, ConversionState& state) {
  console.clear();
  printBanner(console, "      Converting The Files      ");
  RowSource& rows = *state.rows;
  readingStep(state, [&rows] { rows.start(); });
  for (;;) {
    console.moveTo(kNumberRow, 1);
    console.printTemplate("Record number: #######, of #######,",
                          {rows.recordNumber(), state.recordCount}, true);
    // The end of the data came instead: this record is neither shown nor written.
    if (!readingStep(state, [&rows] { return rows.nextRecord(); })) break;
    showAndStore(console, rows, state);
    float written = rows.recordNumber();
    float recordNumber = rows.finishRecord();
    if (state.dataFile) state.dataFile->writeRecord(recordNumber);
    if (state.progress != nullptr) {
      state.progress->update(state.openPath, rows.bytesRead(), rows.fileSize(), written);
    }
    if (rows.ended()) {
      state.losses.lastCellRecord = written;
      break;
    }
  }
  countLosses(rows, state.losses);
}

}  // namespace sylk2tav
