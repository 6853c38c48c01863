#include "catalog/CatalogLock.h"

#include <cerrno>

#include "base/Failure.h"
#include "base/SystemFile.h"

namespace sylk2tav {

CatalogLock::CatalogLock(Use use, const std::string& directory) {
  fd_ = lockDirectory(directory, use == Use::Writing ? LockKind::Exclusive : LockKind::Shared);
  if (fd_ >= 0) return;
  int error = errno;
  if (error != EWOULDBLOCK) {
    if (use == Use::Reading) return;  // no directory to lock, and no catalog to read there
    raiseSystemFailure("cannot lock the catalog's directory", error);
  }
  if (use == Use::Reading) raiseFailure("a sylk2tav run is writing the catalog in this directory");
  // Who holds it: a shared lock granted now means that only readers do.
  int probe = lockDirectory(directory, LockKind::Shared);
  if (probe >= 0) {
    closeFile(probe);
    raiseFailure("a sylk2tav --show is reading the catalog in this directory");
  }
  raiseFailure("another sylk2tav run is writing the catalog in this directory");
}

CatalogLock::~CatalogLock() {
  if (fd_ >= 0) closeFile(fd_);
}

}  // namespace sylk2tav
