#include "catalog/CatalogLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/Failure.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

TEST(CatalogLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  testing::TempDirectory directory;
  std::optional<CatalogLock> first;
  first.emplace();
  try {
    CatalogLock second;
    FAIL() << "the second lock was granted";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "another sylk2tav run is writing the catalog in this directory");
  }
  first.reset();
  EXPECT_NO_THROW(CatalogLock{});
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));  // nothing was created for it
}

}  // namespace
}  // namespace sylk2tav
