// The checks that a SYLK file's path passes before either reader opens it, so that both
// refuse a path in the same words.
#pragma once

#include <string>

#include "base/Failure.h"

namespace sylk2tav {

// Fails for an empty path, one holding a NUL byte (shown as \0) or the wildcards * or ?.
inline void checkSourcePath(const std::string& path) {
  if (path.empty()) raiseFailure("no file name was given");
  if (path.find('\0') != std::string::npos) {
    std::string shown;
    for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    raiseFailure("cannot open '" + shown + "': a file name cannot hold a NUL byte");
  }
  if (path.find_first_of("*?") != std::string::npos) {
    raiseFailure("cannot open '" + path + "': a file name may not hold the wildcards * or ?");
  }
}

}  // namespace sylk2tav
