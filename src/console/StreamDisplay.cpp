#include "console/StreamDisplay.h"

#include <cstdint>
#include <cstring>

#include "console/FdWriter.h"
#include "driver/Failure.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

StreamDisplay::StreamDisplay(int fd) : fd_(fd) { buffer_.reserve(kBufferSize + 256); }

StreamDisplay::~StreamDisplay() {
  try {
    flush();
  } catch (const Failure&) {
    // The end of the run flushed already and reported any failure; nothing more to say.
  }
}

void StreamDisplay::printed(std::string_view bytes, bool holdsLineEnds) {
  if (!holdsLineEnds) {
    buffer_.append(bytes);
  } else {
    std::size_t start = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] == '\r' || bytes[at] == '\n') {
        buffer_.append(bytes.data() + start, at - start);
        buffer_ += "\r\n";
        start = at + 1;
      }
    }
    buffer_.append(bytes.data() + start, bytes.size() - start);
  }
  if (buffer_.size() >= kBufferSize) flush();
}

void StreamDisplay::lineEnd() {
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) flush();
}

void StreamDisplay::update(const Screen&, bool now) {
  if (now) flush();
}

void StreamDisplay::flush() {
  if (buffer_.empty()) return;
  // Whatever the write's outcome, these bytes are done with: never write them twice.
  struct ClearAfter {
    std::string& buffer;
    ~ClearAfter() { buffer.clear(); }
  } clearAfter{buffer_};
  writeAll(fd_, buffer_, "standard output");
}

}  // namespace sylk2tav
