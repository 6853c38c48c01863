// A SYLK file as spreadsheets write it, read as records: the text up to the next CR, LF or
// CR LF, from large buffers. It can be read again from its start, so a pipe or a FIFO is
// first copied, until its writer closes it, to a temporary file that no name points to: it
// goes when the reader goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/FileIdentity.h"
#include "rows/ReadingLimits.h"
#include "rows/SourcePath.h"
#include "sheet/SpreadsheetGrammar.h"
#include "sheet/SpreadsheetOptions.h"

namespace sylk2tav {

// Thrown when a file read again no longer holds what its first reading found: it was cut
// short, added to or written over in between, or while it was read. The driver words it.
class SourceChanged : public Failure {
 public:
  SourceChanged(const std::string& file, std::uint64_t found, std::uint64_t now)
      : Failure("'" + file + "' changed while it was read"),
        path(file),
        sizeFound(found),
        sizeNow(now) {}
  std::string path;
  std::uint64_t sizeFound;  // its size when first opened
  std::uint64_t sizeNow;    // its size when the change was seen
};

class SpreadsheetFile {
 public:
  // Opens the file for reading; an empty path, wildcards, a directory or any refusal fails,
  // as does a copy that cannot be made or that goes beyond `bounds`. A FIFO's open waits
  // for its writer, and its reads for its data, until a signal from outside ends the run.
  // From standard input, `path` is what the lines call it; it is copied as a pipe is,
  // unless it is a regular file read from its start.
  explicit SpreadsheetFile(const std::string& path, const CopyBounds& bounds = {},
                           SourceOrigin origin = SourceOrigin::NamedFile);
  ~SpreadsheetFile();
  SpreadsheetFile(const SpreadsheetFile&) = delete;
  SpreadsheetFile& operator=(const SpreadsheetFile&) = delete;

  // The next record, without its line end; nothing at the end of the file. The view lasts
  // until the next call. A record beyond kMostLineBytes fails, naming its line.
  std::optional<std::string_view> nextRecord() {
    // Most records end inside the buffer, with the byte after their line end read too.
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + length_;
    const char* semicolon = nullptr;
    const char* stop = findLineEndNotingLast(start, end, ';', semicolon);
    if (!seenWhole(stop, end) || static_cast<std::size_t>(stop - start) > kMostLineBytes) {
      lastSemicolon_ = kUnknown;
      return nextRecordAtBufferEnd();
    }
    lastSemicolon_ = semicolon != nullptr ? static_cast<std::size_t>(semicolon - start) : kNone;
    position_ = static_cast<std::size_t>(afterLineEnd(stop) - buffer_.get());
    ++lineNumber_;
    return std::string_view(start, static_cast<std::size_t>(stop - start));
  }
  // The bytes read ahead and not yet taken, for a caller that reads the commonest records
  // where they stand: it takes each with takeRecord, and calls nextRecord for the rest.
  const char* unreadStart() const { return buffer_.get() + position_; }
  const char* unreadEnd() const { return buffer_.get() + length_; }
  // Takes the record that ends at `lineEnd`, a CR or LF before unreadEnd() - 1, as if
  // nextRecord had returned it.
  void takeRecord(const char* lineEnd) { takeRecords(afterLineEnd(lineEnd), 1); }
  // Takes the `count` records that end before `next` (the start of the record after
  // them), as if nextRecord had returned each.
  void takeRecords(const char* next, std::uint64_t count) {
    position_ = static_cast<std::size_t>(next - buffer_.get());
    lineNumber_ += count;
    lastSemicolon_ = kUnknown;
  }
  // Where the last ";" of the record last returned is: its offset, kNone when it has none,
  // kUnknown when that was not looked for.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-2);
  std::size_t lastSemicolon() const { return lastSemicolon_; }
  // The line the record last returned stands on, from 1.
  std::uint64_t lineNumber() const { return lineNumber_; }
  // Reads from the start again. A file of its own (not a copy) that no longer holds what it
  // held when opened (another size or time of change) fails with SourceChanged, as does one
  // that ends before that size or runs past it while it is read.
  void rewind();

  const std::string& path() const { return path_; }
  FileIdentity identity() const { return identity_; }
  // How much of the file the current reading has taken, and its size (for a pipe, the size
  // of its copy).
  std::uint64_t bytesRead() const { return bufferStart_ + position_; }
  std::uint64_t fileSize() const { return fileSize_; }
  void close();

 private:
  std::optional<std::string_view> nextRecordAtBufferEnd();
  bool refill();
  void copyToTemporaryFile(int source, const CopyBounds& bounds);
  [[noreturn]] void failLongLine(std::uint64_t line) const;
  void checkUnchanged() const;
  [[noreturn]] void failChanged() const;

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t modified_ = 0;  // when the file's bytes last changed, as it was opened
  bool copied_ = false;         // the bytes are a copy of a pipe's, made by this reader
  // A record must fit whole in the buffer, with room for the next read after it.
  static constexpr std::size_t kReadSize = 256 * 1024;
  static constexpr std::size_t kBufferSize = kMostLineBytes + 2 + kReadSize;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferStart_ = 0;  // the file offset of the buffer's first byte
  bool atEndOfFile_ = false;
  std::uint64_t lineNumber_ = 0;
  std::size_t lastSemicolon_ = kUnknown;
};

}  // namespace sylk2tav
