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
  // The most of the file one item may span, dropped bytes and skipped spaces included, so
  // that a stream of NUL bytes or blanks fails soon instead of being read without end.
  static constexpr std::uint64_t kMostItemSpan = 1024 * 1024;

  // How the last item ended: at a comma, at a line end, at the end of the data, or (after a
  // quoted item) at a byte that begins the next item.
  enum class Ending { Comma, LineEnd, EndOfData, NextItem };

  // Opens the file for reading; an empty path, wildcards, a directory or any refusal fails.
  explicit ItemReader(const std::string& path);
  ~ItemReader();
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  // The next item, into `item` (its storage is reused). Fails when only spaces, or nothing,
  // remain before the end of the data, and for an item beyond kMostItemBytes.
  void readItem(std::string& item);
  std::string readItem();
  // The next item as plain text: the bytes up to the next comma or line end, trimmed as an
  // unquoted item is, with no quote rule at all. Fails like readItem.
  void readPlainItem(std::string& item);
  Ending lastEnding() const { return lastEnding_; }
  // True when no byte remains before the end of the data.
  bool atEnd() {
    if (next() < 0) return true;
    putBack();
    return false;
  }

  FileIdentity identity() const { return identity_; }
  // How much of the file has been read, and its size (0 for what is not a regular file).
  std::uint64_t bytesRead() const { return consumed(); }
  std::uint64_t fileSize() const { return fileSize_; }
  // True when the first 64 KiB of a regular file hold LF bytes but no CR: lines that end in
  // LF alone, which this format does not read as line ends.
  bool endsLinesWithLineFeedAlone() const;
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
  std::uint64_t consumed() const { return bufferStart_ + position_; }
  void checkSpan() const;
  void readItem(std::string& item, bool plain);
  void endLineAfterCr();
  void append(std::string& item, const std::uint8_t* bytes, std::size_t count);
  void readQuoted(std::string& item);
  void readUnquoted(std::string& item, bool plain);
  void stopAtEndOfData() { ended_ = true; length_ = position_; }

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferStart_ = 0;  // the file offset of buffer_[0]
  std::uint64_t itemStart_ = 0;    // the file offset where the item being read began
  bool ended_ = false;
  Ending lastEnding_ = Ending::EndOfData;
};

}  // namespace sylk2tav
