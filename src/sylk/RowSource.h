// Where the record stage takes its rows from: the counts a SYLK file gives, then the values
// of one record at a time. Each reader of SYLK is one; the stages, the screen and the
// catalog code never ask which one they hold.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/FileIdentity.h"
#include "sylk/Losses.h"

namespace sylk2tav {

// Where a place that the losses name stands in the file, for the lines that tell the user:
// the row that gave the names, and the sheet's own row and column when the reading knows
// the file as a sheet (0 when not).
struct SourcePlace {
  bool namesRow = false;
  std::int64_t sheetRow = 0;
  std::int64_t sheetColumn = 0;
};

class RowSource {
 public:
  virtual ~RowSource() = default;

  // The record count the catalog's header stores, and the fields of every record (1 to 21).
  virtual float recordCount() const = 0;
  virtual int fieldCount() const = 0;

  // Once, before the first record: reads up to the first cell.
  virtual void start() = 0;
  // The number of the record being built, as shown: 1 for the first. Fails for a record
  // after the 16,777,216th, the last number a single counts exactly.
  virtual float recordNumber() const = 0;
  // Gathers the values of the next record. False when the data ended instead: nothing is
  // shown or written, and the conversion is finished.
  virtual bool nextRecord() = 0;
  // The values of fields 1 to the field count of the record just gathered, in order; they
  // last until the next call of nextRecord or finishRecord.
  virtual std::span<const std::string_view> values() const = 0;
  // True when those values are known to hold no byte below 20h.
  virtual bool valuesHoldGlyphsOnly() const = 0;
  // After the record is gathered: returns the number to write it under (the record number
  // + 1) and counts on to the next record. Whole: records are placed by integer arithmetic.
  virtual std::uint32_t finishRecord() = 0;
  // True once the record just gathered is known to be the last.
  virtual bool ended() const = 0;

  // What the reading lost so far: all of it once the rows are done with.
  virtual LossTable losses() const = 0;
  // Where field `field` (from 1; 0 for none) of `record`, numbered as the losses number
  // records, stands in the file; asked once the rows are done with. A reading that knows
  // no more than the records says nothing.
  virtual SourcePlace sourcePlace(float /*record*/, int /*field*/) const { return {}; }
  // How much of the file has been read, and its size (0 for what is not a regular file).
  virtual std::uint64_t bytesRead() const = 0;
  virtual std::uint64_t fileSize() const = 0;
  // The file the rows come from: the catalog must never open or delete it.
  virtual FileIdentity identity() const = 0;
  // Closes the file; a close that fails throws.
  virtual void close() = 0;
};

}  // namespace sylk2tav
