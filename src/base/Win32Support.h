// What the Windows versions of the base files share: paths in the wide form that the W
// functions take, and the errno value that stands for a Windows error code, so that
// failures read as they do on POSIX ("No such file or directory"). Windows builds only.
#pragma once

#include <string>

namespace sylk2tav {

// A path of the host's bytes (UTF-8; a path that is no valid UTF-8 is taken in the ANSI code
// page, as a program of the narrow API would take it) as UTF-16.
std::wstring widePath(const std::string& path);
// A UTF-16 text as UTF-8.
std::string utf8FromWide(const wchar_t* text);

int errnoFromWindowsError(unsigned long error);
void setErrnoFromLastError();
// Sets errno from GetLastError() and returns `result`, for the calls' failure returns.
template <typename T>
T failWithLastError(T result) {
  setErrnoFromLastError();
  return result;
}

}  // namespace sylk2tav
