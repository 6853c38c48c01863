/*
 * Writes the name file through one RecordFile whose record is a name and a 16-bit value, with the
 * slot number as record number. writeUnusedAfter stores only the name, so it relies on an earlier
 * writeName for the value.
 */
#include "catalog/FieldNameFile.h"

#include "catalog/CatalogFormat.h"

namespace sylk2tav {

FieldNameFile::FieldNameFile(std::optional<FileIdentity> guarded)
    : file_(catalog::kNameFileName, catalog::kNameRecordLength, guarded) {
  file_.layout({catalog::kNameWidth, catalog::kInt16Length});
}

void FieldNameFile::checkWritable(std::optional<FileIdentity> guarded) {
  RecordFile::checkWritable(catalog::kNameFileName, guarded);
}

void FieldNameFile::writeName(int slot, std::string_view name) {
  file_.store(catalog::kNamedValueField, int16Bytes(catalog::kNamedValue));
  file_.store(catalog::kNameField, name);
  file_.put(slot);
}

void FieldNameFile::writeUnusedAfter(int fieldCount) {
  // With all slots named, the loop writes nothing.
  for (int slot = fieldCount + 1; slot <= catalog::kSlots; ++slot) {
    file_.store(catalog::kNameField, catalog::kUnusedName);
    file_.put(slot);
  }
}

}  // namespace sylk2tav
