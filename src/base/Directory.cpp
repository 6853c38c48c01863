/*
 * Opens the directory once, then checks and enters it through that descriptor, so renaming or
 * replacing the path in between changes nothing. The stored path serves only the opening and the
 * messages.
 */
#include "base/Directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "base/Failure.h"

namespace sylk2tav {

Directory::Directory(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) raiseSystemFailure("cannot open the directory '" + path_ + "'", errno);
}

Directory::~Directory() {
  if (fd_ >= 0) ::close(fd_);
}

// Creating or deleting an entry takes both write and search permission on the directory.
void Directory::checkWritable() const {
  // With the effective ids, as the catalog's files will be created with them.
  if (::faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    raiseSystemFailure("cannot write in the directory '" + path_ + "'", errno);
  }
}

void Directory::enter() const {
  if (::fchdir(fd_) != 0) raiseSystemFailure("cannot enter the directory '" + path_ + "'", errno);
}

}  // namespace sylk2tav
