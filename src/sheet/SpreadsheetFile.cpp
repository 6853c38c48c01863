#include "sheet/SpreadsheetFile.h"

#include <cerrno>
#include <memory>
#include <optional>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"
#include "rows/SourcePath.h"

namespace sylk2tav {
namespace {

constexpr char kCr = '\r';
// The pieces a pipe is copied in.
constexpr std::size_t kCopyReadSize = 256 * 1024;

// Reads up to `count` bytes, again after an interruption; a signal from outside ends the
// run, one that came before the read too, as it would not wake a read that waits.
std::ptrdiff_t readSome(int fd, char* into, std::size_t count, const std::string& path) {
  checkForTerminationSignal();
  std::ptrdiff_t got = retryInterrupted([&] { return sylk2tav::readSome(fd, into, count); });
  if (got < 0) raiseSystemFailure("cannot read '" + path + "'", errno);
  return got;
}

}  // namespace

SpreadsheetFile::SpreadsheetFile(const std::string& path, const CopyBounds& bounds,
                                 SourceOrigin origin)
    : path_(path) {
  // A FIFO's data ends only when its writer closes it, so its open waits for a writer,
  // however late it comes; anything else is opened without waiting.
  int fd = retryInterrupted([&] { return openSource(path, origin, FifoOpen::WaitingForAWriter); });
  if (fd < 0) raiseSystemFailure("cannot open '" + path + "'", errno);
  FileStatus status;
  if (!fileStatus(fd, status) || status.kind == FileKind::Directory) {
    int error = status.kind == FileKind::Directory ? EISDIR : errno;
    closeFile(fd);
    raiseSystemFailure("cannot open '" + path + "'", error);
  }
  identity_ = status.identity;
  // A regular file on standard input may have been read in part before: the readings
  // start where it stood, which a rewind would not find again.
  bool readsFromItsStart = origin == SourceOrigin::NamedFile || atStartOfFile(fd);
  if (status.kind == FileKind::Regular && readsFromItsStart) {
    fd_ = fd;
    fileSize_ = status.size;
    modified_ = status.modified;
    return;
  }
  try {
    copyToTemporaryFile(fd, bounds);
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
void SpreadsheetFile::copyToTemporaryFile(int source, const CopyBounds& bounds) {
  copied_ = true;
  fd_ = createTemporaryFile();
  if (fd_ < 0) raiseSystemFailure("cannot make a temporary copy of '" + path_ + "'", errno);
  const std::string directory = temporaryDirectory();
  auto freeBytes = [&]() -> std::optional<std::uint64_t> {
    if (bounds.freeBytes) return bounds.freeBytes();
    std::uint64_t bytes = 0;
    if (!sylk2tav::freeSpace(directory, bytes)) return std::nullopt;
    return bytes;
  };
  auto failNoRoom = [&](std::uint64_t read) {
    raiseFailure("there is no room left in '" + directory + "' for the copy of '" + path_ +
                 "': it stopped after " + std::to_string(read) +
                 " bytes were read; set TMPDIR to a directory with more room");
  };
  // What the copy may still take before the free space is asked again; a system that
  // cannot tell leaves the writes to say when the room is gone.
  std::uint64_t room = 0;
  bool roomKnown = true;
  std::size_t sinceLineEnd = 0;
  // Lines are counted as the readings count them, so that a line too long is named alike;
  // a CR LF may be split between two reads.
  std::uint64_t linesEnded = 0;
  bool afterCr = false;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kCopyReadSize);
  for (;;) {
    std::ptrdiff_t got = readSome(source, buffer.get(), kCopyReadSize, path_);
    if (got == 0) break;
    const auto size = static_cast<std::uint64_t>(got);
    if (size > bounds.mostBytes - fileSize_) {
      raiseFailure("'" + path_ + "' goes on beyond " + bounds.mostBytesReason +
                   ": its copy stopped after " + std::to_string(fileSize_ + size) +
                   " bytes were read; save it to a file and convert that");
    }
    if (roomKnown && size > room) {
      std::optional<std::uint64_t> free = freeBytes();
      roomKnown = free.has_value();
      room = free.value_or(0);
      if (roomKnown && size > room) failNoRoom(fileSize_ + size);
    }
    if (roomKnown) room -= size;
    const char* const first = buffer.get();
    const char* at = first;
    const char* end = at + got;
    // A stream without line ends fails as soon as it is one record too long.
    for (const char* stop = findLineEnd(at, end); stop != end; stop = findLineEnd(at, end)) {
      if (*stop == kCr || !(stop == first ? afterCr : stop[-1] == kCr)) ++linesEnded;
      sinceLineEnd = 0;
      at = stop + 1;
    }
    afterCr = end[-1] == kCr;
    sinceLineEnd += static_cast<std::size_t>(end - at);
    if (sinceLineEnd > kMostLineBytes) failLongLine(linesEnded + 1);
    for (const char* from = buffer.get(); from < end;) {
      checkForTerminationSignal();
      std::ptrdiff_t put = retryInterrupted(
          [&] { return writeSome(fd_, from, static_cast<std::size_t>(end - from)); });
      if (put < 0 && errno == ENOSPC) failNoRoom(fileSize_ + size);
      if (put < 0) raiseSystemFailure("cannot make a temporary copy of '" + path_ + "'", errno);
      from += put;
    }
    fileSize_ += static_cast<std::uint64_t>(got);
  }
}

std::size_t SpreadsheetFile::readAt(char* into, std::size_t count, std::uint64_t offset) const {
  checkForTerminationSignal();
  std::ptrdiff_t got =
      retryInterrupted([&] { return sylk2tav::readAt(fd_, into, count, offset); });
  if (got < 0) raiseSystemFailure("cannot read '" + path_ + "'", errno);
  return static_cast<std::size_t>(got);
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

void SpreadsheetFile::failChanged(std::uint64_t seen) const {
  FileStatus status;
  std::uint64_t sizeNow = fileStatus(fd_, status) ? status.size : seen;
  throw SourceChanged(path_, fileSize_, sizeNow);
}

void SpreadsheetFile::failLongLine(std::uint64_t line) const {
  raiseFailure("line " + std::to_string(line) + " of '" + path_ + "' is longer than " +
               mostLineBytesText());
}

}  // namespace sylk2tav
