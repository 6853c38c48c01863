// Record files at the system's limits, which a POSIX process can set on itself: no
// descriptor left to open, and a file-size limit that cuts a write short as a full disk does.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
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

// While it lives, no write reaches beyond `bytes` of a file: a write across the limit is cut
// short there, and the next one fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = SIG_DFL;
};

// The text of a Failure thrown earlier; empty for none.
std::string failureText(const std::exception_ptr& thrown) {
  try {
    if (thrown) std::rethrow_exception(thrown);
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
    // The failure is read once the descriptors are back: the sanitizers' checks of a call
    // on it need one.
    std::exception_ptr thrown;
    {
      NoFreeDescriptor limit;
      try {
        RecordFile::erase("c.dat");
      } catch (...) {
        thrown = std::current_exception();
      }
    }
    EXPECT_EQ(failureText(thrown), c.failure) << c.name;
    if (c.before) {
      EXPECT_EQ(readFile("c.dat"), *c.before) << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists("c.dat")) << c.name;
    }
    std::filesystem::remove("c.dat");
  }
}

// The run of records after two named ones, as CONVERT.SET's unused slots are written: in one
// write it leaves the file as one write per record does when the disk fills, at any point:
// the whole records stay, a record cut short at the end of the file is taken back, one cut
// within the file's old bytes stays, and the failure is the same.
TEST_F(RecordFileLimits, ARunOfRecordsCutShortEndsAsOneWriteARecordWould) {
  constexpr int kLength = 16, kFirst = 3, kCount = 19;
  struct Case {
    const char* name;
    std::size_t oldBytes;  // of an old file, all 'o'
    rlim_t limit;
    std::size_t sizeAfter;
    bool fails;
  };
  for (const Case& c : {
           Case{"noLimit", 0, RLIM_INFINITY, 336, false},
           Case{"cutInTheFourthRecordOfTheRun", 0, 87, 80, true},
           Case{"cutAtARecordsEnd", 0, 80, 80, true},
           Case{"cutInTheRunsFirstRecord", 0, 40, 32, true},
           Case{"nothingOfTheRunWritten", 0, 32, 32, true},
           Case{"cutWithinTheOldBytes", 400, 87, 400, true},
           Case{"cutAcrossTheOldEnd", 90, 100, 96, true},
       }) {
    std::string outcome[2], failure[2];
    for (int oneWrite = 0; oneWrite < 2; ++oneWrite) {
      if (c.oldBytes > 0) writeFile("c.dat", std::string(c.oldBytes, 'o'));
      RecordFile file("c.dat", kLength);
      file.layout({14, 2});
      file.store(1, std::string("\2\0", 2));
      int record = 0;
      for (const char* name : {"one", "two"}) {
        file.store(0, name);
        file.put(++record);
      }
      file.store(0, "NOT USED");
      try {
        FileSizeLimit limit(c.limit);
        if (oneWrite) {
          file.putRun(kFirst, kCount);
        } else {
          for (record = kFirst; record < kFirst + kCount; ++record) file.put(record);
        }
      } catch (const Failure& thrown) {
        failure[oneWrite] = thrown.what();
      }
      file.close();
      outcome[oneWrite] = readFile("c.dat");
      std::filesystem::remove("c.dat");
    }
    EXPECT_EQ(outcome[1], outcome[0]) << c.name;
    EXPECT_EQ(failure[1], failure[0]) << c.name;
    EXPECT_EQ(outcome[1].size(), c.sizeAfter) << c.name;
    EXPECT_EQ(failure[1], c.fails ? "cannot write to 'c.dat': File too large" : "") << c.name;
  }
}

}  // namespace
}  // namespace sylk2tav
