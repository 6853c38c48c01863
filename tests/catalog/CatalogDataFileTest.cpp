/*
 * Writes two records of one field through CatalogDataFile, closes it, and checks in the raw bytes
 * of the file where each record came to stand.
 */
#include "catalog/CatalogDataFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogFormat.h"
#include "catalog/DataRecord.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

// The file's first record is the header's place: data record r stands in its record r + 1.
TEST(CatalogDataFile, DataRecordsFollowTheHeadersPlace) {
  testing::TempDirectory directory;
  {
    CatalogDataFile file(2, 1, std::nullopt);
    DataRecord record(1);
    std::vector<std::uint8_t> bytes(record.length());
    std::vector<std::string_view> first{"first"};
    record.encode(first, bytes.data());
    file.writeRecord(1, bytes);
    std::vector<std::string_view> second{"second"};
    record.encode(second, bytes.data());
    file.writeRecord(2, bytes);
    file.close();
  }
  std::string bytes = testing::readFile(catalog::kDataFileName);
  const auto length = static_cast<std::size_t>(catalog::recordLengthFor(1));
  // Three lengths: the header's place and the two records. Nothing may follow the last one.
  ASSERT_EQ(bytes.size(), 3 * length);
  // The 4 steps over the status bytes that begin each record, to the first byte of its field.
  EXPECT_EQ(bytes.substr(length + 4, 5), "first");
  EXPECT_EQ(bytes.substr(2 * length + 4, 6), "second");
}

}  // namespace
}  // namespace sylk2tav
