// Rows of CSV as RFC 4180 has them: CR LF line ends, a field quoted when it holds a comma,
// a double quote, CR or LF, inner quotes doubled, every other byte as it is. The rows are
// gathered in a buffer and written to a descriptor in large pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sylk2tav {

class CsvWriter {
 public:
  explicit CsvWriter(int fd);

  void writeRow(const std::vector<std::string_view>& fields);
  // Writes what the buffer holds; a failed write throws a Failure.
  void flush();

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  void appendField(std::string_view field);

  int fd_;
  std::string buffer_;
};

}  // namespace sylk2tav
