// One writer per catalog: an exclusive advisory lock on the current directory, where both
// catalog files live, held from before the first catalog file is touched to the end of the
// run. Nothing is created for it, and the lock goes with the process however it ends.
#pragma once

namespace sylk2tav {

class CatalogLock {
 public:
  // Fails at once, without waiting, when another run holds the lock.
  CatalogLock();
  ~CatalogLock();
  CatalogLock(const CatalogLock&) = delete;
  CatalogLock& operator=(const CatalogLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace sylk2tav
