// What the fuzz targets share: a scratch directory that the process works in and removes at
// its exit, and the input written there as the SYLK file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace sylk2tav::fuzzing {

inline std::filesystem::path scratch;

inline void removeScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

// Enters a new directory named from `prefix` under the temporary directory, the first time
// only; true that time, so that a target can make the rest of its set-up once. The target
// changes into it, so give it corpus folders as absolute paths.
inline bool enterScratchDirectory(const std::string& prefix) {
  if (!scratch.empty()) return false;
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  scratch = pattern;
  std::atexit(removeScratchDirectory);
  return true;
}

// The file the run converts: `size` bytes from `bytes`.
inline constexpr const char* kInputName = "input.slk";
inline void writeInput(const std::uint8_t* bytes, std::size_t size) {
  std::ofstream file(kInputName, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

}  // namespace sylk2tav::fuzzing
