#include <span>
#include <string>

#include "base/Failure.h"
#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/ProgressLine.h"
#include "driver/Stages.h"
#include "sylk/ItemReader.h"
#include "sylk/RecordBuilder.h"

namespace sylk2tav {
namespace {

constexpr int kNumberRow = 3;
constexpr int kFirstValueRow = 4;
constexpr int kBlankWidth = 79;

// Shows the values of the record just built, one per row from row 4, and stores them.
void showAndStore(Console& console, const RecordBuilder& builder, ConversionState& state) {
  CatalogDataFile& dataFile = *state.dataFile;
  std::span<const std::string_view> values = builder.values();
  console.printLinesOverBlanks(kFirstValueRow, kBlankWidth, values, builder.valuesHoldGlyphsOnly());
  for (int k = 1; k <= state.fieldCount; ++k) {
    std::string_view value = values[static_cast<std::size_t>(k - 1)];
    dataFile.setField(k, value);
    if (value.size() > CatalogDataFile::kFieldWidth && state.losses.longValues++ == 0) {
      state.losses.firstLongValue = {builder.recordNumber(), k};
    }
  }
  dataFile.setStatus();
}

void countLosses(const RecordBuilder& builder, Losses& losses) {
  losses.cellsOutside = builder.cellsOutsideFields();
  losses.firstCellOutside = {builder.firstOutsideRecord(), builder.firstOutsideColumn()};
  losses.lastCellLost = builder.lastCellLost();
  losses.recordsWritten = builder.recordNumber() - 1;
  losses.recordsCounted = true;
}

}  // namespace

void runRecordStage(Console& console, ConversionState& state) {
  console.clear();
  printBanner(console, "      Converting The Files      ");
  RecordBuilder builder(*state.reader, state.fieldCount, state.openPath);
  builder.start();
  for (;;) {
    console.moveTo(kNumberRow, 1);
    console.printTemplate("Record number: #######, of #######,",
                          {builder.recordNumber(), state.recordCount}, true);
    // The end item: this record is neither shown nor written.
    if (!builder.buildRecord()) break;
    showAndStore(console, builder, state);
    float written = builder.recordNumber();
    state.dataFile->writeRecord(builder.finishRecord());
    if (state.progress != nullptr) {
      state.progress->update(state.openPath, state.reader->bytesRead(),
                             state.reader->fileSize(), written);
    }
    if (builder.fileEnded()) {
      state.losses.lastCellRecord = written;
      break;
    }
  }
  countLosses(builder, state.losses);
}

}  // namespace sylk2tav
