// Rows of CSV as RFC 4180 has them: CR LF line ends, a field quoted when it holds a comma,
// a double quote, CR or LF, inner quotes doubled, every other byte as it is (or, given an
// encoder, in its charset). A first field that begins with "ID" is quoted too: a file that
// begins so is taken for SYLK by spreadsheets. The rows are gathered in a buffer and
// written to a descriptor in large pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/Cp437Encoder.h"

namespace sylk2tav {

class CsvWriter {
 public:
  // `encoder`, when not null, turns the code page 437 of the fields into its charset.
  CsvWriter(int fd, Cp437Encoder* encoder);

  void writeRow(const std::vector<std::string_view>& fields);
  // Writes what the buffer holds; a failed write throws a Failure. `last`: the CSV ends here,
  // and so does the encoder's stream.
  void flush(bool last = false);

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  void appendField(std::string_view field, bool quoted);

  int fd_;
  Cp437Encoder* encoder_;
  bool started_ = false;  // a row has been written
  std::string buffer_;
  std::string encoded_;
};

}  // namespace sylk2tav
