// The checks that a SYLK file's path passes before either reader opens it, so that both
// refuse a path in the same words; and the open itself, of the path or of standard input.
#pragma once

#include <string>

#include "base/Failure.h"
#include "base/SystemFile.h"

namespace sylk2tav {

// Where a reader's bytes come from: the file at its path, or the program's standard input,
// which the path then only names in what is said of it.
enum class SourceOrigin { NamedFile, StandardInput };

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

// Opens the source for reading after the checks above (standard input passes them): a
// descriptor of the reader's own, or -1 with errno set.
inline int openSource(const std::string& path, SourceOrigin origin, FifoOpen fifo) {
  if (origin == SourceOrigin::StandardInput) return openStandardInput();
  checkSourcePath(path);
  return openForReading(path, fifo);
}

}  // namespace sylk2tav
