// CONVERT.SET, the catalog's list of 21 field slots: 16-byte records of a 14-byte name and
// the 16-bit value 2. Slots beyond the declared fields read "NOT USED".
#pragma once

#include <optional>
#include <string_view>

#include "catalog/RecordFile.h"

namespace sylk2tav {

class FieldNameFile {
 public:
  static constexpr const char* kFileName = "CONVERT.SET";
  static constexpr int kSlots = 21;
  static constexpr std::size_t kNameWidth = 14;

  // Opens CONVERT.SET in the current directory, created when missing, never truncated.
  explicit FieldNameFile(std::optional<FileIdentity> guarded);
  // Fails, changing nothing, when CONVERT.SET could not be opened or written.
  static void checkWritable(std::optional<FileIdentity> guarded) {
    RecordFile::checkWritable(kFileName, guarded);
  }

  // The name of slot 1 to 21, cut to 14 bytes or filled with spaces.
  void writeName(int slot, std::string_view name);
  // "NOT USED" in every slot after `fieldCount`; their values keep what the buffer holds,
  // the 2 of the last named slot.
  void writeUnusedAfter(int fieldCount);
  void close() { file_.close(); }

 private:
  RecordFile file_;
};

}  // namespace sylk2tav
