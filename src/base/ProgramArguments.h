// The program's arguments as the host's bytes: argv on POSIX; on Windows the wide command
// line in UTF-8 (the narrow argv there holds '?' for every character of the file name that
// the ANSI code page lacks), so that a FILE named in any script opens.
#pragma once

#include <string>
#include <vector>

namespace sylk2tav {

class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);

  int count() const { return static_cast<int>(pointers_.size()); }
  const char* const* values() const { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

}  // namespace sylk2tav
