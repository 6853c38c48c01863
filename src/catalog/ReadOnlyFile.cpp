/*
 * Holds one descriptor on a regular file from construction to destruction and fills the caller's
 * buffers from it.
 */
#include "catalog/ReadOnlyFile.h"

#include <cerrno>
#include <utility>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"

namespace sylk2tav {

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
  // A FIFO in the catalog's place cannot hang the open.
  fd_ = openForReading(path_);
  if (fd_ < 0) raiseSystemFailure("cannot open '" + path_ + "'", errno);
  FileStatus status;
  // The destructor does not run for an object whose constructor fails, so the descriptor is closed
  // here first.
  if (!fileStatus(fd_, status) || status.kind != FileKind::Regular) {
    closeFile(fd_);
    fd_ = -1;
    raiseFailure("cannot open '" + path_ + "': not a regular file");
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) closeFile(fd_);
}

std::size_t ReadOnlyFile::read(char* into, std::size_t size) {
  std::size_t filled = 0;
  // One read may return less than asked; a count of 0 is the end of the file.
  while (filled < size) {
    std::ptrdiff_t count = retryInterrupted([&] { return readSome(fd_, into + filled, size - filled); });
    if (count == 0) break;
    if (count < 0) raiseSystemFailure("cannot read '" + path_ + "'", errno);
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

}  // namespace sylk2tav
