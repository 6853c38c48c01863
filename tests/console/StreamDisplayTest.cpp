#include "console/StreamDisplay.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/Screen.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;

#ifdef O_BINARY
constexpr int kBinary = O_BINARY;  // on Windows, read every CR as it is
#else
constexpr int kBinary = 0;
#endif

std::string contents(const char* path) {
  std::string bytes;
  int fd = ::open(path, O_RDONLY | kBinary);
  char chunk[4096];
  for (ssize_t count; (count = ::read(fd, chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return bytes;
}

// What print and printLine of a text hand the display.
Printed printedText(std::string_view bytes, bool lineEndAfter = false) {
  Printed printed;
  printed.text = bytes;
  printed.textHoldsLineEnds = bytes.find_first_of("\r\n") != bytes.npos;
  printed.lineEndAfter = lineEndAfter;
  return printed;
}

// What two stream displays write, each to a file of its own, when `feed` hands the first
// (`together`) a printing at once and the second (`apart`) the same in its parts.
struct TwoStreams {
  std::string together, apart;
};
template <typename Feed>
TwoStreams writtenTogetherAndApart(Feed feed) {
  int together = ::open("together", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int apart = ::open("apart", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  {
    Screen screen;
    StreamDisplay one(together), other(apart);
    feed(screen, one, other);
  }
  ::close(together);
  ::close(apart);
  return {contents("together"), contents("apart")};
}

// A record's row is written in one piece; the bytes must be those of its blanks, its text
// and a line end printed apart, also where the buffer fills up in the middle of a line.
TEST(StreamDisplay, APrintedLineWritesWhatItsThreePartsWrite) {
  TempDirectory directory;
  TwoStreams written = writtenTogetherAndApart([&](Screen& screen, StreamDisplay& one,
                                                   StreamDisplay& other) {
    const std::string blanks(79, ' ');
    for (int line = 0; line < 3000; ++line) {
      std::string text(static_cast<std::size_t>(line % 97), static_cast<char>('a' + line % 26));
      std::string_view first = line % 5 == 0 ? std::string_view() : std::string_view(blanks);
      std::string_view row = text;
      one.rowsPrinted(screen, static_cast<int>(first.size()), std::span(&row, 1));
      other.changed(screen, printedText(first));
      other.changed(screen, printedText(text));
      other.changed(screen, printedText({}, true));
    }
  });
  EXPECT_GT(written.together.size(), 2u * 64 * 1024);
  EXPECT_EQ(written.together, written.apart);
}

// A record's rows at once write what each row's blanks, text and line end write, whatever
// the count of blanks and wherever the buffer fills up.
TEST(StreamDisplay, RowsOverBlanksWriteWhatTheirPartsWrite) {
  TempDirectory directory;
  TwoStreams written = writtenTogetherAndApart([&](Screen& screen, StreamDisplay& one,
                                                   StreamDisplay& other) {
    std::vector<std::string> texts;
    for (int line = 0; line < 21; ++line) texts.push_back(std::string(static_cast<std::size_t>(line * 13 % 85), static_cast<char>('a' + line)));
    std::vector<std::string_view> views(texts.begin(), texts.end());
    for (int record = 0; record < 600; ++record) {
      int blankWidth = record % 7 == 0 ? record % 81 : 79;
      std::size_t count = static_cast<std::size_t>(1 + record % 21);
      one.rowsPrinted(screen, blankWidth, std::span(views.data(), count));
      for (std::size_t k = 0; k < count; ++k) {
        other.changed(screen, printedText(std::string(static_cast<std::size_t>(blankWidth), ' ')));
        other.changed(screen, printedText(views[k]));
        other.changed(screen, printedText({}, true));
      }
    }
  });
  EXPECT_GT(written.together.size(), 4u * 64 * 1024);
  EXPECT_EQ(written.together, written.apart);
}

// A printed line (a text and its line end in one change, as the record number's line is
// printed for every record) writes what its text and its line end write apart, wherever
// the buffer fills up, for texts with line ends in them too.
TEST(StreamDisplay, APrintedLineWritesWhatItsTextAndLineEndWrite) {
  TempDirectory directory;
  TwoStreams written = writtenTogetherAndApart([&](Screen& screen, StreamDisplay& one,
                                                   StreamDisplay& other) {
    for (int line = 0; line < 5000; ++line) {
      std::string text(static_cast<std::size_t>(line % 83), static_cast<char>('a' + line % 26));
      if (line % 11 == 0 && !text.empty()) text[text.size() / 2] = '\r';
      if (line == 2500) text.assign(70000, 'z');  // more than the buffer holds
      one.changed(screen, printedText(text, true));
      other.changed(screen, printedText(text));
      other.changed(screen, printedText({}, true));
    }
  });
  EXPECT_GT(written.together.size(), 4u * 64 * 1024);
  EXPECT_EQ(written.together, written.apart);
}

// Each CR and each LF of a printed text is written as CR LF, as are the line ends that the
// console makes around a text: a value of a file whose lines end in LF may hold a CR.
TEST(StreamDisplay, LineEndsInATextAndAroundItAreWrittenAsCrLf) {
  TempDirectory directory;
  int fd = ::open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  {
    Screen screen;
    StreamDisplay display(fd);
    Printed line = printedText("a\rb\nc\r\n", true);
    line.lineEndBefore = true;
    display.changed(screen, line);
    display.changed(screen, printedText("d\a\te"));
  }
  ::close(fd);
  EXPECT_EQ(contents("out"), "\r\na\r\nb\r\nc\r\n\r\n\r\nd\a\te");
}

}  // namespace
}  // namespace sylk2tav
