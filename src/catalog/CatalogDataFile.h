// CONVERT.DAT: a 54-byte header (the record count, the 21 field widths, the data record
// length) and then one data record per row: a status, 50 bytes per field, and 13 bytes
// that are never stored into.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "catalog/RecordFile.h"

namespace sylk2tav {

class CatalogDataFile {
 public:
  static constexpr const char* kFileName = "CONVERT.DAT";
  static constexpr int kFieldWidth = 50;
  static constexpr int kSlots = 21;
  static constexpr int kHeaderLength = 54;

  // Creates the file in the current directory, writes its header and reopens it laid out
  // for data records. `fieldCount` is 1 to 21; the record count is stored as declared.
  CatalogDataFile(float recordCount, int fieldCount, std::optional<FileIdentity> guarded);

  // Deletes CONVERT.DAT from the current directory, whether or not it exists.
  static void erase(std::optional<FileIdentity> guarded);
  // Fails, changing nothing, when CONVERT.DAT could not be erased and created anew.
  static void checkReplaceable(std::optional<FileIdentity> guarded) {
    RecordFile::checkReplaceable(kFileName, guarded);
  }
  // True when the header can hold `recordCount` (MbfSingle holds magnitudes below 2^127).
  static bool holdsRecordCount(float recordCount);

  // The data record length: 50 bytes per field and 17 more.
  static int recordLengthFor(int fieldCount) { return fieldCount * kFieldWidth + 17; }

  void setField(int slot, std::string_view value) { file_->store(static_cast<std::size_t>(slot), value); }
  void setStatus();
  void writeRecord(std::int64_t recordNumber) { file_->put(recordNumber); }
  void close() { file_->close(); }

 private:
  std::unique_ptr<RecordFile> file_;
};

}  // namespace sylk2tav
