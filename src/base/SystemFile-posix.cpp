/*
 * Opens, inspects, reads, writes and locks files through POSIX calls on plain descriptors. A
 * failed call gives -1 or false and leaves its cause in errno; interrupted calls go back to the
 * caller as EINTR, except in the directory lock, which repeats them. The three opens by path for
 * reading or writing share one helper, so that opening a FIFO does not hang unless the caller
 * asked to wait. Status by path and by descriptor is filled by the same function, so the two can
 * be compared by identity.
 */
#include "base/SystemFile.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// The open is non-blocking unless asked otherwise, and the descriptor is blocking after it.
// The status flags are set from the open's own, without asking for them: of those F_SETFL
// changes (O_APPEND, O_NONBLOCK and the like) the open set none but O_NONBLOCK, and it
// leaves the access mode and the creation flags alone.
int openBlockingAfter(const std::string& path, int flags, mode_t mode = 0) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 && (flags & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

FileKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::SymbolicLink;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

// Both halves of the identity are needed, since inode numbers repeat across devices.
void describe(const struct stat& found, FileStatus& status) {
  status.kind = kindOf(found.st_mode);
  status.size = static_cast<std::uint64_t>(found.st_size);
  status.links = static_cast<std::uint64_t>(found.st_nlink);
  // True only when nobody has a write bit: mode 0444 is read-only, 0464 is not, whoever asks.
  status.readOnly = (found.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  status.identity = {static_cast<std::uint64_t>(found.st_dev),
                     static_cast<std::uint64_t>(found.st_ino)};
#ifdef __APPLE__
  const struct timespec& modified = found.st_mtimespec;
#else
  const struct timespec& modified = found.st_mtim;
#endif
  // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. The Windows file stores another
  // unit, so values serve for comparison within one system.
  status.modified = static_cast<std::uint64_t>(modified.tv_sec) * 1000000000u +
                    static_cast<std::uint64_t>(modified.tv_nsec);
}

}  // namespace

// The stat follows symbolic links, as the open does, so a link to a FIFO waits too. If the stat
// fails, the open does not wait and reports the error itself.
int openForReading(const std::string& path, FifoOpen fifo) {
  struct stat named {};
  bool waits = fifo == FifoOpen::WaitingForAWriter && ::stat(path.c_str(), &named) == 0 &&
               S_ISFIFO(named.st_mode);
  return openBlockingAfter(path, O_RDONLY | (waits ? 0 : O_NONBLOCK));
}

// Existing contents stay, as there is no O_TRUNC. A symbolic link as the last component fails with
// ELOOP, and a write-only open of a FIFO without a reader fails with ENXIO instead of blocking.
int openForUpdate(const std::string& path, FileAccess access) {
  return openBlockingAfter(path, openFlags(access) | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0666);
}

int openExistingForWriting(const std::string& path) {
  return openBlockingAfter(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
}

bool pathStatus(const std::string& path, FileStatus& status) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0) return false;
  describe(found, status);
  return true;
}

// Adding an entry takes both write and search permission; AT_EACCESS checks the effective user, as
// the later open will.
bool directoryWritable(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

int closeFile(int fd) { return ::close(fd); }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool fileStatus(int fd, FileStatus& status) {
  struct stat found {};
  if (::fstat(fd, &found) != 0) return false;
  describe(found, status);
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

bool rewindFile(int fd) { return ::lseek(fd, 0, SEEK_SET) == 0; }

// False also for a pipe or terminal, where lseek fails.
bool atStartOfFile(int fd) { return ::lseek(fd, 0, SEEK_CUR) == 0; }

// A duplicate can be closed without closing descriptor 0, but the two share one file position.
int openStandardInput() { return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0); }

std::string temporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

int createTemporaryFile() {
  std::string pattern = temporaryDirectory() + "/sylk2tav-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  // mkstemp has written the real name into the pattern. With the name removed at once, the file's
  // space is released when its last descriptor closes, even after a crash.
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

// Free blocks are counted in units of f_frsize: 1000 blocks of 4096 give 4096000 bytes.
bool freeSpace(const std::string& directory, std::uint64_t& bytes) {
  struct statvfs found {};
  if (::statvfs(directory.c_str(), &found) != 0) return false;
  // What an unprivileged writer may use: the blocks kept for root do not count.
  bytes = static_cast<std::uint64_t>(found.f_bavail) * found.f_frsize;
  return true;
}

// False on a timeout, on an interrupted wait, and when poll reports only an error or hang-up.
bool waitUntilWritable(int fd, int milliseconds) {
  pollfd watch{fd, POLLOUT, 0};
  return ::poll(&watch, 1, milliseconds) > 0 && (watch.revents & POLLOUT) != 0;
}

const std::size_t kAtomicPipeWrite = PIPE_BUF;

// The lock lasts as long as the returned descriptor stays open, so the caller keeps it and closes
// it to unlock. A conflicting holder gives -1 with EWOULDBLOCK at once.
int lockDirectory(const std::string& path, LockKind kind) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  // Not retryInterrupted: the calls here report in errno and leave the flag to their
  // callers, and a lock asked for without waiting is interrupted only at the call itself.
  int result;
  do {
    result = ::flock(fd, operation);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return fd;
  // Closing may overwrite errno, which must still tell the caller why the lock failed.
  int error = errno;
  ::close(fd);
  errno = error;
  return -1;
}

}  // namespace sylk2tav
