// CONVERT.DAT: a 54-byte header (the record count, the 21 field widths, the data record
// length) and then one data record per row: a status, 50 bytes per field, and 13 bytes
// that are never stored into.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "catalog/RecordFile.h"

namespace sylk2tav {

class Console;
struct ConversionState;

class CatalogDataFile {
 public:
  static constexpr const char* kFileName = "CONVERT.DAT";
  static constexpr int kFieldWidth = 50;
  static constexpr int kSlots = 21;

  // Creates the file, writes its header and reopens it laid out for data records.
  CatalogDataFile(float recordCount, float fieldCount, std::optional<FileIdentity> guarded);

  // The data record length: 50 bytes per field and 17 more, rounded halves to even.
  static int recordLengthFor(float fieldCount);

  void setField(int slot, std::string_view value) { file_->store(static_cast<std::size_t>(slot), value); }
  void setStatus();
  void writeRecord(double recordNumber) { file_->put(recordNumber); }
  void close() { file_->close(); }

 private:
  std::unique_ptr<RecordFile> file_;
};

// Creates CONVERT.DAT with its header and leaves it open in the state for data records.
void runHeaderStage(Console& console, ConversionState& state);

}  // namespace sylk2tav
