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

// Readers share the lock with each other and with no writer; each is told who holds it.
TEST(CatalogLock, ReadersShareItAndExcludeAWriter) {
  testing::TempDirectory directory;
  auto refusal = [](CatalogLock::Use use) -> std::string {
    try {
      CatalogLock lock(use);
    } catch (const Failure& failure) {
      return failure.what();
    }
    return "granted";
  };
  {
    CatalogLock reader(CatalogLock::Use::Reading);
    EXPECT_EQ(refusal(CatalogLock::Use::Reading), "granted");
    EXPECT_EQ(refusal(CatalogLock::Use::Writing),
              "a sylk2tav --show is reading the catalog in this directory");
  }
  {
    CatalogLock writer(CatalogLock::Use::Writing);
    EXPECT_EQ(refusal(CatalogLock::Use::Reading),
              "a sylk2tav run is writing the catalog in this directory");
  }
  EXPECT_EQ(refusal(CatalogLock::Use::Writing), "granted");
  // A reader of a directory that is not there locks nothing; a writer there fails.
  EXPECT_NO_THROW(CatalogLock(CatalogLock::Use::Reading, "missing"));
  EXPECT_THROW(CatalogLock(CatalogLock::Use::Writing, "missing"), Failure);
}

}  // namespace
}  // namespace sylk2tav
