// Sources that never end or never answer: the work per item is bounded, so a stream of
// NUL bytes fails soon with flat memory, and a signal ends a run blocked on its source.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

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
  options.secondsToEnd = 10;  // soon: a run that read on without end would be killed at it
  auto result = runSylk2tav(directory.path(), "/dev/zero\nyA\n", options);
  EXPECT_FALSE(result.timedOut);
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
// item until SIGTERM comes; it must end by itself then. The deadline is the harness's,
// counted from the signal: a run that went on waiting would be killed at it (SIGKILL), and
// the result would say so.
TEST(UnendingInput, SigtermEndsARunThatWaitsForItsSource) {
  TempDirectory directory;
  testing::Fifo source("data.slk");
  source.feed("ID;P\r\nB;Y1;X1\r\n");
  ProcessOptions options;
  options.onStart = [](pid_t child) {
    // The header of CONVERT.DAT written (the names are in), and the run asleep: it waits in
    // a read of its cells.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    auto waiting = [child] {
      std::error_code missing;
      auto written = std::filesystem::file_size("CONVERT.DAT", missing);
      return missing || written < 54 || testing::processState(child) != 'S';
    };
    while (waiting() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGTERM);
  };
  options.secondsToEnd = 3;
  auto result = runSylk2tav(directory.path(), "data.slk\nyA\n", options);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
}

// A FIFO's rows are read on the main thread, whose every wait looks at the signals: fed two
// rows and then nothing, the run ends on SIGTERM with the rows it wrote. Before, its rows
// were read on the read-ahead thread, and the run took 11 s to end. The deadline is the
// harness's: generous for a loaded machine, and far below that.
TEST(UnendingInput, SigtermEndsARunWhoseFifoStallsAfterTwoRows) {
  TempDirectory directory;
  testing::Fifo source("data.slk");
  int watch = ::open("data.slk", O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // to see what is left
  ASSERT_GE(watch, 0);
  source.feed("ID;P\r\nB;Y9;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nC;Y2;X1;K\"c\"\r\nC;X2;K\"d\"\r\n");
  ProcessOptions options;
  options.onStart = [watch](pid_t child) {
    // Every byte taken, and the run asleep: it waits in a read for the rows to come.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    int waiting = 1;
    while ((waiting > 0 || testing::processState(child) != 'S') && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ::ioctl(watch, FIONREAD, &waiting);
    }
    ::kill(child, SIGTERM);
  };
  options.secondsToEnd = 5;
  auto result = runSylk2tav(directory.path(), "", options, {"-n", "one", "-n", "two", "data.slk"});
  ::close(watch);
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM);
  EXPECT_EQ(result.err, "");
  std::string dat = testing::readFile("CONVERT.DAT");
  EXPECT_EQ(dat.size() % 117, 0u);  // whole records only
  EXPECT_GE(dat.size(), 2u * 117);  // the first row at least
  EXPECT_EQ(dat.substr(117 + 4, 1), "a");
}

// The children of `parent`, as Linux lists them; nothing where the system does not.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::string id = std::to_string(parent);
  std::istringstream list(testing::readFile("/proc/" + id + "/task/" + id + "/children"));
  std::vector<pid_t> children;
  for (pid_t child = 0; list >> child;) children.push_back(child);
  return children;
}

// The harness ends a run that outlives its deadline with every process of it: here
// bench/measure and the sylk2tav it started, which waits for a FIFO's writer that never
// comes. Before, only the child was killed, and the sylk2tav it started stayed behind.
TEST(UnendingInput, TheHarnessEndsAHungRunWithItsWholeProcessGroup) {
  if (!std::filesystem::exists("/proc/self/task")) GTEST_SKIP() << "no /proc to find a child in";
  TempDirectory directory;
  ASSERT_EQ(::mkfifo("never.slk", 0600), 0);
  ProcessOptions options;
  options.measureMemory = true;
  pid_t program = 0;
  options.onStart = [&program](pid_t child) {
    // Until measure's child, the program, waits in the FIFO's open.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (program == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      for (pid_t grandchild : childrenOf(child)) {
        if (testing::processState(grandchild) == 'S') program = grandchild;
      }
    }
  };
  options.secondsToEnd = 1;
  auto result = runSylk2tav(directory.path(), "", options, {"-n", "a", "never.slk"});
  ASSERT_NE(program, 0) << "the program was not seen waiting";
  EXPECT_TRUE(result.timedOut);
  bool gone = ::kill(program, 0) != 0 || testing::processState(program) == 'Z';
  EXPECT_TRUE(gone) << "sylk2tav " << program << " was left behind";
  if (!gone) ::kill(program, SIGKILL);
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
