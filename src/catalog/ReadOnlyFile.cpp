#include "catalog/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/Failure.h"

namespace sylk2tav {

ReadOnlyFile::ReadOnlyFile(std::string path) : path_(std::move(path)) {
  // Non-blocking for the open only, so that a FIFO in the catalog's place cannot hang it.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) raiseSystemFailure("cannot open '" + path_ + "'", errno);
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    raiseFailure("cannot open '" + path_ + "': not a regular file");
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t ReadOnlyFile::read(char* into, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    ssize_t count = ::read(fd_, into + filled, size - filled);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      raiseSystemFailure("cannot read '" + path_ + "'", errno);
    }
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

}  // namespace sylk2tav
