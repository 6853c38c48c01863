// CONVERT.SET, the catalog's list of 21 field slots: 16-byte records of a 14-byte name and
// the 16-bit value 2. Slots beyond the declared fields read "NOT USED".
#pragma once

#include <optional>
#include <string_view>

#include "catalog/RecordFile.h"

namespace sylk2tav {

class Console;
struct ConversionState;

class FieldNameFile {
 public:
  static constexpr const char* kFileName = "CONVERT.SET";
  static constexpr int kSlots = 21;

  explicit FieldNameFile(std::optional<FileIdentity> guarded);

  void writeName(int slot, std::string_view name);
  // "NOT USED" in the name; the value keeps what the buffer holds.
  void writeUnused(int slot);
  void close() { file_.close(); }

 private:
  RecordFile file_;
};

// Deletes CONVERT.DAT, asks for one name per field and writes CONVERT.SET.
void runFieldNameStage(Console& console, ConversionState& state);

}  // namespace sylk2tav
