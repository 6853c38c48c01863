#include "catalog/CatalogDataFile.h"

#include <vector>

#include "catalog/MbfSingle.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kCountField = 0, kRecordLengthField = 22;
constexpr std::size_t kStatusField = 0;
constexpr float kStatus = 2.0f;

}  // namespace

bool CatalogDataFile::holdsRecordCount(float recordCount) { return MbfSingle::holds(recordCount); }

void CatalogDataFile::erase(std::optional<FileIdentity> guarded) {
  RecordFile::erase(kFileName, guarded);
}

CatalogDataFile::CatalogDataFile(float recordCount, int fields,
                                 std::optional<FileIdentity> guarded) {
  int recordLength = recordLengthFor(fields);

  RecordFile header(kFileName, kHeaderLength, guarded);
  std::vector<int> headerWidths(25, 2);  // the count, then 21 widths, RL and two spares
  headerWidths[0] = 4;
  header.layout(headerWidths);
  header.store(kRecordLengthField, int16Bytes(recordLength));
  header.store(kCountField, MbfSingle::fromFloat(recordCount).view());
  for (int slot = 1; slot <= kSlots; ++slot) {
    header.store(static_cast<std::size_t>(slot), int16Bytes(slot <= fields ? kFieldWidth : 0));
  }
  header.put(1);
  header.close();

  file_ = std::make_unique<RecordFile>(kFileName, recordLength, guarded);
  std::vector<int> widths{4};
  for (int slot = 1; slot <= kSlots; ++slot) widths.push_back(slot <= fields ? kFieldWidth : 0);
  widths.insert(widths.end(), {4, 4, 4});
  file_->layout(widths);
}

void CatalogDataFile::setStatus() {
  static const MbfSingle status = MbfSingle::fromFloat(kStatus);
  file_->store(kStatusField, status.view());
}

}  // namespace sylk2tav
