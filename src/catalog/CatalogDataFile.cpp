#include "catalog/CatalogDataFile.h"

#include "catalog/CatalogFormat.h"
#include "catalog/MbfSingle.h"

namespace sylk2tav {

bool CatalogDataFile::holdsRecordCount(float recordCount) { return MbfSingle::holds(recordCount); }

void CatalogDataFile::erase(std::optional<FileIdentity> guarded) {
  RecordFile::erase(catalog::kDataFileName, guarded);
}

void CatalogDataFile::checkReplaceable(std::optional<FileIdentity> guarded) {
  RecordFile::checkReplaceable(catalog::kDataFileName, guarded);
}

CatalogDataFile::CatalogDataFile(float recordCount, int fields,
                                 std::optional<FileIdentity> guarded)
    : file_(catalog::kDataFileName, catalog::kHeaderLength, guarded) {
  int recordLength = catalog::recordLengthFor(fields);

  file_.layout(catalog::headerLayout());
  file_.store(catalog::kRecordLengthField, int16Bytes(recordLength));
  file_.store(catalog::kCountField, MbfSingle::fromFloat(recordCount).view());
  for (int slot = 1; slot <= catalog::kSlots; ++slot) {
    file_.store(static_cast<std::size_t>(slot), int16Bytes(catalog::slotWidth(slot, fields)));
  }
  file_.put(1);
  // The data records go through the same descriptor, counted with their own length: the
  // header reached the file with its write, and a close and a new open would only check
  // again what this open checked.
  file_.changeRecordLength(recordLength);
}

}  // namespace sylk2tav
