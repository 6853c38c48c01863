// Which file an open descriptor or a path is, so that the catalog can refuse to write over
// or delete the very file it is converting: the device and inode on POSIX, the volume serial
// number and file index on Windows.
#pragma once

#include <cstdint>

namespace sylk2tav {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

}  // namespace sylk2tav
