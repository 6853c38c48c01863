// A file opened for reading only, so that looking at a catalog can never change it; reads
// fill a whole buffer whenever the file still holds that much.
#pragma once

#include <cstddef>
#include <string>

namespace sylk2tav {

class ReadOnlyFile {
 public:
  // `path` is also the name the failures give.
  explicit ReadOnlyFile(std::string path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Reads up to `size` bytes into `into`; fewer only at the end of the file.
  std::size_t read(char* into, std::size_t size);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace sylk2tav
