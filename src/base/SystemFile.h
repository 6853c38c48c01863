// The file calls the program makes, in POSIX's shape on every system: descriptors, and -1
// (or false) with errno set when a call fails, so that the callers' failure texts and their
// retries on EINTR read the same everywhere. SystemFile-posix.cpp and SystemFile-win32.cpp
// hold the two systems' versions; paths are bytes of the host's encoding (UTF-8 on Windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/FileIdentity.h"

namespace sylk2tav {

enum class FileKind { Regular, Directory, SymbolicLink, Fifo, Device, Socket, Other };

struct FileStatus {
  FileKind kind = FileKind::Other;
  std::uint64_t size = 0;  // for a regular file
  std::uint64_t links = 1;  // the names it has in the file system (hard links), for a file on disk
  // Writing given to no one: no write bit on POSIX, the read-only attribute on Windows.
  bool readOnly = false;
  FileIdentity identity;
  std::uint64_t modified = 0;  // when its bytes last changed, in the system's own units
};

enum class FileAccess { ReadWrite, WriteOnly, ReadOnly };

enum class FifoOpen { WithoutWaiting, WaitingForAWriter };
// Opens an existing file for reading; its reads block as usual. A FIFO's open waits for a
// writer only when asked to (a signal from outside ends the wait with EINTR); anything else
// is opened without waiting, so that a device or a FIFO put there meanwhile cannot hang it.
int openForReading(const std::string& path, FifoOpen fifo = FifoOpen::WithoutWaiting);
// A descriptor of its own on the program's standard input, for reading it as a file is read.
int openStandardInput();
// Opens a file with `access`, creating it when missing and never truncating it. A symbolic
// link is not followed (its open fails, or opens the link itself), and a FIFO does not hold
// the open up: what was opened is for the caller to check with fileStatus.
int openForUpdate(const std::string& path, FileAccess access);
// Opens an existing file for writing in the same way, neither creating nor truncating it.
int openExistingForWriting(const std::string& path);
int closeFile(int fd);
bool removeFile(const std::string& path);

bool fileStatus(int fd, FileStatus& status);
// What stands at `path`, a symbolic link itself rather than what it names; false with errno
// ENOENT when nothing does.
bool pathStatus(const std::string& path, FileStatus& status);
// True when this user may create and delete files in the directory at `path`.
bool directoryWritable(const std::string& path);

// As read and write: a count of bytes (0 at the end), or -1 with errno; EINTR when a signal
// or a console event interrupted the call.
std::ptrdiff_t readSome(int fd, void* into, std::size_t size);
std::ptrdiff_t writeSome(int fd, const void* bytes, std::size_t size);
// Reads or writes at `offset`, leaving the position of sequential reads where it was.
std::ptrdiff_t readAt(int fd, void* into, std::size_t size, std::uint64_t offset);
std::ptrdiff_t writeAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset);
bool truncateFile(int fd, std::uint64_t size);
// Puts the position of sequential reads and writes back at the start of the file.
bool rewindFile(int fd);
// True when the position of sequential reads is at the start of the file.
bool atStartOfFile(int fd);

// A new empty file for reading and writing that goes when its descriptor closes, however
// the process ends: in TMPDIR or /tmp without a name on POSIX, deleted on close in the
// user's temporary folder on Windows.
int createTemporaryFile();
// The directory createTemporaryFile makes its files in, as the lines that name it write it.
std::string temporaryDirectory();
// The bytes this user may still write on the file system that holds `directory`; false, with
// errno set, when the system cannot tell.
bool freeSpace(const std::string& directory, std::uint64_t& bytes);

// Waits up to `milliseconds` until a write to `fd` can take bytes without blocking; false
// when it cannot.
bool waitUntilWritable(int fd, int milliseconds);
// The most bytes that a pipe with room takes in one write without blocking.
extern const std::size_t kAtomicPipeWrite;

enum class LockKind { Shared, Exclusive };
// Opens the directory at `path` holding a lock on it, without waiting: a descriptor held
// until it is closed (or the process ends), or -1 with EWOULDBLOCK when another process holds
// a lock against it. Shared locks admit one another; an exclusive lock admits none. An
// advisory lock on POSIX (flock); on Windows the open's share mode, which admits every other
// program that opens the directory to read it.
int lockDirectory(const std::string& path, LockKind kind);

}  // namespace sylk2tav
