#include "base/SystemFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "base/Signals.h"
#include "base/Win32Support.h"

namespace sylk2tav {
namespace {

// Other programs may read, write and delete a file while it is open here, as on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// One ReadFile or WriteFile moves at most this much; callers loop over partial counts.
constexpr std::size_t kLargestTransfer = 1u << 30;
constexpr DWORD kPipeWatchMilliseconds = 20;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The descriptor that owns `handle` from now on; the handle is closed when that fails.
int adopt(HANDLE handle, bool readOnly) {
  if (handle == INVALID_HANDLE_VALUE) return failWithLastError(-1);
  int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle),
                             _O_BINARY | (readOnly ? _O_RDONLY : 0));
  if (fd < 0) {
    ::CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

DWORD desiredAccess(FileAccess access) {
  switch (access) {
    case FileAccess::ReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case FileAccess::WriteOnly:
      return GENERIC_WRITE;
    case FileAccess::ReadOnly:
      break;
  }
  return GENERIC_READ;
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

DWORD transferSize(std::size_t size) {
  return static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
}

// A read that finds the end of a file or of a pipe whose writer has gone reads 0 bytes.
std::ptrdiff_t readResult(BOOL done, DWORD count) {
  if (done) return static_cast<std::ptrdiff_t>(count);
  DWORD error = ::GetLastError();
  if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return 0;
  errno = errnoFromWindowsError(error);
  return -1;
}

std::ptrdiff_t writeResult(BOOL done, DWORD count) {
  if (done) return static_cast<std::ptrdiff_t>(count);
  return failWithLastError(std::ptrdiff_t{-1});
}

// Text in UTF-8 goes to a console as UTF-16, which shows every character whatever the
// console's code page (and WriteFile of UTF-8 to a console has reported characters instead
// of bytes on some versions of Windows, so that a caller would write the rest again).
// Anything else (nullopt) goes as bytes, shown in the console's code page.
std::optional<std::ptrdiff_t> writeToConsole(HANDLE console, const void* bytes, std::size_t size) {
  constexpr std::size_t kLargestText = 1u << 24;
  DWORD mode = 0;
  if (size == 0 || size > kLargestText || !::GetConsoleMode(console, &mode)) return std::nullopt;
  const char* text = static_cast<const char*>(bytes);
  int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(size),
                                     nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(size), wide.data(), length);
  const wchar_t* at = wide.data();
  DWORD left = static_cast<DWORD>(length);
  while (left > 0) {
    DWORD count = 0;
    if (!::WriteConsoleW(console, at, left, &count, nullptr)) {
      return failWithLastError(std::ptrdiff_t{-1});
    }
    if (count == 0) break;
    at += count;
    left -= count;
  }
  return static_cast<std::ptrdiff_t>(size);
}

// A symbolic link or a junction, as opposed to the other reparse points (placeholders of
// files kept elsewhere, and the like), which stand for the files themselves.
bool isLink(HANDLE handle, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool describe(HANDLE handle, FileStatus& status) {
  status = FileStatus{};
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      status.kind = FileKind::Fifo;
      return true;
    case FILE_TYPE_CHAR:  // the console, NUL, a serial port
      status.kind = FileKind::Device;
      return true;
    default:
      return true;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle, &information)) return failWithLastError(false);
  DWORD attributes = information.dwFileAttributes;
  status.kind = isLink(handle, attributes)                   ? FileKind::SymbolicLink
                : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Directory
                                                             : FileKind::Regular;
  status.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  status.links = information.nNumberOfLinks;
  status.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.identity = {information.dwVolumeSerialNumber,
                     (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  status.modified = (std::uint64_t{information.ftLastWriteTime.dwHighDateTime} << 32) |
                    information.ftLastWriteTime.dwLowDateTime;
  return true;
}

}  // namespace

// There are no FIFOs to wait for on Windows.
int openForReading(const std::string& path, FifoOpen) {
  // Backup semantics let a directory open too, so that it is refused as one, as on POSIX.
  HANDLE handle = ::CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return adopt(handle, true);
}

int openForUpdate(const std::string& path, FileAccess access) {
  std::wstring wide = widePath(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), desiredAccess(access), kShareAll, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
      return -1;
    }
    ::SetLastError(ERROR_ACCESS_DENIED);
  }
  return adopt(handle, access == FileAccess::ReadOnly);
}

int openExistingForWriting(const std::string& path) {
  HANDLE handle = ::CreateFileW(widePath(path).c_str(), GENERIC_WRITE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  return adopt(handle, false);
}

int closeFile(int fd) { return ::_close(fd); }

bool removeFile(const std::string& path) {
  return ::DeleteFileW(widePath(path).c_str()) != 0 || failWithLastError(false);
}

bool fileStatus(int fd, FileStatus& status) {
  HANDLE handle = handleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return false;
  }
  return describe(handle, status);
}

bool pathStatus(const std::string& path, FileStatus& status) {
  // Opened for its attributes alone, the link itself rather than what it names.
  HANDLE handle = ::CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failWithLastError(false);
  bool described = describe(handle, status);
  ::CloseHandle(handle);
  return described;
}

// Asked of the directory itself: may this user add files to it. Only the directory locks
// below refuse to share that access, and a lock holder was allowed it.
bool directoryWritable(const std::string& path) {
  HANDLE handle = ::CreateFileW(widePath(path).c_str(), FILE_ADD_FILE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) return true;
  if (handle == INVALID_HANDLE_VALUE) return failWithLastError(false);
  ::CloseHandle(handle);
  return true;
}

std::ptrdiff_t readSome(int fd, void* into, std::size_t size) {
  HANDLE handle = handleOf(fd);
  // A read from a pipe waits here rather than in ReadFile, which the console-control
  // handler cannot cut short everywhere (under wine CancelSynchronousIo leaves it blocked):
  // the pipe is watched until it holds bytes or ends, and the wait ends with EINTR once a
  // console event has come, as a signal ends a blocked read on POSIX.
  if (::GetFileType(handle) == FILE_TYPE_PIPE) {
    for (;;) {
      DWORD available = 0;
      if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) break;  // ReadFile says why
      if (available > 0) {
        size = std::min<std::size_t>(size, available);
        break;
      }
      if (terminationSignal != 0) {
        errno = EINTR;
        return -1;
      }
      ::Sleep(kPipeWatchMilliseconds);
    }
  }
  DWORD count = 0;
  BOOL done = ::ReadFile(handle, into, transferSize(size), &count, nullptr);
  return readResult(done, count);
}

std::ptrdiff_t writeSome(int fd, const void* bytes, std::size_t size) {
  HANDLE handle = handleOf(fd);
  if (std::optional<std::ptrdiff_t> written = writeToConsole(handle, bytes, size)) return *written;
  DWORD count = 0;
  BOOL done = ::WriteFile(handle, bytes, transferSize(size), &count, nullptr);
  return writeResult(done, count);
}

std::ptrdiff_t readAt(int fd, void* into, std::size_t size, std::uint64_t offset) {
  // A read at an offset moves a synchronous handle's position: it is put back.
  HANDLE handle = handleOf(fd);
  LARGE_INTEGER kept{};
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, &kept, FILE_CURRENT)) {
    return failWithLastError(std::ptrdiff_t{-1});
  }
  OVERLAPPED position = at(offset);
  DWORD count = 0;
  BOOL done = ::ReadFile(handle, into, transferSize(size), &count, &position);
  DWORD error = ::GetLastError();
  ::SetFilePointerEx(handle, kept, nullptr, FILE_BEGIN);
  ::SetLastError(error);
  return readResult(done, count);
}

std::ptrdiff_t writeAt(int fd, const void* bytes, std::size_t size, std::uint64_t offset) {
  OVERLAPPED position = at(offset);
  DWORD count = 0;
  BOOL done = ::WriteFile(handleOf(fd), bytes, transferSize(size), &count, &position);
  return writeResult(done, count);
}

bool truncateFile(int fd, std::uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFileInformationByHandle(handleOf(fd), FileEndOfFileInfo, &end, sizeof end) != 0 ||
         failWithLastError(false);
}

bool rewindFile(int fd) {
  return ::SetFilePointerEx(handleOf(fd), LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0 ||
         failWithLastError(false);
}

bool atStartOfFile(int fd) {
  LARGE_INTEGER position{};
  return ::SetFilePointerEx(handleOf(fd), LARGE_INTEGER{}, &position, FILE_CURRENT) != 0 &&
         position.QuadPart == 0;
}

int openStandardInput() { return ::_dup(0); }

int createTemporaryFile() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"s2t", 0, name) == 0) {
    return failWithLastError(-1);
  }
  // GetTempFileNameW made the file; it is opened anew to go when closed.
  HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    int fd = failWithLastError(-1);
    ::DeleteFileW(name);
    return fd;
  }
  return adopt(handle, false);
}

std::string temporaryDirectory() {
  wchar_t folder[MAX_PATH + 1];
  DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  // Without the separator GetTempPathW ends with, as a line names a directory.
  if (length > 3 && folder[length - 1] == L'\\') folder[length - 1] = L'\0';
  return utf8FromWide(folder);
}

bool freeSpace(const std::string& directory, std::uint64_t& bytes) {
  ULARGE_INTEGER available{};
  if (::GetDiskFreeSpaceExW(widePath(directory).c_str(), &available, nullptr, nullptr) == 0) {
    return failWithLastError(false);
  }
  bytes = available.QuadPart;  // what this user may use, within any quota
  return true;
}

// A pipe cannot be watched for room on Windows; a write that blocks on the way out is cut
// short by the console-control handler instead.
bool waitUntilWritable(int, int) { return true; }

const std::size_t kAtomicPipeWrite = 512;

// A directory cannot be locked with LockFileEx (wine refuses its handle), so the lock is in
// the share mode of the open, which Windows checks both ways: an open fails when it asks
// for access that an earlier open does not share, or refuses to share access that an
// earlier open holds. The exclusive holder asks to add files (the catalog's writer needs
// that right anyway) and does not share it; a shared holder asks only to list the directory
// and does not share adding files; both share reading, so that other programs that open the
// directory to read it go on as before.
int lockDirectory(const std::string& path, LockKind kind) {
  bool exclusive = kind == LockKind::Exclusive;
  DWORD access = exclusive ? FILE_ADD_FILE : FILE_LIST_DIRECTORY;
  HANDLE handle = ::CreateFileW(widePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return adopt(handle, true);
}

}  // namespace sylk2tav
