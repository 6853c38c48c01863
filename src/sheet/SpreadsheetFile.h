// A SYLK file as spreadsheets write it, open for the readings of its records: its bytes are
// read where a reading asks (RecordScanner), so it can be read again from its start, or in
// parts at once. A pipe or a FIFO is first copied, until its writer closes it, to a
// temporary file that no name points to: it goes when the reader goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Failure.h"
#include "base/FileIdentity.h"
#include "rows/ReadingLimits.h"
#include "rows/SourcePath.h"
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

  // Reads up to `count` bytes at `offset` into `into`: how many it read, 0 at the end of
  // the file. It changes nothing here, so several readings may call it at once.
  std::size_t readAt(char* into, std::size_t count, std::uint64_t offset) const;
  // A reading calls this before it starts: a file of its own (not a copy) that no longer
  // holds what it held when opened (another size or time of change) fails with
  // SourceChanged.
  void checkUnchanged() const;
  // A reading met the file's end at `offset`, or read bytes up to `offset`: a file of its
  // own that ends before the size it had, or runs past it, fails with SourceChanged.
  void checkEndAt(std::uint64_t offset) const {
    if (!copied_ && offset != fileSize_) failChanged(offset);
  }
  void checkReadUpTo(std::uint64_t offset) const {
    if (!copied_ && offset > fileSize_) failChanged(offset);
  }
  // A record of line `line` is longer than kMostLineBytes.
  [[noreturn]] void failLongLine(std::uint64_t line) const;

  const std::string& path() const { return path_; }
  FileIdentity identity() const { return identity_; }
  // Its size (for a pipe, the size of its copy).
  std::uint64_t fileSize() const { return fileSize_; }
  void close();

 private:
  void copyToTemporaryFile(int source, const CopyBounds& bounds);
  // `seen`: how far a reading found the file's bytes, for a system that cannot say its size.
  [[noreturn]] void failChanged(std::uint64_t seen) const;

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t modified_ = 0;  // when the file's bytes last changed, as it was opened
  bool copied_ = false;         // the bytes are a copy of a pipe's, made by this reader
};

}  // namespace sylk2tav
