#include "base/SystemFile.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace sylk2tav {
namespace {

int openFlags(FileAccess access) {
  switch (access) {
    case FileAccess::ReadWrite:
      return O_RDWR;
    case FileAccess::WriteOnly:
      return O_WRONLY;
    case FileAccess::ReadOnly:
      break;
  }
  return O_RDONLY;
}

}  // namespace

int openForReading(const std::string& path) {
  // Non-blocking for the open only, so that a FIFO without a writer cannot hang the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int openForUpdate(const std::string& path, FileAccess access) {
  return ::open(path.c_str(), openFlags(access) | O_CREAT | O_CLOEXEC, 0666);
}

int closeFile(int fd) { return ::close(fd); }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool fileStatus(int fd, FileStatus& status) {
  struct stat found {};
  if (::fstat(fd, &found) != 0) return false;
  status.kind = S_ISREG(found.st_mode)   ? FileKind::Regular
                : S_ISDIR(found.st_mode) ? FileKind::Directory
                                         : FileKind::Other;
  status.size = static_cast<std::uint64_t>(found.st_size);
  status.identity = {static_cast<std::uint64_t>(found.st_dev),
                     static_cast<std::uint64_t>(found.st_ino)};
  return true;
}

std::ptrdiff_t readSome(int fd, void* into, std::size_t size) { return ::read(fd, into, size); }

std::ptrdiff_t writeSome(int fd, const void* bytes, std::size_t size) {
  return ::write(fd, bytes, size);
}

std::ptrdiff_t readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
  return ::pread(fd, into, size, static_cast<off_t>(offset));
}

std::ptrdiff_t writeAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset) {
  return ::pwrite(fd, bytes, size, static_cast<off_t>(offset));
}

bool truncateFile(int fd, std::uint64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

bool waitUntilWritable(int fd, int milliseconds) {
  pollfd watch{fd, POLLOUT, 0};
  return ::poll(&watch, 1, milliseconds) > 0 && (watch.revents & POLLOUT) != 0;
}

const std::size_t kAtomicPipeWrite = PIPE_BUF;

int lockDirectory(const std::string& path, LockKind kind) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return fd;
  int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace sylk2tav
