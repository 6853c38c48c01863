// A SYLK file as spreadsheets write it, read as records: the text up to the next CR, LF or
// CR LF, from large buffers. It can be read again from its start, so a pipe or a FIFO is
// first copied to a temporary file that no name points to: it goes when the reader goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/FileIdentity.h"

namespace sylk2tav {

class SpreadsheetFile {
 public:
  // The longest record, so that a file without line ends fails soon.
  static constexpr std::size_t kMostRecordBytes = 1024 * 1024;

  // Opens the file for reading; an empty path, wildcards, a directory or any refusal fails,
  // as does a copy that cannot be made.
  explicit SpreadsheetFile(const std::string& path);
  ~SpreadsheetFile();
  SpreadsheetFile(const SpreadsheetFile&) = delete;
  SpreadsheetFile& operator=(const SpreadsheetFile&) = delete;

  // The next record, without its line end; nothing at the end of the file. The view lasts
  // until the next call. A record beyond kMostRecordBytes fails, naming its line.
  std::optional<std::string_view> nextRecord();
  // The line the record last returned stands on, from 1.
  std::uint64_t lineNumber() const { return lineNumber_; }
  // Reads from the start again.
  void rewind();
  // Called with each stretch of bytes as it is read, in file order.
  void watchBytes(std::function<void(std::string_view)> watcher) { watcher_ = std::move(watcher); }

  const std::string& path() const { return path_; }
  FileIdentity identity() const { return identity_; }
  // How much of the file the current reading has taken, and its size (for a pipe, the size
  // of its copy).
  std::uint64_t bytesRead() const { return bufferStart_ + position_; }
  std::uint64_t fileSize() const { return fileSize_; }
  void close();

 private:
  bool refill();
  void copyToTemporaryFile(int source);
  [[noreturn]] void failLongRecord() const;

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  // A record must fit whole in the buffer, with room for the next read after it.
  static constexpr std::size_t kReadSize = 256 * 1024;
  static constexpr std::size_t kBufferSize = kMostRecordBytes + 2 + kReadSize;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferStart_ = 0;  // the file offset of the buffer's first byte
  bool atEndOfFile_ = false;
  std::uint64_t lineNumber_ = 0;
  std::function<void(std::string_view)> watcher_;
};

// True when a line among the first 64 KiB of the regular file at `path` opens with "C;": a
// cell record, as spreadsheets write them.
bool startsWithCellRecords(const std::string& path);

}  // namespace sylk2tav
