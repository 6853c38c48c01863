// The file calls on the real file system, the same on every system they are built for.
#include "base/SystemFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

// A status that cannot be had is recorded as a failure without stopping the test, so the caller
// then compares the fields of a default FileStatus.
FileStatus statusOf(int fd) {
  FileStatus status;
  EXPECT_TRUE(fileStatus(fd, status));
  return status;
}

struct SystemFileTest : ::testing::Test {
  // The tests never use this member by name; it is its lifetime that counts. GoogleTest builds a
  // new fixture for each test, so every test has a directory of its own.
  TempDirectory directory;
};

// Bytes 0Ah, 0Dh and 1Ah are data: no translation, no early end.
TEST_F(SystemFileTest, ReadsAndWritesEveryByteAsItIs) {
  // The literal is split after 1Ah because a hex escape takes every hex digit that follows, and
  // "d" is one. The count of 10 is given because the zero byte would otherwise end the string at
  // 8.
  const std::string bytes("a\nb\r\nc\x1a" "d\0e", 10);
  int fd = openForUpdate("bytes.dat", FileAccess::ReadWrite);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(writeAt(fd, bytes.data(), bytes.size(), 0), static_cast<std::ptrdiff_t>(bytes.size()));
  EXPECT_EQ(closeFile(fd), 0);
  EXPECT_EQ(readFile("bytes.dat"), bytes);

  fd = openForReading("bytes.dat");
  ASSERT_GE(fd, 0);
  char read[32];
  // The buffer is larger than the file, so the count shows where reading stopped: an end taken at
  // 1Ah would leave out the last three bytes.
  EXPECT_EQ(readSome(fd, read, sizeof read), static_cast<std::ptrdiff_t>(bytes.size()));
  EXPECT_EQ(std::string(read, bytes.size()), bytes);
  // The end of the file is a result of 0, which callers can tell from a failure.
  EXPECT_EQ(readSome(fd, read, sizeof read), 0);
  closeFile(fd);
}

TEST_F(SystemFileTest, PositionedCallsLeaveSequentialReadingWhereItWas) {
  writeFile("data.slk", "0123456789");
  int fd = openForReading("data.slk");
  ASSERT_GE(fd, 0);
  char bytes[4];
  ASSERT_EQ(readSome(fd, bytes, 3), 3);
  // Sequential reading stands at 3 here. Had this call moved it to 10, the readSome below would
  // meet the end and give 0 instead of "34".
  ASSERT_EQ(readAt(fd, bytes, 4, 6), 4);
  EXPECT_EQ(std::string(bytes, 4), "6789");
  EXPECT_EQ(readAt(fd, bytes, 4, 10), 0);  // at the end
  ASSERT_EQ(readSome(fd, bytes, 2), 2);
  EXPECT_EQ(std::string(bytes, 2), "34");
  closeFile(fd);
}

TEST_F(SystemFileTest, AnUpdateCreatesWritesAtOffsetsAndNeverTruncates) {
  writeFile("old.dat", "abcdefgh");
  int fd = openForUpdate("old.dat", FileAccess::ReadWrite);
  ASSERT_GE(fd, 0);
  // The size is asked before anything is written, so it shows that the opening itself kept the old
  // eight bytes.
  EXPECT_EQ(statusOf(fd).size, 8u);
  ASSERT_EQ(writeAt(fd, "XY", 2, 10), 2);  // beyond the end: the gap reads as zeros
  ASSERT_EQ(writeAt(fd, "Z", 1, 1), 1);
  // The write at 10 made the file 12 bytes long; cutting it to 11 drops the "Y" and keeps the two
  // zeros of the gap and the "X".
  EXPECT_TRUE(truncateFile(fd, 11));
  closeFile(fd);
  EXPECT_EQ(readFile("old.dat"), std::string("aZcdefgh\0\0X", 11));

  // A missing file is created even when only reading is asked for.
  fd = openForUpdate("new.dat", FileAccess::ReadOnly);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(statusOf(fd).kind, FileKind::Regular);
  closeFile(fd);
  EXPECT_TRUE(std::filesystem::exists("new.dat"));
}

TEST_F(SystemFileTest, IdentityTellsTheSameFileUnderTwoNamesFromAnother) {
  // Both files hold the same bytes, so neither size nor content can tell them apart. The link is
  // opened by the other call, so the identity must not depend on how a file was opened.
  writeFile("source.slk", "precious");
  writeFile("other.slk", "precious");
  std::filesystem::create_hard_link("source.slk", "link.dat");
  int source = openForReading("source.slk");
  int link = openForUpdate("link.dat", FileAccess::ReadWrite);
  int other = openForReading("other.slk");
  ASSERT_GE(source, 0);
  ASSERT_GE(link, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(statusOf(source).identity, statusOf(link).identity);
  EXPECT_NE(statusOf(source).identity, statusOf(other).identity);
  for (int fd : {source, link, other}) closeFile(fd);
}

// The names a file has: what refuses a catalog file shared with another name.
TEST_F(SystemFileTest, TheLinkCountGivesTheNamesOfAFile) {
  writeFile("one.dat", "bytes");
  FileStatus status;
  ASSERT_TRUE(pathStatus("one.dat", status));
  EXPECT_EQ(status.links, 1u);
  std::filesystem::create_hard_link("one.dat", "two.dat");
  std::filesystem::create_hard_link("one.dat", "three.dat");
  ASSERT_TRUE(pathStatus("one.dat", status));
  EXPECT_EQ(status.links, 3u);
  int fd = openForUpdate("two.dat", FileAccess::ReadWrite);
  ASSERT_GE(fd, 0);
  // The count belongs to the file and not to a name: a descriptor opened through the second name
  // gives the same 3 as the path of the first.
  EXPECT_EQ(statusOf(fd).links, 3u);
  closeFile(fd);
  std::filesystem::remove("three.dat");
  ASSERT_TRUE(pathStatus("two.dat", status));
  EXPECT_EQ(status.links, 2u);
}

// A file that gives writing to no one, as chmod a-w and Windows' read-only attribute leave
// it, whoever may write it anyway.
TEST_F(SystemFileTest, AFileWithoutWritingForAnyoneIsReadOnly) {
  namespace fs = std::filesystem;
  writeFile("c.dat", "bytes");
  FileStatus status;
  ASSERT_TRUE(pathStatus("c.dat", status));
  EXPECT_FALSE(status.readOnly);
  // All three write permissions go, since read-only means that nobody has one; giving back the
  // owner's alone, below, ends it.
  fs::permissions("c.dat", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_TRUE(pathStatus("c.dat", status));
  EXPECT_TRUE(status.readOnly);
  int fd = openForReading("c.dat");
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(statusOf(fd).readOnly);
  closeFile(fd);
  fs::permissions("c.dat", fs::perms::owner_write, fs::perm_options::add);
  ASSERT_TRUE(pathStatus("c.dat", status));
  EXPECT_FALSE(status.readOnly);
}

TEST_F(SystemFileTest, FailuresSetTheErrnoOfTheirCause) {
  // A call that succeeds need not reset errno, so it is cleared before each failure that is
  // checked; a value left from earlier cannot pass for the expected one.
  errno = 0;
  EXPECT_LT(openForReading("missing.slk"), 0);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_FALSE(removeFile("missing.slk"));
  EXPECT_EQ(errno, ENOENT);
  std::filesystem::create_directory("folder");
  int fd = openForReading("folder");  // opens, and says what it is
  ASSERT_GE(fd, 0);
  EXPECT_EQ(statusOf(fd).kind, FileKind::Directory);
  closeFile(fd);
  errno = 0;
  // The same directory that opened for reading is refused here, with a cause of its own.
  EXPECT_LT(openForUpdate("folder", FileAccess::ReadWrite), 0);
  EXPECT_EQ(errno, EISDIR);
}

TEST_F(SystemFileTest, RemoveDeletesAFile) {
  writeFile("old.dat", "old");
  EXPECT_TRUE(removeFile("old.dat"));
  EXPECT_FALSE(std::filesystem::exists("old.dat"));
}

// Two locks in one process stand for two runs: a lock against another is refused, not
// awaited, and goes with its descriptor.
TEST_F(SystemFileTest, DirectoryLocksAdmitSharedHoldersAndExcludeTheRest) {
  int writer = lockDirectory(".", LockKind::Exclusive);
  ASSERT_GE(writer, 0);
  // An exclusive holder keeps out both kinds, while the shared holders below keep out only an
  // exclusive one.
  for (LockKind second : {LockKind::Exclusive, LockKind::Shared}) {
    errno = 0;
    EXPECT_LT(lockDirectory(".", second), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
  }
  closeFile(writer);

  int reader = lockDirectory(".", LockKind::Shared);
  int otherReader = lockDirectory(".", LockKind::Shared);
  EXPECT_GE(reader, 0);
  EXPECT_GE(otherReader, 0);
  errno = 0;
  EXPECT_LT(lockDirectory(".", LockKind::Exclusive), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  closeFile(reader);
  closeFile(otherReader);

  // Granted only once both readers' descriptors are closed; one still open would be enough to
  // refuse it.
  writer = lockDirectory(".", LockKind::Exclusive);
  EXPECT_GE(writer, 0);
  closeFile(writer);
  errno = 0;
  // A directory that is not there gives another errno than one that is locked, so a caller can
  // tell the two apart.
  EXPECT_LT(lockDirectory("missing", LockKind::Exclusive), 0);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace sylk2tav
