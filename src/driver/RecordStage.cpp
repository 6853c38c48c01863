#include <string>

#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "sylk/RecordBuilder.h"

namespace sylk2tav {
namespace {

constexpr int kNumberRow = 3;
constexpr int kFirstValueRow = 4;
constexpr int kBlankWidth = 79;

// Shows the values of the record just built, one per row from row 4, and stores them.
void showAndStore(Console& console, const RecordBuilder& builder, int fieldCount,
                  CatalogDataFile& dataFile) {
  static const std::string kBlankRow(kBlankWidth, ' ');
  for (int k = 1; k <= fieldCount; ++k) {
    console.moveTo(k + kFirstValueRow - 1, 1);
    console.print(kBlankRow);
    console.moveTo(k + kFirstValueRow - 1, 1);
    console.printLine(builder.value(k));
    dataFile.setField(k, builder.value(k));
  }
  dataFile.setStatus();
}

}  // namespace

void runRecordStage(Console& console, ConversionState& state) {
  console.clear();
  printBanner(console, "      Converting The Files      ");
  RecordBuilder builder(*state.reader, state.fieldCount, state.sourcePath);
  builder.start();
  for (;;) {
    console.moveTo(kNumberRow, 1);
    console.printTemplate("Record number: #######, of #######,",
                          {builder.recordNumber(), state.recordCount}, true);
    if (!builder.buildRecord()) return;  // the end item: this record is neither shown nor written
    showAndStore(console, builder, state.fieldCount, *state.dataFile);
    state.dataFile->writeRecord(builder.finishRecord());
    if (builder.fileEnded()) return;
  }
}

}  // namespace sylk2tav
