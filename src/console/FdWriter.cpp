/*
 * Loops over write(), dropping the accepted bytes from the front until none remain.
 */
#include "console/FdWriter.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/Failure.h"

namespace sylk2tav {

void writeAll(int fd, std::string_view bytes, const char* what) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // Interrupted before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      raiseSystemFailure(std::string("cannot write to ") + what, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace sylk2tav
