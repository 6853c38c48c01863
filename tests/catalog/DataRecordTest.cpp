/*
 * Checks DataRecord's in-memory encoding against the same record written through RecordFile. One
 * helper lays the values out field by field and reads the file back, the other encodes them into a
 * prefilled buffer, and the two byte strings must be equal. A second test covers refusals, which
 * must leave the caller's buffer as it was.
 */
#include "catalog/DataRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "catalog/CatalogFormat.h"
#include "catalog/MbfSingle.h"
#include "catalog/RecordFile.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

// The record as a record file laid out as catalog::dataLayout says writes it: the status
// stored, the values stored field by field, the rest of the zero-filled buffer as it was.
std::string laidOut(const std::vector<std::string_view>& values) {
  const int fields = static_cast<int>(values.size());
  {
    RecordFile file("laid-out.dat", catalog::recordLengthFor(fields));
    file.layout(catalog::dataLayout(fields));
    file.store(catalog::kStatusField, MbfSingle::fromFloat(catalog::kRecordStatus).view());
    file.storeEach(1, values);
    file.put(1);
    file.close();
  }
  return testing::readFile("laid-out.dat");
}

// Made into room that held other bytes: every byte of the record is written.
std::string encoded(const std::vector<std::string_view>& values) {
  DataRecord record(static_cast<int>(values.size()));
  // One byte more than the record, so that a write past its end changes the last 0xAA.
  std::vector<std::uint8_t> bytes(record.length() + 1, 0xAA);
  record.encode(values, bytes.data());
  EXPECT_EQ(bytes.back(), 0xAA) << "written past the record";
  return {reinterpret_cast<const char*>(bytes.data()), record.length()};
}

TEST(DataRecord, IsTheRecordTheCatalogsLayoutGivesForEveryFieldCountAndLength) {
  testing::TempDirectory directory;
  const std::string longest(32767, 'x');
  const std::vector<std::string> kinds = {
      "", "a", "a short value", std::string(15, 'b'), std::string(16, 'c'), std::string(49, 'd'),
      std::string(50, 'e'), std::string(51, 'f'), std::string(70, 'g') + "  ",
      std::string(48, 'h') + "      ", "tab\tand\x01control", std::string(81, 'i')};
  for (int fields : {1, 2, 6, 8, 20, 21}) {
    std::vector<std::string_view> values;
    for (int k = 0; k < fields; ++k) {
      // There are 12 kinds and 7 shares no factor with 12, so any 12 fields in a row take each
      // kind once. Field 4 takes the longest value instead, which only records of 6 or more fields
      // reach.
      values.push_back(k == 4 ? std::string_view(longest) : std::string_view(kinds[static_cast<std::size_t>(k * 7 + fields) % kinds.size()]));
    }
    std::string expected = laidOut(values);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(catalog::recordLengthFor(fields)));
    EXPECT_EQ(encoded(values), expected) << fields << " fields";
  }
}

TEST(DataRecord, RefusesValuesOtherThanOneAField) {
  DataRecord record(3);
  std::vector<std::uint8_t> bytes(record.length(), 0xAA);
  // For three fields: none, one too few and one too many.
  for (std::size_t count : {0u, 2u, 4u}) {
    std::vector<std::string_view> values(count, "v");
    EXPECT_THROW(record.encode(values, bytes.data()), Failure) << count;
  }
  // The count must be checked before the first byte is written.
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(record.length(), 0xAA));
  EXPECT_THROW(DataRecord(0), Failure);
  EXPECT_THROW(DataRecord(catalog::kSlots + 1), Failure);
}

}  // namespace
}  // namespace sylk2tav
