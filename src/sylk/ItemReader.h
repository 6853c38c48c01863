// Reads a SYLK file as a stream of items: the text up to the next comma or line end (CR or
// CR LF), with quoted items, LF and NUL dropping and the trimming rules of the format. The
// data ends at the end of the file or at its first 1Ah byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/FileIdentity.h"

namespace sylk2tav {

class ItemReader {
 public:
  static constexpr std::size_t kMostItemBytes = 32767;

  // Opens the file for reading; an empty path, wildcards, a directory or any refusal fails.
  explicit ItemReader(const std::string& path);
  ~ItemReader();
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  // The next item, into `item` (its storage is reused). Fails when only spaces, or nothing,
  // remain before the end of the data, and for an item beyond kMostItemBytes.
  void readItem(std::string& item);
  std::string readItem();
  // True when no byte remains before the end of the data.
  bool atEnd() {
    if (next() < 0) return true;
    putBack();
    return false;
  }

  FileIdentity identity() const { return identity_; }
  void close();

 private:
  // The next byte, or -1 at the end of the data (the end of the file or its first 1Ah).
  int next() {
    if (position_ == length_ && !refill()) return -1;
    std::uint8_t byte = buffer_[position_++];
    if (byte == 0x1A) {
      stopAtEndOfData();
      return -1;
    }
    return byte;
  }
  void putBack() { --position_; }
  bool refill();
  void endLineAfterCr();
  void append(std::string& item, const std::uint8_t* bytes, std::size_t count);
  void readQuoted(std::string& item);
  void readUnquoted(std::string& item);
  void stopAtEndOfData() { ended_ = true; length_ = position_; }

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  bool ended_ = false;
};

}  // namespace sylk2tav
