#include "sylk/SpreadsheetFile.h"

#include <cerrno>
#include <cstring>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"
#include "sylk/SourcePath.h"

namespace sylk2tav {
namespace {

constexpr char kCr = '\r', kLf = '\n';

// Reads up to `count` bytes, again after an interruption; a signal from outside ends the run.
std::ptrdiff_t readSome(int fd, char* into, std::size_t count, const std::string& path) {
  for (;;) {
    checkForTerminationSignal();
    std::ptrdiff_t got = sylk2tav::readSome(fd, into, count);
    if (got >= 0) return got;
    if (errno != EINTR) raiseSystemFailure("cannot read '" + path + "'", errno);
  }
}

}  // namespace

SpreadsheetFile::SpreadsheetFile(const std::string& path) : path_(path) {
  checkSourcePath(path);
  // A FIFO without a writer cannot hang the open.
  int fd = openForReading(path);
  if (fd < 0) raiseSystemFailure("cannot open '" + path + "'", errno);
  FileStatus status;
  if (!fileStatus(fd, status) || status.kind == FileKind::Directory) {
    int error = status.kind == FileKind::Directory ? EISDIR : errno;
    closeFile(fd);
    raiseSystemFailure("cannot open '" + path + "'", error);
  }
  identity_ = status.identity;
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  if (status.kind == FileKind::Regular) {
    fd_ = fd;
    fileSize_ = status.size;
    modified_ = status.modified;
    return;
  }
  try {
    copyToTemporaryFile(fd);
  } catch (...) {
    closeFile(fd);
    throw;
  }
  closeFile(fd);
}

SpreadsheetFile::~SpreadsheetFile() {
  if (fd_ >= 0) closeFile(fd_);
}

// The copy has no name from the moment it is made, so no way out of the run leaves it behind.
void SpreadsheetFile::copyToTemporaryFile(int source) {
  copied_ = true;
  fd_ = createTemporaryFile();
  if (fd_ < 0) raiseSystemFailure("cannot make a temporary copy of '" + path_ + "'", errno);
  std::size_t sinceLineEnd = 0;
  for (;;) {
    std::ptrdiff_t got = readSome(source, buffer_.get(), kReadSize, path_);
    if (got == 0) break;
    const char* at = buffer_.get();
    const char* end = at + got;
    // A stream without line ends fails as soon as it is one record too long.
    for (const char* stop = findLineEnd(at, end); stop != end; stop = findLineEnd(at, end)) {
      sinceLineEnd = 0;
      at = stop + 1;
    }
    sinceLineEnd += static_cast<std::size_t>(end - at);
    if (sinceLineEnd > kMostRecordBytes) {
      raiseFailure("a line of '" + path_ + "' is longer than 1 MiB");
    }
    for (const char* from = buffer_.get(); from < end;) {
      checkForTerminationSignal();
      std::ptrdiff_t put = writeSome(fd_, from, static_cast<std::size_t>(end - from));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) raiseSystemFailure("cannot make a temporary copy of '" + path_ + "'", errno);
      from += put;
    }
    fileSize_ += static_cast<std::uint64_t>(got);
  }
  rewind();
}

void SpreadsheetFile::rewind() {
  checkUnchanged();
  if (!rewindFile(fd_)) raiseSystemFailure("cannot read '" + path_ + "'", errno);
  position_ = length_ = 0;
  bufferStart_ = 0;
  atEndOfFile_ = false;
  lineNumber_ = 0;
}

void SpreadsheetFile::close() {
  if (fd_ >= 0) closeFile(fd_);
  fd_ = -1;
}

// Each reading must find the bytes the first one found: a file cut short or added to in
// between would give other rows than the counts already shown and written.
void SpreadsheetFile::checkUnchanged() const {
  if (copied_) return;
  FileStatus status;
  if (!fileStatus(fd_, status)) raiseSystemFailure("cannot read '" + path_ + "'", errno);
  if (status.size != fileSize_ || status.modified != modified_ || status.identity != identity_) {
    throw SourceChanged(path_, fileSize_, status.size);
  }
}

void SpreadsheetFile::failChanged() const {
  FileStatus status;
  std::uint64_t sizeNow = fileStatus(fd_, status) ? status.size : bufferStart_ + length_;
  throw SourceChanged(path_, fileSize_, sizeNow);
}

void SpreadsheetFile::failLongRecord() const {
  raiseFailure("line " + std::to_string(lineNumber_ + 1) + " of '" + path_ +
               "' is longer than 1 MiB");
}

// Keeps the unread bytes, moved to the front, and reads more after them.
bool SpreadsheetFile::refill() {
  std::size_t kept = length_ - position_;
  std::memmove(buffer_.get(), buffer_.get() + position_, kept);
  bufferStart_ += position_;
  position_ = 0;
  length_ = kept;
  std::ptrdiff_t got = readSome(fd_, buffer_.get() + length_, kBufferSize - length_ < kReadSize
                                                          ? kBufferSize - length_
                                                          : kReadSize,
                         path_);
  if (got == 0) {
    if (!copied_ && bufferStart_ + length_ != fileSize_) failChanged();
    atEndOfFile_ = true;
    return false;
  }
  length_ += static_cast<std::size_t>(got);
  if (!copied_ && bufferStart_ + length_ > fileSize_) failChanged();
  return true;
}

std::optional<std::string_view> SpreadsheetFile::nextRecordAtBufferEnd() {
  for (;;) {
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + length_;
    const char* stop = findLineEnd(start, end);
    std::size_t length = static_cast<std::size_t>(stop - start);
    if (length > kMostRecordBytes) failLongRecord();
    // A CR that ends the buffer may yet have its LF in the next read.
    if (stop != end && (*stop == kLf || stop + 1 != end || atEndOfFile_)) {
      position_ = static_cast<std::size_t>(stop - buffer_.get()) + 1;
      if (*stop == kCr && position_ < length_ && buffer_[position_] == kLf) ++position_;
      ++lineNumber_;
      return std::string_view(start, length);
    }
    if (atEndOfFile_) {
      if (start == end) return std::nullopt;
      position_ = length_;
      ++lineNumber_;
      return std::string_view(start, length);
    }
    refill();
  }
}

}  // namespace sylk2tav
