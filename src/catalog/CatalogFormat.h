// The CONVERT catalog's format, in one place: the names of its two files, their record
// lengths and layouts, and the numbers stored in them. FieldNameFile and CatalogDataFile
// write it, CatalogReader checks and reads it back. Every number here is fixed by the
// programs that read a catalog, not chosen by this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catalog/MbfSingle.h"

namespace sylk2tav::catalog {

// Both files have room for 21 fields, the catalog's slots, numbered from 1.
inline constexpr int kSlots = 21;
// Counts, widths and record lengths are 16-bit signed little-endian integers.
inline constexpr int kInt16Length = 2;
// A record length is one of them, so no record is longer than the largest.
inline constexpr int kLongestRecord = std::numeric_limits<std::int16_t>::max();
// Readers reach a record of either file by a 32-bit offset: no byte lies beyond 4 GiB.
inline constexpr std::uint64_t kAddressedBytes = std::uint64_t{1} << 32;
static_assert(kAddressedBytes % (std::uint64_t{1} << 30) == 0, "named in whole GiB");
// kAddressedBytes as the failures name it.
inline std::string addressedBytesReason() {
  return "the " + std::to_string(kAddressedBytes >> 30) + " GiB a catalog can address";
}

// CONVERT.SET: no header, one record per slot: the name, then a 16-bit value.
inline constexpr const char* kNameFileName = "CONVERT.SET";
inline constexpr int kNameWidth = 14;  // a longer name is cut
inline constexpr int kNameRecordLength = kNameWidth + kInt16Length;
inline constexpr std::size_t kNameField = 0, kNamedValueField = 1;
// What a named slot holds after its name. A slot beyond the fields is not stored into
// there: it keeps the buffer's bytes, the value of the last named slot.
inline constexpr int kNamedValue = 2;
inline constexpr const char* kUnusedName = "NOT USED";  // the name of a slot beyond the fields

// CONVERT.DAT: a header record, then one data record per row. Record 1 is the header's
// place, so the first data record is number 2; the header is shorter than a data record,
// and the rest of record 1 is never written.
inline constexpr const char* kDataFileName = "CONVERT.DAT";

// The header: the declared record count as an MbfSingle, then 24 16-bit fields: the
// width of slots 1 to 21, the data record length and two that are never stored into.
// Its last two bytes belong to no field: they and the two spare fields stay 00h.
inline constexpr int kHeaderLength = 54;
inline constexpr int kHeaderInt16Fields = kSlots + 3;
inline constexpr std::size_t kCountField = 0;  // field k, from 1 to 21, is slot k's width
inline constexpr std::size_t kRecordLengthField = kSlots + 1;
// Where a reader finds them.
inline constexpr std::size_t kWidthsAt = MbfSingle::kLength;
inline constexpr std::size_t kRecordLengthAt = kWidthsAt + kSlots * kInt16Length;
static_assert(MbfSingle::kLength + kHeaderInt16Fields * kInt16Length <= kHeaderLength);

// A data record: the status, 50 bytes for each of the N fields (slots N + 1 to 21 are
// fields of width 0), then three 4-byte fields and one byte that no field covers, all
// four never stored into and so 00h: 50 x N + 17 bytes.
inline constexpr int kFieldWidth = 50;          // a value is cut to it
inline constexpr std::size_t kStatusField = 0;  // field k, from 1 to N, is slot k's value
inline constexpr float kRecordStatus = 2.0f;    // as an MbfSingle, in every data record
inline constexpr int kSpareFields = 3, kSpareFieldWidth = 4;
inline constexpr int kUncoveredBytes = 1;
inline constexpr int kRecordOverhead =
    MbfSingle::kLength + kSpareFields * kSpareFieldWidth + kUncoveredBytes;

inline constexpr int recordLengthFor(int fieldCount) {
  return fieldCount * kFieldWidth + kRecordOverhead;
}
static_assert(recordLengthFor(kSlots) <= kLongestRecord);
// The width of slot 1 to 21 in a catalog of `fieldCount` fields, in the header as in the
// data records.
inline constexpr int slotWidth(int slot, int fieldCount) {
  return slot <= fieldCount ? kFieldWidth : 0;
}

// The field widths of the header, for RecordFile::layout.
inline std::vector<int> headerLayout() {
  std::vector<int> widths(1 + kHeaderInt16Fields, kInt16Length);
  widths[kCountField] = MbfSingle::kLength;
  return widths;
}

// The field widths of a data record of `fieldCount` fields, for RecordFile::layout.
inline std::vector<int> dataLayout(int fieldCount) {
  std::vector<int> widths{MbfSingle::kLength};
  for (int slot = 1; slot <= kSlots; ++slot) widths.push_back(slotWidth(slot, fieldCount));
  widths.insert(widths.end(), kSpareFields, kSpareFieldWidth);
  return widths;
}

}  // namespace sylk2tav::catalog
