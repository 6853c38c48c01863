#include "catalog/CatalogLock.h"

#include <cerrno>

#include "base/Failure.h"
#include "base/SystemFile.h"

namespace sylk2tav {

CatalogLock::CatalogLock() {
  fd_ = lockDirectory(".", LockKind::Exclusive);
  if (fd_ < 0) {
    int error = errno;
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
