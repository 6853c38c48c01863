// Writes a whole buffer to a file descriptor, through interruptions and partial writes.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/Failure.h"

namespace sylk2tav {

// What writeAll throws when the output is a pipe whose reader has gone: a failure like any
// other, told apart where that ends a run quietly (--show into head).
class ReaderGone : public Failure {
 public:
  using Failure::Failure;
};

// Throws a Failure naming `what` (for example "standard output") when the write fails, and
// SignalExit when a terminating signal interrupts it (a reader that never reads must not
// hold the program).
void writeAll(int fd, std::string_view bytes, const char* what);

// For the last writes on the way out, from destructors: never throws. It gives up when the
// write fails, and once a terminating signal has arrived, when the output does not take the
// bytes within a moment. True when every byte was written.
bool writeAllOnTheWayOut(int fd, std::string_view bytes);

}  // namespace sylk2tav
