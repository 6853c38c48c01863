#include "console/StreamDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// A record's rows at once write what each row's blanks, text and line end write, whatever
// the count of blanks and wherever the buffer fills up.
TEST(StreamDisplay, RowsOverBlanksWriteWhatTheirPartsWrite) {
  TempDirectory directory;
  int together = ::open("together", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int apart = ::open("apart", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  {
    StreamDisplay one(together), other(apart);
    std::vector<std::string> texts;
    for (int line = 0; line < 21; ++line) texts.push_back(std::string(static_cast<std::size_t>(line * 13 % 85), static_cast<char>('a' + line)));
    std::vector<std::string_view> views(texts.begin(), texts.end());
    for (int record = 0; record < 600; ++record) {
      int blankWidth = record % 7 == 0 ? record % 81 : 79;
      std::size_t count = static_cast<std::size_t>(1 + record % 21);
      one.printedLinesOverBlanks(blankWidth, std::span(views.data(), count));
      for (std::size_t k = 0; k < count; ++k) {
        other.printed(std::string(static_cast<std::size_t>(blankWidth), ' '), false);
        other.printed(views[k], false);
        other.lineEnd();
      }
    }
  }
  ::close(together);
  ::close(apart);
  std::string written = contents("together");
  EXPECT_GT(written.size(), 4u * 64 * 1024);
  EXPECT_EQ(written, contents("apart"));
}

}  // namespace
}  // namespace sylk2tav
