#include "catalog/CatalogLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "base/Failure.h"

namespace sylk2tav {

CatalogLock::CatalogLock() {
  fd_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) raiseSystemFailure("cannot open the current directory", errno);
  int result;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
      raiseFailure("another sylk2tav run is writing the catalog in this directory");
    }
    raiseSystemFailure("cannot lock the current directory", error);
  }
}

CatalogLock::~CatalogLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace sylk2tav
