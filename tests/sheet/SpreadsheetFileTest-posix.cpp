// A FIFO as the general reading's file: it is copied until its writer closes it, however
// late the writer comes, and the copy stops with a line where its bounds say, naming the
// bytes read. The bounds are small here, so no test writes gigabytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/Failure.h"
#include "sheet/RecordScanner.h"
#include "sheet/SpreadsheetFile.h"
#include "support/Fifo.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;

// `count` records of ten bytes each, with its line end.
std::string records(int count) {
  std::string out;
  for (int record = 0; record < count; ++record) out += "C;X1;K\"" + std::to_string(record % 10) + "\"\n";
  return out;
}

std::vector<std::string> readAll(const SpreadsheetFile& file) {
  std::vector<std::string> out;
  RecordScanner scanner(file);
  for (ScannedRecord record; scanner.next(record);) out.emplace_back(record.text);
  return out;
}

// Waits, with a deadline, until the run has taken every byte fed to `fd`.
void waitUntilTaken(int fd) {
  int waiting = 1;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waiting > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::ioctl(fd, FIONREAD, &waiting);
  }
}

// The temporary copies go to the test's own directory, so that a line names it exactly.
class CopiedFifo : public ::testing::Test {
 protected:
  CopiedFifo() { ::setenv("TMPDIR", directory_.path().c_str(), 1); }
  ~CopiedFifo() override { ::unsetenv("TMPDIR"); }
  std::string failureOf(const CopyBounds& bounds) {
    try {
      SpreadsheetFile file("sheet.slk", bounds);
    } catch (const Failure& failure) {
      return failure.what();
    }
    return "no failure";
  }
  TempDirectory directory_;
};

TEST_F(CopiedFifo, StopsBeyondItsMostBytesSayingWhatWasRead) {
  testing::Fifo fifo("sheet.slk");
  fifo.feed(records(3));  // taken in one read: all of it is there before the open
  CopyBounds bounds;
  bounds.mostBytes = 25;
  bounds.mostBytesReason = "the 25 bytes of this test";
  EXPECT_EQ(failureOf(bounds), "'sheet.slk' goes on beyond the 25 bytes of this test: its copy "
                               "stopped after 30 bytes were read; save it to a file and convert "
                               "that");
}

TEST_F(CopiedFifo, StopsBeforeItTakesMoreRoomThanIsFree) {
  testing::Fifo fifo("sheet.slk");
  fifo.feed(records(3));
  CopyBounds bounds;
  bounds.freeBytes = [] { return std::optional<std::uint64_t>(29); };
  EXPECT_EQ(failureOf(bounds), "there is no room left in '" + directory_.path().string() +
                                   "' for the copy of 'sheet.slk': it stopped after 30 bytes "
                                   "were read; set TMPDIR to a directory with more room");
}

// The bounds hold what reaches them exactly; the free space is asked again only once the
// copy has used what the last answer left, and not for every read.
TEST_F(CopiedFifo, HoldsWhatFitsAndAsksForRoomOnlyWhenUsedUp) {
  testing::Fifo fifo("sheet.slk");
  int writing = ::open("sheet.slk", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  std::vector<std::uint64_t> answers = {25, 35};
  std::size_t asked = 0;
  CopyBounds bounds;
  bounds.mostBytes = 40;
  bounds.freeBytes = [&] { return std::optional<std::uint64_t>(answers.at(asked++)); };
  std::vector<std::string> read;
  std::string failure;
  std::thread reader([&] {
    try {
      SpreadsheetFile file("sheet.slk", bounds);
      read = readAll(file);
      EXPECT_EQ(file.fileSize(), 40u);
    } catch (const Failure& caught) {
      failure = caught.what();
    }
  });
  // Each piece is one write, under PIPE_BUF, so each is one read of the copy.
  for (const std::string& piece : {records(2), records(1), records(1)}) {
    fifo.feed(piece);
    waitUntilTaken(writing);
  }
  ::close(writing);
  fifo.close();
  reader.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(read.size(), 4u);
  EXPECT_EQ(asked, 2u);  // 20 of 25; 10 more: 35; 10 more of the 25 left
}

// The longest line is 1 MiB without its line end: taken from a file and from a FIFO, one
// byte more refused with its line. The FIFO's copy reads the whole line before its line
// end comes (and so checks it on its own), and a CR LF of the lines before it comes in two
// reads.
TEST_F(CopiedFifo, TakesALineOfOneMebibyteAndRefusesOneByteMore) {
  constexpr std::size_t kMost = 1024 * 1024;
  for (bool fromFifo : {false, true}) {
    for (std::size_t length : {kMost, kMost + 1}) {
      SCOPED_TRACE((fromFifo ? "a FIFO, " : "a file, ") + std::to_string(length) + " bytes");
      const std::string line = "W;" + std::string(length - 2, 'w');
      const std::vector<std::string> pieces = {"ID;P\r\nC;Y1;X1;K1\r", "\n" + line, "\r\nE\r\n"};
      std::vector<std::string> read;
      std::string failure;
      auto readTheFile = [&] {
        try {
          SpreadsheetFile file("sheet.slk");
          read = readAll(file);
        } catch (const Failure& caught) {
          failure = caught.what();
        }
      };
      if (!fromFifo) {
        testing::writeFile("sheet.slk", pieces[0] + pieces[1] + pieces[2]);
        readTheFile();
      } else {
        testing::Fifo fifo("sheet.slk");
        int writing = ::open("sheet.slk", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(writing, 0);
        std::atomic<bool> done{false};
        std::thread reader([&] {
          readTheFile();
          done = true;
        });
        fifo.feed(pieces[0]);
        waitUntilTaken(writing);
        fifo.feed(pieces[1]);
        waitUntilTaken(writing);  // all of the line is read before its end comes
        if (length > kMost) {
          // Refused then, without waiting for more of a stream that may have no line end.
          auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          while (!done && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          EXPECT_TRUE(done) << "the copy waits for the line's end";
        }
        fifo.feed(pieces[2]);
        ::close(writing);
        fifo.close();
        reader.join();
      }
      std::filesystem::remove("sheet.slk");
      if (length == kMost) {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(read, (std::vector<std::string>{"ID;P", "C;Y1;X1;K1", line, "E"}));
      } else {
        EXPECT_EQ(failure, "line 3 of 'sheet.slk' is longer than 1 MiB");
      }
    }
  }
}

// Before, the open did not wait for a writer, and the copy of a FIFO whose writer came
// after it was empty. The writer's pause only makes that moment likely; the outcome is the
// same however the two are scheduled.
TEST_F(CopiedFifo, WaitsForAWriterThatComesLate) {
  ASSERT_EQ(::mkfifo("sheet.slk", 0600), 0);
  std::thread writer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int fd = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
      fd = ::open("sheet.slk", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    for (int piece = 0; piece < 3; ++piece) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the writer pauses
      std::string bytes = records(1);
      if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) break;
    }
    ::close(fd);
  });
  SpreadsheetFile file("sheet.slk");
  std::vector<std::string> read = readAll(file);
  writer.join();
  EXPECT_EQ(read, (std::vector<std::string>{"C;X1;K\"0\"", "C;X1;K\"0\"", "C;X1;K\"0\""}));
}

}  // namespace
}  // namespace sylk2tav
