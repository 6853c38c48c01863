// What the whole-program tests of refusals and faults set up besides the run itself: a
// directory that an unprivileged user may work in, that user, files made read-only, and the
// closing message that every run reaching the conversion ends with.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "support/Process.h"
#include "support/TempDirectory.h"

namespace sylk2tav::testing {

inline const std::string kClosing = "The entry numbers above have been converted.\r\n";

// nobody: a run as this user meets the permissions that root passes by. runSylk2tav drops
// to it only when the tests run as root; otherwise the test's own user is as unprivileged.
inline constexpr uid_t kNobody = 65534;
inline const ProcessOptions kAsNobody{RLIM_INFINITY, false, kNobody};

// A test directory that every user may enter and write in, so that a run as nobody can work
// there. Whatever a test takes away, the directory is removed as its owner's at the end.
class SharedDirectory : public TempDirectory {
 public:
  SharedDirectory() { std::filesystem::permissions(path(), std::filesystem::perms::all); }
};

// Takes writing away from everyone: a file stays readable, a directory readable and
// enterable.
inline void makeReadOnly(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  fs::perms read = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::perms enter = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(path, fs::is_directory(path) ? read | enter : read);
}

}  // namespace sylk2tav::testing
