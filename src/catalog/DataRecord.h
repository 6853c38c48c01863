// The bytes of one CONVERT.DAT data record, made from its values: the status, each value
// cut to its field's 50 bytes and filled with blanks, and the bytes after the last field
// 00h. Whoever makes them, on whatever thread, CatalogDataFile writes them as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "catalog/MbfSingle.h"

namespace sylk2tav {

class DataRecord {
 public:
  // For records of `fieldCount` fields, 1 to catalog::kSlots.
  explicit DataRecord(int fieldCount);

  std::size_t length() const { return length_; }
  // Writes all length() bytes of the record of `values` into `record`. Values other than
  // one per field fail, writing nothing. Changes nothing of its own: records of one field
  // count may be made on several threads at once.
  void encode(std::span<const std::string_view> values, std::uint8_t* record) const;

 private:
  std::size_t fieldCount_;
  std::size_t length_;
  std::array<std::uint8_t, MbfSingle::kLength> status_{};
};

}  // namespace sylk2tav
