#include "base/FdWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"

namespace sylk2tav {
namespace {

// After a terminating signal, how long the way out waits for the output to take bytes.
constexpr int kLastWaitMilliseconds = 200;

}  // namespace

void writeAll(int fd, std::string_view bytes, const char* what) {
  while (!bytes.empty()) {
    std::ptrdiff_t written = retryInterrupted([&] { return writeSome(fd, bytes.data(), bytes.size()); });
    if (written < 0) {
      std::string failed = std::string("cannot write to ") + what;
      if (errno == EPIPE) throw ReaderGone(failed + ": " + std::strerror(EPIPE));
      raiseSystemFailure(failed, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    // A signal that comes once part of the bytes are written cuts the write short instead.
    if (!bytes.empty()) checkForTerminationSignal();
  }
}

bool writeAllOnTheWayOut(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t chunk = bytes.size();
    if (terminationSignal != 0) {
      // No further signal will interrupt a blocked write now, so wait only as long as the
      // output is ready, and offer at most what a ready pipe takes without blocking.
      if (!waitUntilWritable(fd, kLastWaitMilliseconds)) return false;
      chunk = std::min<std::size_t>(chunk, kAtomicPipeWrite);
    }
    std::ptrdiff_t written = writeSome(fd, bytes.data(), chunk);
    if (written < 0) {
      // Made again without looking at the flag: this is the way out after a terminating
      // signal, which must not throw, and the wait above bounds each try.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace sylk2tav
