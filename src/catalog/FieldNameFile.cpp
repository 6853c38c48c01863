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

// The slots after the names hold the same bytes, so they go in one write; each name went
// on its own as it was taken.
void FieldNameFile::writeUnusedAfter(int fieldCount) {
  if (fieldCount >= catalog::kSlots) return;
  file_.store(catalog::kNameField, catalog::kUnusedName);
  file_.putRun(fieldCount + 1, catalog::kSlots - fieldCount);
}

}  // namespace sylk2tav
