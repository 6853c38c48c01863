// The whole program reading SYLK as spreadsheets write it (-g), at the edges a newcomer
// meets first: a FIFO whose writer comes late, `--columns` that names what the sheet lacks,
// and warnings that name the sheet's own row and column. Each run is checked by its exact
// standard error, its exit status and the catalog files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/Process.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::kClosing;
using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;

// The dialogue's answers: the path, the confirmation and names f1, f2, ...
std::string answers(const std::string& file, int fields) {
  std::string text = file + "\ny";
  for (int field = 1; field <= fields; ++field) text += "f" + std::to_string(field) + "\n";
  return text;
}

// Both forms of a run: the dialogue with `fields` answers, or the batch form with
// -n f1 -n f2 ...; `options` go before the file in either.
struct Form {
  const char* name;
  bool dialogue;
};
const Form kForms[] = {{"dialogue", true}, {"batch", false}};

testing::ProcessResult runIn(const Form& form, const std::string& file, int fields,
                             std::vector<std::string> options,
                             testing::ProcessOptions process = {}) {
  if (form.dialogue) return runSylk2tav(fs::current_path(), answers(file, fields), process, options);
  for (int field = 1; field <= fields; ++field) {
    options.push_back("-n");
    options.push_back("f" + std::to_string(field));
  }
  options.push_back(file);
  return runSylk2tav(fs::current_path(), "", process, options);
}

// ---- A FIFO ----------------------------------------------------------------------------

const std::vector<std::string> kSheetPieces = {"ID;PWXL;N;E\r\nC;Y1;X1;K\"a", "\"\r\nC;X2;K12",
                                               ".5\r\nC;Y2;X1;K\"b\"\r\n", "C;X2;K3\r\nE\r\n"};

// A writer that comes after the run has opened the FIFO, and pauses before each piece.
std::thread lateWriter(const std::string& path, const std::vector<std::string>& pieces) {
  return std::thread([path, pieces] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // no writer yet
    // Without waiting in the open, so that a run that never reads cannot hang the test.
    int fd = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
      fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    for (const std::string& piece : pieces) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // no data yet
      if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
    }
    ::close(fd);
  });
}

// Before, the general reading took a FIFO without a writer for an empty file ("'ff' holds
// no cell with a value", at once) and left the writer blocked. The pauses only make that
// moment likely; the outcome is the same however the two are scheduled.
TEST(GeneralFifo, IsReadUntilItsWriterClosesItInBothForms) {
  for (const Form& form : kForms) {
    TempDirectory directory;
    ASSERT_EQ(::mkfifo("ff", 0600), 0);
    std::thread writer;
    testing::ProcessOptions process;
    process.onStart = [&](pid_t) { writer = lateWriter("ff", kSheetPieces); };
    auto result = runIn(form, "ff", 2, {"-g"}, process);
    writer.join();
    EXPECT_EQ(result.exitStatus, 0) << form.name;
    EXPECT_EQ(result.err, "") << form.name;
    EXPECT_EQ(runSylk2tav(directory.path(), "", {}, {"--show"}).out,
              "f1,f2\r\na,12.5\r\nb,3\r\n")
        << form.name;
  }
}

TEST(GeneralFifo, ADryRunWaitsForItsWriterToo) {
  TempDirectory directory;
  ASSERT_EQ(::mkfifo("ff", 0600), 0);
  std::thread writer;
  testing::ProcessOptions process;
  process.onStart = [&](pid_t) { writer = lateWriter("ff", kSheetPieces); };
  auto result = runSylk2tav(directory.path(), "", process, {"-g", "--dry-run", "ff"});
  writer.join();
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "'ff': 2 records of 2 fields\n");
  EXPECT_EQ(result.err, "");
}

// Waiting for a writer that never comes, the run still ends on a signal from outside.
TEST(GeneralFifo, AWaitForItsWriterEndsOnASignal) {
  for (const Form& form : kForms) {
    TempDirectory directory;
    ASSERT_EQ(::mkfifo("ff", 0600), 0);
    testing::ProcessOptions process;
    process.onStart = [](pid_t child) {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (testing::processState(child) != 'S' && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ::kill(child, SIGTERM);
    };
    auto result = runIn(form, "ff", 2, {"-g"}, process);
    EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << form.name;
    EXPECT_FALSE(fs::exists("CONVERT.DAT")) << form.name;
  }
}

}  // namespace
}  // namespace sylk2tav
