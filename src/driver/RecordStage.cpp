#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "catalog/CatalogFormat.h"
#include "catalog/DataRecord.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/ProgressLine.h"
#include "driver/Stages.h"
#include "driver/Warnings.h"
#include "rows/ReadAheadRowSource.h"
#include "rows/ReadingLimits.h"
#include "rows/RecordEncoder.h"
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

// A row as the catalog stores it, and which of its values the store cuts: on the reading
// thread when the rows are read ahead.
class CatalogRecordEncoder final : public RecordEncoder {
 public:
  explicit CatalogRecordEncoder(int fieldCount) : record_(fieldCount) {}

  std::size_t recordLength() const override { return record_.length(); }
  ValuesCut encode(std::span<const std::string_view> values, std::uint8_t* record) const override {
    record_.encode(values, record);
    ValuesCut cut;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (cutLosesText(values[k], catalog::kFieldWidth)) {
        if (cut.count == 0) cut.firstField = static_cast<int>(k) + 1;
        ++cut.count;
      }
    }
    return cut;
  }

 private:
  DataRecord record_;
};

// The rows of the record stage, each with its record made. A regular file's rows are read,
// and their records made, on a thread of their own while the records are written; a FIFO's
// stay on this one, whose every wait looks at the signals, and so do a small file's: they
// are made into records here by the same encoder.
class RecordRows {
 public:
  RecordRows(Console& console, ConversionState& state)
      : encoder_(std::make_shared<CatalogRecordEncoder>(state.fieldCount)) {
    if (state.rows->fileSize() >= kReadAheadFrom) {
      // The values go along only for a display that shows them.
      auto values = console.showsNothing() ? ReadAheadRowSource::Values::Dropped
                                           : ReadAheadRowSource::Values::Kept;
      state.rows = std::make_unique<ReadAheadRowSource>(std::move(state.rows), encoder_, values);
    } else {
      record_.resize(encoder_->recordLength());
    }
    rows_ = state.rows.get();
  }

  RowSource& source() { return *rows_; }
  // The next row with its record, as RowSource::next.
  bool next(Row& row) {
    if (!rows_->next(row)) return false;
    if (!record_.empty()) {
      row.cut = encoder_->encode(row.values, record_.data());
      row.record = record_;
    }
    return true;
  }

 private:
  std::shared_ptr<const RecordEncoder> encoder_;
  RowSource* rows_;
  std::vector<std::uint8_t> record_;  // the record of a row read here; empty when read ahead
};

// Shows the values of the record just made, one per row from row 4, and notes what its
// store cut.
void show(Console& console, const Row& row, ConversionState& state) {
  console.printLinesOverBlanks(kFirstValueRow, kBlankWidth, row.values, row.glyphsOnly);
  if (row.cut.count > 0) [[unlikely]] {
    state.losses.note(Loss::LongValue,
                      {.record = static_cast<float>(row.number), .field = row.cut.firstField},
                      row.cut.count);
  }
}

}  // namespace

void runRecordStage(Console& console, ConversionState& state) {
  console.clear();
  printBanner(console, "      Converting The Files      ");
  RecordRows records(console, state);
  RowSource& rows = records.source();
  rows.start();
  const std::uint32_t lastNumber = rows.lastRecordNumber();  // a bound of the source's own
  Row row;
  std::uint32_t written = 0;  // no record yet
  // The number of the record being read is shown while it is read; the data may end instead,
  // and the number stays. A number past the last fails before it is shown.
  for (bool more = true; more;) {
    const std::uint32_t number = written + 1;
    if (number > lastNumber) raiseFailure(recordsPastTheLastText(state.openPath));
    console.printTemplateAt(kNumberRow, 1, "Record number: #######, of #######,",
                            {static_cast<float>(number), state.recordCount}, true);
    if (!records.next(row)) break;
    show(console, row, state);
    state.catalog->writeRecord(row.number, row.record);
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
