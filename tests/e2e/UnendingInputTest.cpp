// Sources that never end or never answer: the work per item is bounded, so a stream of
// NUL bytes fails soon with flat memory, and a signal ends a run blocked on its source.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <thread>

#include "support/Fifo.h"
#include "support/Process.h"

namespace sylk2tav {
namespace {

using testing::ProcessOptions;
using testing::runSylk2tav;
using testing::TempDirectory;
using Clock = std::chrono::steady_clock;

TEST(UnendingInput, AStreamOfNulBytesFailsSoonWithFlatMemory) {
  TempDirectory directory;
  ProcessOptions options;
  options.measureMemory = true;
  auto start = Clock::now();
  auto result = runSylk2tav(directory.path(), "/dev/zero\nyA\n", options);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "sylk2tav: an item of '/dev/zero' spans more than 1 MiB of the file\n");
  EXPECT_LT(kilobytesAboveIdle(result, true), 12 * 1024);
}

TEST(UnendingInput, SpacesWithoutEndFailLikeNulBytes) {
  TempDirectory directory;
  testing::writeFile("blank.slk", "ID;P\r\nB;Y1;X1\r\n" + std::string(3 << 20, ' '));
  auto result = runSylk2tav(directory.path(), "blank.slk\nyA\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, "sylk2tav: an item of 'blank.slk' spans more than 1 MiB of the file\n");
}

// A run of one field on a FIFO that the test feeds, on a thread of its own. Once started,
// it has written the header of CONVERT.DAT (the names are in), so it is reading its cells.
class RunOnFifo {
 public:
  RunOnFifo() : source_("data.slk") {
    source_.feed("ID;P\r\nB;Y1;X1\r\n");
    ProcessOptions options;
    options.onStart = [this](pid_t child) { pid_ = child; };
    thread_ = std::thread([this, options] {
      result_ = runSylk2tav(std::filesystem::current_path(), "data.slk\nyA\n", options);
    });
    auto deadline = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < deadline && !(std::filesystem::exists("CONVERT.DAT") &&
                                        std::filesystem::file_size("CONVERT.DAT") >= 54)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~RunOnFifo() {
    source_.close();  // a run still reading sees the end of its data
    if (thread_.joinable()) thread_.join();
  }
  void signal(int number) { ::kill(pid_, number); }
  testing::Fifo& source() { return source_; }
  testing::ProcessResult finish() {
    thread_.join();
    return result_;
  }

 private:
  testing::Fifo source_;
  std::atomic<pid_t> pid_{0};
  std::thread thread_;
  testing::ProcessResult result_;
};

// The source gets nothing after the bounds record, so the run waits in a read of its third
// item until SIGTERM comes.
TEST(UnendingInput, SigtermEndsARunThatWaitsForItsSource) {
  TempDirectory directory;
  RunOnFifo run;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the blocked read
  auto signalled = Clock::now();
  run.signal(SIGTERM);
  testing::ProcessResult result = run.finish();
  EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3));
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
}

// nohup starts a program with SIGHUP ignored; it stays ignored, so the run goes on to its end.
TEST(UnendingInput, AHangupIgnoredAtTheStartStaysIgnored) {
  TempDirectory directory;
  std::signal(SIGHUP, SIG_IGN);  // inherited by the child, as nohup would leave it
  RunOnFifo run;
  run.signal(SIGHUP);
  run.source().feed("C;Y1;X1;K\"a\"\r\nE\r\n");
  run.source().close();
  testing::ProcessResult result = run.finish();
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(testing::readFile("CONVERT.DAT").size(), 2u * 67);
}

}  // namespace
}  // namespace sylk2tav
