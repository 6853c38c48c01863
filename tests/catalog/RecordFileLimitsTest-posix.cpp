// Record files at the system's limits, which a POSIX process can set on itself: no
// descriptor left to open.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/Failure.h"
#include "catalog/RecordFile.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

struct RecordFileLimits : ::testing::Test {
  TempDirectory directory;
};

// While it lives, every open fails with EMFILE: the limit is the lowest free descriptor.
class NoFreeDescriptor {
 public:
  NoFreeDescriptor() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    int lowestFree = ::open("/dev/null", O_RDONLY);
    ::close(lowestFree);
    rlimit none{static_cast<rlim_t>(lowestFree), saved_.rlim_max};
    ::setrlimit(RLIMIT_NOFILE, &none);
  }
  ~NoFreeDescriptor() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  NoFreeDescriptor(const NoFreeDescriptor&) = delete;
  NoFreeDescriptor& operator=(const NoFreeDescriptor&) = delete;

 private:
  rlimit saved_{};
};

std::string failureText(void (*way)(const std::string&), const std::string& path) {
  try {
    way(path);
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "";
}

// A missing file is erased without an open, so that nothing is created only to be deleted:
// it needs no descriptor. A file that is there is opened first, so that the open refuses
// what it refuses, and without a descriptor its erase fails and keeps it.
TEST_F(RecordFileLimits, OnlyAFileThatIsThereIsOpenedToBeErased) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // the file's bytes; none for no file
    std::string failure;
  };
  for (const Case& c : {Case{"missing", std::nullopt, ""},
                        Case{"there", "old", "cannot open 'c.dat': Too many open files"}}) {
    if (c.before) writeFile("c.dat", *c.before);
    std::string failure;
    {
      NoFreeDescriptor limit;
      failure = failureText([](const std::string& path) { RecordFile::erase(path); }, "c.dat");
    }
    EXPECT_EQ(failure, c.failure) << c.name;
    if (c.before) {
      EXPECT_EQ(readFile("c.dat"), *c.before) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists("c.dat")) << c.name;
    }
    std::filesystem::remove("c.dat");
  }
}

}  // namespace
}  // namespace sylk2tav
