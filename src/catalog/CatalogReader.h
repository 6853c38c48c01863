// Reads a CONVERT catalog back as a program that relies on its format would, and checks
// it on the way: the header of CONVERT.DAT and the field names in CONVERT.SET when it
// opens, then the data records one at a time, through a buffer, so that a catalog of any
// size takes the same memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/ReadOnlyFile.h"

namespace sylk2tav {

class CatalogReader {
 public:
  // Opens both catalog files in `directory` read-only; a missing file, a short
  // CONVERT.SET or a header whose record length and widths disagree fails.
  explicit CatalogReader(const std::string& directory);

  // The names of the fields, trailing blanks removed.
  const std::vector<std::string>& fieldNames() const { return names_; }

  // Moves to the next data record; false after the last. A record cut short at the end of
  // the file, or one whose status is not 2.0, fails.
  bool next();
  // The current record's fields, trailing blanks removed, valid until the next call.
  const std::vector<std::string_view>& fields() const { return fields_; }
  // The current record's number in the file, not the data record's: the first data record
  // is number 2. Only the tests ask; the failures name the record so.
  long long fileRecordNumber() const { return fileRecordNumber_; }

 private:
  void readHeader();
  void readNames();

  ReadOnlyFile nameFile_;  // opened first, so that a catalog without files names CONVERT.SET
  ReadOnlyFile data_;
  std::size_t fieldCount_ = 0;
  std::size_t recordLength_ = 0;
  std::vector<std::string> names_;
  std::vector<char> buffer_;  // whole records of CONVERT.DAT
  std::size_t begin_ = 0;     // the next record in the buffer
  std::size_t end_ = 0;
  bool atEnd_ = false;  // the last read reached the end of the file
  long long fileRecordNumber_ = 1;
  std::vector<std::string_view> fields_;
};

}  // namespace sylk2tav
