/*
 * Locks the directory itself with flock and keeps the lock by keeping the descriptor open until
 * the destructor closes it. When a writer is refused, a second, shared request tells readers from
 * another writer for the message.
 */
#include "catalog/CatalogLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "base/Failure.h"

namespace sylk2tav {
namespace {

int lockWithoutWaiting(int fd, int operation) {
  int result;
  do {
    result = ::flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

CatalogLock::CatalogLock(Use use, const std::string& directory) {
  fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    if (use == Use::Reading) return;
    raiseSystemFailure("cannot open the current directory", errno);
  }
  // The error is kept in a local, as the shared request and the close that follow may change
  // errno. A shared lock won there goes with the close.
  int error = lockWithoutWaiting(fd_, use == Use::Writing ? LOCK_EX : LOCK_SH);
  if (error == 0) return;
  // Who holds it: a shared lock granted now means that only readers do.
  bool readersOnly = use == Use::Writing && error == EWOULDBLOCK &&
                     lockWithoutWaiting(fd_, LOCK_SH) == 0;
  ::close(fd_);
  fd_ = -1;
  if (error != EWOULDBLOCK) raiseSystemFailure("cannot lock the catalog's directory", error);
  if (use == Use::Reading) raiseFailure("a sylk2tav run is writing the catalog in this directory");
  if (readersOnly) raiseFailure("a sylk2tav --show is reading the catalog in this directory");
  raiseFailure("another sylk2tav run is writing the catalog in this directory");
}

CatalogLock::~CatalogLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace sylk2tav
