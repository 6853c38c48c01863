#include "console/StreamDisplay.h"

#include <cstring>

#include "base/ByteCopy.h"
#include "base/FdWriter.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kBlanks =
    "                                                                                ";

}  // namespace

// Only the bytes appended are ever read: zeroing the buffer would touch all its pages for a
// dialogue that prints a few hundred bytes.
StreamDisplay::StreamDisplay(int fd)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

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

void StreamDisplay::changed(const Screen&, const Printed& printed) {
  // A line of text alone (the record number's, for every record): one look at the room.
  // The text's view is read once, before the bytes stored through a char pointer, which
  // might otherwise be the view itself.
  const std::string_view text = printed.text;
  if (!printed.lineEndBefore && !printed.textHoldsLineEnds && printed.lineEndAfter &&
      text.size() + 2 <= kBufferSize - used_) [[likely]] {
    char* into = buffer_.get() + used_;
    copyBytes(into, text.data(), text.size());
    into[text.size()] = '\r';
    into[text.size() + 1] = '\n';
    used_ = static_cast<std::size_t>(into + text.size() + 2 - buffer_.get());
    return;
  }
  writePrinted(printed);
}

// Apart from the line above, which the record loop prints for every record and which so
// saves no registers for the calls made here.
void StreamDisplay::writePrinted(const Printed& printed) {
  if (printed.lineEndBefore) lineEnd();
  if (printed.textHoldsLineEnds) {
    writeWithLineEnds(printed.text);
  } else {
    append(printed.text.data(), printed.text.size());
  }
  if (printed.lineEndAfter) lineEnd();
}

// A value of a file whose lines end in LF may hold a CR, and a text printed through the
// general calls reaches here with it.
void StreamDisplay::writeWithLineEnds(std::string_view bytes) {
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

// A record's value rows: the blanks are written, not copied, and the room is looked at once
// a row. The end of the bytes is kept in a local, not in used_: every byte stored through
// a char pointer might otherwise be the member itself, which would be read again after it.
void StreamDisplay::rowsPrinted(const Screen&, int blankWidth,
                                std::span<const std::string_view> rows) {
  const auto blanks = static_cast<std::size_t>(blankWidth);
  // A record's rows nearly always stand behind 64 to 80 blanks: five stores, no size asked.
  const bool fiveStores = blanks >= 64 && blanks <= 80;
  char* const start = buffer_.get();
  char* into = start + used_;
  for (std::string_view text : rows) {
    std::size_t count = blanks + text.size() + 2;
    if (count > kBufferSize - static_cast<std::size_t>(into - start)) {  // fills up within
      used_ = static_cast<std::size_t>(into - start);
      std::string_view blanksText = kBlanks.substr(0, blanks);
      append(blanksText.data(), blanksText.size());
      append(text.data(), text.size());
      lineEnd();
      into = start + used_;
      continue;
    }
    if (fiveStores) {
      fillBlankRow(into, blanks);
    } else {
      fillBlanks(into, blanks);
    }
    copyBytes(into + blanks, text.data(), text.size());
    into += blanks + text.size();
    into[0] = '\r';
    into[1] = '\n';
    into += 2;
  }
  used_ = static_cast<std::size_t>(into - start);
}

void StreamDisplay::show(const Screen&) { flush(); }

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
