#include "console/StreamDisplay.h"

#include <cstring>

#include "base/ByteCopy.h"
#include "base/FdWriter.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

StreamDisplay::StreamDisplay(int fd) : fd_(fd), buffer_(std::make_unique<char[]>(kBufferSize)) {}

// The end of the run flushed already and reported any failure; nothing more to say.
StreamDisplay::~StreamDisplay() { flushOnTheWayOut(); }

void StreamDisplay::append(const char* bytes, std::size_t count) {
  if (count == 0) return;  // an empty view may have no storage at all
  if (count > kBufferSize - used_) {
    flush();
    if (count > kBufferSize) {
      writeAll(fd_, std::string_view(bytes, count), "standard output");
      return;
    }
  }
  copyBytes(buffer_.get() + used_, bytes, count);
  used_ += count;
}

void StreamDisplay::printed(std::string_view bytes, bool holdsLineEnds) {
  if (!holdsLineEnds) {
    append(bytes.data(), bytes.size());
    return;
  }
  std::size_t start = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\r' || bytes[at] == '\n') {
      append(bytes.data() + start, at - start);
      lineEnd();
      start = at + 1;
    }
  }
  append(bytes.data() + start, bytes.size() - start);
}

void StreamDisplay::lineEnd() { append("\r\n", 2); }

// A record's rows come this way: one look at the room left instead of three.
void StreamDisplay::printedLine(std::string_view first, std::string_view second) {
  std::size_t count = first.size() + second.size() + 2;
  if (count > kBufferSize - used_) {
    Display::printedLine(first, second);
    return;
  }
  char* into = buffer_.get() + used_;
  copyBytes(into, first.data(), first.size());
  into += first.size();
  copyBytes(into, second.data(), second.size());
  into += second.size();
  into[0] = '\r';
  into[1] = '\n';
  used_ += count;
}

// A record's value rows: the blanks are written, not copied, and the room is looked at once
// a row.
void StreamDisplay::printedLinesOverBlanks(int blankWidth, std::span<const std::string_view> texts) {
  const auto blanks = static_cast<std::size_t>(blankWidth);
  for (std::string_view text : texts) {
    std::size_t count = blanks + text.size() + 2;
    if (count > kBufferSize - used_) {
      Display::printedLinesOverBlanks(blankWidth, std::span(&text, 1));
      continue;
    }
    char* into = buffer_.get() + used_;
    fillBlanks(into, blanks);
    copyBytes(into + blanks, text.data(), text.size());
    into += blanks + text.size();
    into[0] = '\r';
    into[1] = '\n';
    used_ += count;
  }
}

void StreamDisplay::update(const Screen&, bool now) {
  if (now) flush();
}

void StreamDisplay::finish(const Screen&) { flushOnTheWayOut(); }

void StreamDisplay::flushOnTheWayOut() {
  std::string_view pending(buffer_.get(), used_);
  used_ = 0;
  writeAllOnTheWayOut(fd_, pending);
}

void StreamDisplay::flush() {
  if (used_ == 0) return;
  // Whatever the write's outcome, these bytes are done with: never write them twice.
  std::string_view pending(buffer_.get(), used_);
  used_ = 0;
  writeAll(fd_, pending, "standard output");
}

}  // namespace sylk2tav
