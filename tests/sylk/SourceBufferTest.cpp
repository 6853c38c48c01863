#include "sylk/SourceBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;
using testing::writeFile;

// The data is the file's bytes up to its first 1Ah, which is read but ends it.
TEST(SourceBuffer, TheDataEndsAtTheFirstEndOfDataByte) {
  TempDirectory directory;
  writeFile("data.slk", "ab\x1a" "cd");
  SourceBuffer source("data.slk", nullptr);
  EXPECT_EQ(source.next(), 'a');
  EXPECT_EQ(source.next(), 'b');
  EXPECT_EQ(source.next(), -1);
  EXPECT_TRUE(source.dataEnded());
  EXPECT_EQ(source.next(), -1);
  EXPECT_EQ(source.consumed(), 3u);
  EXPECT_EQ(source.fileSize(), 5u);
}

// The lifetime rule of the views: before every refill the watcher is told, and the bytes of
// the buffer read last are still there after the next refill, not after the one after it.
TEST(SourceBuffer, ABufferOutlastsOneRefillAndTheWatcherIsToldOfEach) {
  TempDirectory directory;
  constexpr std::size_t kBuffer = 64 * 1024;
  std::string bytes = std::string(kBuffer, 'a') + std::string(kBuffer, 'b') + "c";
  writeFile("data.slk", bytes);
  std::vector<std::uint64_t> toldAt;
  SourceBuffer* watched = nullptr;
  SourceBuffer source("data.slk", [&] { toldAt.push_back(watched->consumed()); });
  watched = &source;
  ASSERT_TRUE(source.fill());
  std::string_view first(reinterpret_cast<const char*>(source.cursor()), 4);
  EXPECT_TRUE(source.holds(first));
  source.moveTo(source.limit());
  ASSERT_TRUE(source.fill());
  EXPECT_EQ(first, "aaaa");  // the other buffer was read into
  EXPECT_EQ(*source.cursor(), 'b');
  source.moveTo(source.limit());
  ASSERT_TRUE(source.fill());
  EXPECT_EQ(*source.cursor(), 'c');
  EXPECT_EQ(first.substr(0, 1), "c");  // the first buffer again
  source.moveTo(source.limit());
  EXPECT_FALSE(source.fill());
  EXPECT_EQ(toldAt, (std::vector<std::uint64_t>{0, kBuffer, 2 * kBuffer, 2 * kBuffer + 1}));
  EXPECT_FALSE(source.holds(bytes));
}

}  // namespace
}  // namespace sylk2tav
