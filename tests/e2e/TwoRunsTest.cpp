// One writer per catalog: a second run in a directory whose catalog is being written fails
// before it touches anything, and the first run's catalog comes out whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "support/Fifo.h"
#include "support/Process.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;
using Clock = std::chrono::steady_clock;

std::string rows(int from, int to) {
  std::string text;
  for (int row = from; row <= to; ++row) {
    text += "C;Y" + std::to_string(row) + ";X1;K\"first " + std::to_string(row) + "\"\r\n";
    text += "C;X2;K\"second " + std::to_string(row) + "\"\r\n";
    text += "C;X3;K\"third\"\r\n";
  }
  return text;
}

// The first run reads a FIFO that this test feeds, so it is surely converting while the
// second run starts, however the machine schedules them.
TEST(TwoRuns, TheSecondFailsAndTheFirstCatalogIsWhole) {
  TempDirectory directory;
  constexpr int kRows = 20000;
  constexpr std::size_t kRecordLength = 3 * 50 + 17;
  testing::Fifo source("big.slk");
  source.feed("ID;PWXL\r\nB;Y" + std::to_string(kRows) + ";X3\r\n" + rows(1, 100));

  testing::ProcessResult first;
  std::atomic<pid_t> firstPid{0};
  testing::ProcessOptions options;
  options.onStart = [&firstPid](pid_t pid) { firstPid = pid; };
  std::thread run([&] { first = runSylk2tav(directory.path(), "big.slk\nyA\nB\nC\n", options); });
  auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline && !(std::filesystem::exists("CONVERT.DAT") &&
                                      std::filesystem::file_size("CONVERT.DAT") >
                                          10 * kRecordLength)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  writeFile("small.slk", "ID;P\r\nB;Y1;X2\r\nC;Y1;X1;K\"x\"\r\nC;X2;K\"y\"\r\nE\r\n");
  auto second = runSylk2tav(directory.path(), "small.slk\nyP\nQ\n");
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.err, "sylk2tav: another sylk2tav run is writing the catalog in this directory\n");
  EXPECT_NE(second.out.find("The entry numbers above have been converted.\r\n"), std::string::npos);
  EXPECT_EQ(second.out.find("Enter the name of field number"), std::string::npos);

  // A first run that stopped reading fails the feed: it is ended, so that the test ends now.
  try {
    source.feed(rows(101, kRows) + "E\r\n");
  } catch (const std::runtime_error& stalled) {
    ADD_FAILURE() << stalled.what();
    if (firstPid > 0) ::kill(firstPid, SIGKILL);
  }
  source.close();
  run.join();
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  std::string dat = readFile("CONVERT.DAT");
  ASSERT_EQ(dat.size(), kRecordLength * (kRows + 1));
  for (int row = 1; row <= kRows; row += 997) {
    std::string value = "first " + std::to_string(row);
    EXPECT_EQ(dat.substr(kRecordLength * row + 4, value.size()), value) << row;
  }
  EXPECT_EQ(dat.substr(kRecordLength * kRows + 54, 6), "second");
  EXPECT_EQ(readFile("CONVERT.SET").substr(0, 14), "A             ");
}

}  // namespace
}  // namespace sylk2tav
