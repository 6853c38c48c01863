#include "catalog/DataRecord.h"

#include <cstring>
#include <string>

#include "base/ByteCopy.h"
#include "base/Failure.h"
#include "catalog/CatalogFormat.h"

namespace sylk2tav {

DataRecord::DataRecord(int fieldCount)
    : fieldCount_(static_cast<std::size_t>(fieldCount)),
      length_(static_cast<std::size_t>(catalog::recordLengthFor(fieldCount))) {
  if (fieldCount < 1 || fieldCount > catalog::kSlots) {
    raiseFailure("a data record holds 1 to " + std::to_string(catalog::kSlots) + " fields");
  }
  const MbfSingle status = MbfSingle::fromFloat(catalog::kRecordStatus);
  std::memcpy(status_.data(), status.view().data(), status_.size());
}

// The layout of catalog::dataLayout, written in one pass: the status, the fields one after
// another, then the spare fields and the byte no field covers.
void DataRecord::encode(std::span<const std::string_view> values, std::uint8_t* record) const {
  if (values.size() != fieldCount_) raiseFailure("a data record's values are not one per field");
  constexpr auto kWidth = static_cast<std::size_t>(catalog::kFieldWidth);
  std::memcpy(record, status_.data(), status_.size());
  std::uint8_t* target = record + status_.size();
  for (std::string_view value : values) {
    std::size_t count = value.size() < kWidth ? value.size() : kWidth;
    copyBytes(target, value.data(), count);
    fillBlanks(target + count, kWidth - count);
    target += kWidth;
  }
  std::memset(target, 0, static_cast<std::size_t>(record + length_ - target));
}

}  // namespace sylk2tav
