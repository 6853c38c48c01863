/*
 * Converts text between UTF-8 and UTF-16 and maps Windows error codes to errno values. Both text
 * directions call the system twice, first to measure and then to fill a buffer of that size, and a
 * text that cannot be converted comes back empty.
 */
#include "base/Win32Support.h"

#include <windows.h>

#include <cerrno>

namespace sylk2tav {
namespace {

std::wstring toWide(const std::string& text, UINT codePage, DWORD flags) {
  if (text.empty()) return {};
  int length = ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

}  // namespace

std::wstring widePath(const std::string& path) {
  std::wstring wide = toWide(path, CP_UTF8, MB_ERR_INVALID_CHARS);
  // Empty output from a non-empty path means the strict UTF-8 decoding failed; without
  // MB_ERR_INVALID_CHARS bad bytes would be replaced and this second reading never reached.
  if (wide.empty() && !path.empty()) wide = toWide(path, CP_ACP, 0);
  return wide;
}

std::string utf8FromWide(const wchar_t* text) {
  int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The length -1 makes the count include the terminating NUL: "abc" gives 4, an empty text 1 and
  // a failure 0.
  if (length <= 1) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the terminating NUL
  return narrow;
}

int errnoFromWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    // lockDirectory tests for this code itself, before the mapping, to report EWOULDBLOCK instead.
    case ERROR_SHARING_VIOLATION:
    case ERROR_CANNOT_MAKE:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_LOCK_VIOLATION:
    case ERROR_IO_PENDING:
      return EWOULDBLOCK;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    default:
      return EIO;
  }
}

// Call this straight after the failing call, since another Windows call may replace the thread's
// last error.
void setErrnoFromLastError() { errno = errnoFromWindowsError(::GetLastError()); }

}  // namespace sylk2tav
