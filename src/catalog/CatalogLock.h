// One writer per catalog, and no reader while it writes: an advisory lock on the directory
// where both catalog files live, exclusive for a run that writes them, shared for one that
// only reads them, held from before the first catalog file is touched to the end of the
// run. Nothing is created for it, and the lock goes with the process however it ends.
#pragma once

#include <string>

namespace sylk2tav {

class CatalogLock {
 public:
  enum class Use { Writing, Reading };

  // Fails at once, without waiting, when another run holds the lock against this use. A
  // directory that cannot be opened fails for writing; for reading nothing is locked, as
  // there is no catalog to read there either.
  explicit CatalogLock(Use use = Use::Writing, const std::string& directory = ".");
  ~CatalogLock();
  CatalogLock(const CatalogLock&) = delete;
  CatalogLock& operator=(const CatalogLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace sylk2tav
