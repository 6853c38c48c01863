// CONVERT.DAT, written: a header (the declared record count, the slot widths, the data
// record length), then one data record per row (a status and the values of the fields).
// CatalogFormat.h gives both layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "catalog/RecordFile.h"

namespace sylk2tav {

class CatalogDataFile {
 public:
  // Creates the file in the current directory, writes its header and readies it for data
  // records. `fieldCount` is 1 to catalog::kSlots; the record count is stored as declared.
  CatalogDataFile(float recordCount, int fieldCount, std::optional<FileIdentity> guarded);

  // Deletes CONVERT.DAT from the current directory, whether or not it exists.
  static void erase(std::optional<FileIdentity> guarded);
  // Fails, changing nothing, when CONVERT.DAT could not be erased and created anew, or is
  // one this user may not write or that has another name too.
  static void checkReplaceable(std::optional<FileIdentity> guarded);
  // True when the header can hold `recordCount` (MbfSingle holds magnitudes below 2^127).
  static bool holdsRecordCount(float recordCount);

  // Writes `bytes`, a data record as DataRecord makes it, as data record `record` (from 1),
  // which stands in the file's record `record` + 1: its first record is the header's place.
  void writeRecord(std::int64_t record, std::span<const std::uint8_t> bytes) {
    file_.put(record + kHeaderRecords, bytes);
  }
  void close() { file_.close(); }

 private:
  static constexpr std::int64_t kHeaderRecords = 1;

  RecordFile file_;
};

}  // namespace sylk2tav
