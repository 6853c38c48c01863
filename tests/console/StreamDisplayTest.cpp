#include "console/StreamDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;

std::string contents(const char* path) {
  std::string bytes;
  int fd = ::open(path, O_RDONLY);
  char chunk[4096];
  for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return bytes;
}

// A record's rows take printedLine; the bytes must be those of printed, printed, lineEnd,
// also where the buffer fills up in the middle of a line.
TEST(StreamDisplay, APrintedLineWritesWhatItsThreePartsWrite) {
  TempDirectory directory;
  int together = ::open("together", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int apart = ::open("apart", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  {
    StreamDisplay one(together), other(apart);
    const std::string blanks(79, ' ');
    for (int line = 0; line < 3000; ++line) {
      std::string text(static_cast<std::size_t>(line % 97), static_cast<char>('a' + line % 26));
      std::string_view first = line % 5 == 0 ? std::string_view() : std::string_view(blanks);
      one.printedLine(first, text);
      other.printed(first, false);
      other.printed(text, false);
      other.lineEnd();
    }
  }
  ::close(together);
  ::close(apart);
  std::string written = contents("together");
  EXPECT_GT(written.size(), 2u * 64 * 1024);
  EXPECT_EQ(written, contents("apart"));
}

}  // namespace
}  // namespace sylk2tav
