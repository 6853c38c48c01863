// Catalog files that are not regular files (links, FIFOs, directories) on POSIX, where
// all of them can be made by any user.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/Failure.h"
#include "catalog/RecordFile.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

struct RecordFileKinds : ::testing::Test {
  TempDirectory directory;
};

// Anything but a regular file is refused before a byte changes: a link is not followed
// (whether it points at a file, nowhere or /dev/null), and a FIFO's open does not wait.
TEST_F(RecordFileKinds, OnlyARegularFileIsOpenedOrChecked) {
  struct Case {
    const char* name;
    std::function<void()> make;  // makes "c.dat"
    std::string err;
  };
  writeFile("target", "keep me");
  for (const Case& c : {
           Case{"linkToAFile", [] { std::filesystem::create_symlink("target", "c.dat"); },
                "'c.dat' is a symbolic link; sylk2tav writes only a regular file there"},
           Case{"danglingLink", [] { std::filesystem::create_symlink("nowhere", "c.dat"); },
                "'c.dat' is a symbolic link; sylk2tav writes only a regular file there"},
           Case{"linkToDevNull", [] { std::filesystem::create_symlink("/dev/null", "c.dat"); },
                "'c.dat' is a symbolic link; sylk2tav writes only a regular file there"},
           Case{"fifo", [] { ::mkfifo("c.dat", 0600); },
                "'c.dat' is a FIFO; sylk2tav writes only a regular file there"},
           Case{"writeOnlyFifo", [] { ::mkfifo("c.dat", 0200); },
                "'c.dat' is a FIFO; sylk2tav writes only a regular file there"},
           Case{"directory", [] { std::filesystem::create_directory("c.dat"); },
                "'c.dat' is a directory; sylk2tav writes only a regular file there"}}) {
    c.make();
    for (int way = 0; way < 4; ++way) {
      try {
        if (way == 0) RecordFile("c.dat", 16);
        if (way == 1) RecordFile::erase("c.dat");
        if (way == 2) RecordFile::checkWritable("c.dat", std::nullopt);
        if (way == 3) RecordFile::checkReplaceable("c.dat", std::nullopt);
        ADD_FAILURE() << c.name << " way " << way << " was not refused";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.what(), c.err) << c.name << " way " << way;
      }
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status("c.dat"))) << c.name;
    std::filesystem::remove("c.dat");
    EXPECT_FALSE(std::filesystem::exists("nowhere")) << c.name;
    EXPECT_EQ(readFile("target"), "keep me") << c.name;
  }
}

}  // namespace
}  // namespace sylk2tav
