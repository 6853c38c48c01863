#include "catalog/CatalogLock.h"

#include <cerrno>

#include "base/Failure.h"
#include "base/SystemFile.h"

namespace sylk2tav {

CatalogLock::CatalogLock() {
  fd_ = openDirectory(".");
  if (fd_ < 0) raiseSystemFailure("cannot open the current directory", errno);
  bool locked;
  do {
    locked = lockWithoutWaiting(fd_, LockKind::Exclusive);
  } while (!locked && errno == EINTR);
  if (!locked) {
    int error = errno;
    closeFile(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) {
      raiseFailure("another sylk2tav run is writing the catalog in this directory");
    }
    raiseSystemFailure("cannot lock the current directory", error);
  }
}

CatalogLock::~CatalogLock() {
  if (fd_ >= 0) closeFile(fd_);
}

}  // namespace sylk2tav
