// Where the record stage takes its rows from: the counts a SYLK file gives, then one record
// at a time as a value. Each reader of SYLK is one; the stages, the screen and the catalog
// code never ask which one they hold.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/FileIdentity.h"
#include "rows/Losses.h"
#include "rows/ReadingLimits.h"
#include "rows/RecordEncoder.h"

namespace sylk2tav {

// Where a place that the losses name stands in the file, for the lines that tell the user:
// the row that gave the names, and the sheet's own row and column when the reading knows
// the file as a sheet (0 when not).
struct SourcePlace {
  bool namesRow = false;
  std::int64_t sheetRow = 0;
  std::int64_t sheetColumn = 0;
};

// One record as a row source gives it.
struct Row {
  std::uint32_t number = 0;  // as "Record number:" shows it: 1 for the first, one more each
  // The values of fields 1 to the field count, in order; they last until the next call of
  // next().
  std::span<const std::string_view> values;
  bool glyphsOnly = false;      // the values are known to hold no byte below 20h
  bool last = false;            // the data ended with this record: no other follows
  std::uint64_t bytesRead = 0;  // how much of the file had been read once it was gathered
  // From a source that makes the records (ReadAheadRowSource given an encoder): the bytes of
  // the record, which last as the values do, and what they could not hold. Empty otherwise.
  std::span<const std::uint8_t> record;
  ValuesCut cut;
};

class RowSource {
 public:
  virtual ~RowSource() = default;

  // The record count the catalog's header stores, and the fields of every record (1 to 21).
  virtual float recordCount() const = 0;
  virtual int fieldCount() const = 0;
  // The number of the last record that can be read: a record after it fails rather than
  // being shown under a number a single does not count exactly.
  virtual std::uint32_t lastRecordNumber() const { return kLastRecordNumber; }

  // Once, before the first record: reads up to the first cell.
  virtual void start() = 0;
  // Gathers the next record into `row`. False when the data ended instead (after a row
  // that was `last`, always): nothing is shown or written, and the conversion is finished.
  // A record that cannot be read throws.
  virtual bool next(Row& row) = 0;

  // What the reading lost: all of it once next() has said the data ended, or gave the last
  // row.
  virtual LossTable losses() const = 0;
  // Where field `field` (from 1; 0 for none) of `record`, numbered as the rows are, stands
  // in the file; asked once the rows are done with. A reading that knows no more than the
  // records says nothing.
  virtual SourcePlace sourcePlace(float /*record*/, int /*field*/) const { return {}; }
  // The file's size (0 for what is not a regular file).
  virtual std::uint64_t fileSize() const = 0;
  // The file the rows come from: the catalog must never open or delete it.
  virtual FileIdentity identity() const = 0;
  // Closes the file; a close that fails throws.
  virtual void close() = 0;
};

}  // namespace sylk2tav
