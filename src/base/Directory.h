// A directory held open from the start of a run, so that the run can move into it later,
// once the file it converts is open, whatever happens to the directory's path meanwhile.
#pragma once

#include <string>

namespace sylk2tav {

class Directory {
 public:
  // Fails when `path` names no directory that this process may enter.
  explicit Directory(std::string path);
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // Fails when this process may not create and delete files in the directory.
  void checkWritable() const;
  // Makes it the current directory.
  void enter() const;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace sylk2tav
