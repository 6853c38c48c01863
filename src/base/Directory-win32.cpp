/*
 * Holds a directory through a Windows handle wrapped in a C descriptor, checks that it can be
 * written in, and later makes it current. The constructor opens and verifies it; the later steps
 * go back to the stored path, which the open handle keeps valid. Errors leave as a Failure naming
 * that path.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <utility>

#include "base/Directory.h"
#include "base/Failure.h"
#include "base/SystemFile.h"
#include "base/Win32Support.h"

namespace sylk2tav {

// Windows cannot enter a directory by its handle; the handle shares neither renaming nor
// deleting, so the path names the same directory until the run enters it.
Directory::Directory(std::string path) : path_(std::move(path)) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory at all.
  HANDLE handle = ::CreateFileW(widePath(path_).c_str(), FILE_TRAVERSE | FILE_LIST_DIRECTORY,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    raiseSystemFailure("cannot open the directory '" + path_ + "'",
                       errnoFromWindowsError(::GetLastError()));
  }
  // Once this succeeds the descriptor owns the handle, and _close releases both.
  fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
  if (fd_ < 0) {
    ::CloseHandle(handle);
    raiseSystemFailure("cannot open the directory '" + path_ + "'", EMFILE);
  }
  // With these flags CreateFileW opens a plain file too, so the kind is checked afterwards.
  FileStatus status;
  if (!fileStatus(fd_, status) || status.kind != FileKind::Directory) {
    raiseSystemFailure("cannot open the directory '" + path_ + "'", ENOTDIR);
  }
}

Directory::~Directory() {
  if (fd_ >= 0) ::_close(fd_);
}

void Directory::checkWritable() const {
  if (!directoryWritable(path_)) {
    raiseSystemFailure("cannot write in the directory '" + path_ + "'", errno);
  }
}

void Directory::enter() const {
  if (!::SetCurrentDirectoryW(widePath(path_).c_str())) {
    raiseSystemFailure("cannot enter the directory '" + path_ + "'",
                       errnoFromWindowsError(::GetLastError()));
  }
}

}  // namespace sylk2tav
