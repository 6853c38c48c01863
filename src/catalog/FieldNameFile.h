// CONVERT.SET, the catalog's list of field slots, written: one record per slot, a name and
// a 16-bit value; slots beyond the declared fields read "NOT USED". CatalogFormat.h gives
// the layout.
#pragma once

#include <optional>
#include <string_view>

#include "catalog/RecordFile.h"

namespace sylk2tav {

class FieldNameFile {
 public:
  // Opens CONVERT.SET in the current directory, created when missing, never truncated.
  explicit FieldNameFile(std::optional<FileIdentity> guarded);
  // Fails, changing nothing, when CONVERT.SET could not be opened or written.
  static void checkWritable(std::optional<FileIdentity> guarded);

  // The name of slot `slot` (from 1), cut to the name's width or filled with spaces.
  void writeName(int slot, std::string_view name);
  // "NOT USED" in every slot after `fieldCount`, all in one write; their values keep what
  // the buffer holds, the value of the last named slot.
  void writeUnusedAfter(int fieldCount);
  void close() { file_.close(); }

 private:
  RecordFile file_;
};

}  // namespace sylk2tav
