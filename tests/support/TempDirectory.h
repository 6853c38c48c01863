// A fresh temporary directory that a test works in; it is the current directory for the
// test's lifetime and is removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace sylk2tav::testing {

class TempDirectory {
 public:
  TempDirectory() {
    path_ = createUniqueDirectory();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  // What mkdtemp does, on every system: a new directory of a random name, only for this test.
  static std::filesystem::path createUniqueDirectory() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (;;) {
      std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                        ("sylk2tav-" + std::to_string(random() % 1'000'000'000'000));
      if (std::filesystem::create_directory(candidate)) return candidate;
    }
  }
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes written as pairs of hex digits, spaces between them ignored: "00 00 48 85".
inline std::string hexBytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t at = 0; at < hex.size();) {
    if (hex[at] == ' ') {
      ++at;
      continue;
    }
    bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
    at += 2;
  }
  return bytes;
}

}  // namespace sylk2tav::testing
