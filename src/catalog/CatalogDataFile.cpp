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
                                 std::optional<FileIdentity> guarded) {
  int recordLength = catalog::recordLengthFor(fields);

  RecordFile header(catalog::kDataFileName, catalog::kHeaderLength, guarded);
  header.layout(catalog::headerLayout());
  header.store(catalog::kRecordLengthField, int16Bytes(recordLength));
  header.store(catalog::kCountField, MbfSingle::fromFloat(recordCount).view());
  for (int slot = 1; slot <= catalog::kSlots; ++slot) {
    header.store(static_cast<std::size_t>(slot), int16Bytes(catalog::slotWidth(slot, fields)));
  }
  header.put(1);
  header.close();

  file_ = std::make_unique<RecordFile>(catalog::kDataFileName, recordLength, guarded);
}

}  // namespace sylk2tav
