// Writes a whole buffer to a file descriptor, through interruptions and partial writes.
#pragma once

#include <cstddef>
#include <string_view>

namespace sylk2tav {

// Throws a Failure naming `what` (for example "standard output") when the write fails.
void writeAll(int fd, std::string_view bytes, const char* what);

}  // namespace sylk2tav
