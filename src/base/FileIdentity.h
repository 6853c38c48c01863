// Which file an open descriptor or a path is, so that the catalog can refuse to write over
// or delete the very file it is converting.
#pragma once

#include <sys/stat.h>

namespace sylk2tav {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  static FileIdentity of(const struct stat& status) { return {status.st_dev, status.st_ino}; }
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace sylk2tav
