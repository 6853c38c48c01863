#include "sheet/RecordScanner.h"

#include <cstring>

#include "base/ByteScan.h"

namespace sylk2tav {

RecordScanner::RecordScanner(const SpreadsheetFile& file, std::uint64_t from, std::uint64_t to,
                             std::uint64_t firstLine, SheetCursor cursor, std::size_t readSize)
    : file_(file),
      from_(from),
      to_(to),
      firstLine_(firstLine),
      firstCursor_(cursor),
      bufferSize_(static_cast<std::size_t>(
          std::min<std::uint64_t>(kBufferSize, to - std::min(from, to) + kRoomAfterRange))),
      readSize_(std::min(readSize, kReadSize)),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_)) {
  rewind();
}

void RecordScanner::rewind() {
  position_ = length_ = 0;
  bufferStart_ = from_;
  atEnd_ = false;
  lineNumber_ = firstLine_ - 1;
  lastSemicolon_ = kUnknown;
  cursor_ = firstCursor_;
  highestRow_ = farthestBack_ = 0;
  lowestRow_ = kNoRow;
  ended_ = false;
}

bool RecordScanner::next(ScannedRecord& record) {
  if (ended_) return false;
  std::optional<std::string_view> text = nextLine();
  if (!text) {
    ended_ = true;
    return false;
  }
  record.text = *text;
  record.type = recordType(*text, record.fields);
  if (record.type == RecordType::Cell) {
    record.cell = CellFields();
    readCellFields(record.fields, cursor_, record.cell, inFields(lastSemicolon_));
    if (record.cell.hasValue || record.cell.hasFormula) {
      noteCellRow(cursor_.row);
    }
  } else if (record.type == RecordType::Format) {
    record.format = FormatFields();
    readFormatFields(record.fields, cursor_, record.format);
  } else if (record.type == RecordType::End) {
    ended_ = true;
  }
  record.place = cursor_;
  return true;
}

// The next line, without its line end; nothing at the end of the range.
std::optional<std::string_view> RecordScanner::nextLine() {
  // Most records end inside the buffer, with the byte after their line end read too.
  const char* start = buffer_.get() + position_;
  const char* end = buffer_.get() + length_;
  const char* semicolon = nullptr;
  const char* stop = findLineEndNotingLast(start, end, ';', semicolon);
  if (!seenWhole(stop, end) || static_cast<std::size_t>(stop - start) > kMostLineBytes) {
    lastSemicolon_ = kUnknown;
    return nextLineAtBufferEnd();
  }
  lastSemicolon_ = semicolon != nullptr ? static_cast<std::size_t>(semicolon - start) : kNone;
  position_ = static_cast<std::size_t>(afterLineEnd(stop) - buffer_.get());
  ++lineNumber_;
  return std::string_view(start, static_cast<std::size_t>(stop - start));
}

std::optional<std::string_view> RecordScanner::nextLineAtBufferEnd() {
  for (;;) {
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + length_;
    const char* stop = findLineEnd(start, end);
    std::size_t length = static_cast<std::size_t>(stop - start);
    if (length > kMostLineBytes) file_.failLongLine(lineNumber_ + 1);
    // A CR that ends the buffer may yet have its LF in the next read.
    if (stop != end && (*stop == '\n' || seenWhole(stop, end) || atEnd_)) {
      // A line end that ends the range ends its last record, with no byte after it to read.
      position_ = seenWhole(stop, end)
                      ? static_cast<std::size_t>(afterLineEnd(stop) - buffer_.get())
                      : length_;
      ++lineNumber_;
      return std::string_view(start, length);
    }
    if (atEnd_) {
      if (start == end) return std::nullopt;
      position_ = length_;
      ++lineNumber_;
      return std::string_view(start, length);
    }
    refill();
  }
}

// Keeps the unread bytes, moved to the front, and reads more after them. A range that ends
// the file is read until a read finds nothing, so that bytes added meanwhile are seen.
bool RecordScanner::refill() {
  std::size_t kept = length_ - position_;
  std::memmove(buffer_.get(), buffer_.get() + position_, kept);
  bufferStart_ += position_;
  position_ = 0;
  length_ = kept;
  const std::uint64_t offset = bufferStart_ + length_;
  std::size_t count = std::min(readSize_, bufferSize_ - length_);
  const bool endsTheFile = to_ >= file_.fileSize();
  if (!endsTheFile) count = static_cast<std::size_t>(std::min<std::uint64_t>(count, to_ - offset));
  std::size_t got = count == 0 ? 0 : file_.readAt(buffer_.get() + length_, count, offset);
  if (got == 0) {
    if (count != 0) file_.checkEndAt(offset);
    atEnd_ = true;
    return false;
  }
  length_ += got;
  file_.checkReadUpTo(offset + got);
  if (!endsTheFile && offset + got == to_) atEnd_ = true;
  return true;
}

}  // namespace sylk2tav
