// The SYLK file that the item reader reads, and the buffers it is read into: the data is the
// file's bytes up to its end or its first 1Ah. From the file's first 64 KiB it also learns
// whether the lines end in CR or in LF.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/FileIdentity.h"
#include "rows/SourcePath.h"
#include "sylk/ItemBytes.h"

namespace sylk2tav {

class SourceBuffer {
 public:
  // Opens the file for reading; an empty path, wildcards, a directory or any refusal fails.
  // `beforeRefill` is called before every refill (see the buffers below). From standard
  // input, `path` is what the lines call it; only the tests leave `origin` out.
  SourceBuffer(const std::string& path, std::function<void()> beforeRefill,
               SourceOrigin origin = SourceOrigin::NamedFile);
  ~SourceBuffer();
  SourceBuffer(const SourceBuffer&) = delete;
  SourceBuffer& operator=(const SourceBuffer&) = delete;

  // The unread bytes of the buffer being read are [cursor(), limit()).
  const std::uint8_t* cursor() { return buffer() + position_; }
  const std::uint8_t* limit() { return buffer() + length_; }
  // The start of the buffer being read; nothing before it is in that buffer.
  const std::uint8_t* bufferStart() { return buffer(); }
  // The bytes at `at`, in the buffer being read, to be written over: only read ones are.
  std::uint8_t* writable(const std::uint8_t* at) { return buffer() + (at - buffer()); }
  void moveTo(const std::uint8_t* at) { position_ = static_cast<std::size_t>(at - buffer()); }
  // Makes sure that unread bytes are in the buffer, by a refill when it is read through;
  // false at the end of the data.
  bool fill() { return position_ != length_ || refill(); }
  // The next byte, or -1 at the end of the data; refills when the buffer is read through.
  int next() {
    if (!fill()) return -1;
    std::uint8_t byte = buffer()[position_++];
    if (byte == item_bytes::kEndOfData) {
      endDataAt(cursor());
      return -1;
    }
    return byte;
  }
  void putBack() { --position_; }
  // The data ends at `at`, right after the 1Ah found there: nothing more is read.
  void endDataAt(const std::uint8_t* at) {
    moveTo(at);
    ended_ = true;
    length_ = position_;
  }
  bool dataEnded() const { return ended_; }

  // True when `text` lies in the buffers: a view that a refill may overwrite.
  bool holds(std::string_view text) const {
    auto at = reinterpret_cast<std::uintptr_t>(text.data());
    auto first = reinterpret_cast<std::uintptr_t>(buffers_.get());
    return at >= first && at - first < 2 * kBufferSize;
  }

  // The file offset of the next unread byte: how much of the file has been read.
  std::uint64_t consumed() const { return bufferOffset_ + position_; }
  // The file's size (0 for what is not a regular file).
  std::uint64_t fileSize() const { return fileSize_; }
  FileIdentity identity() const { return identity_; }
  const std::string& path() const { return path_; }
  // CR, or LF when the start of the file shows that its lines end so (known once the first
  // refill is made); and the byte a line end takes with it: the LF of CR LF, or none (256).
  std::uint8_t lineEnd() const { return lineEnd_; }
  int lineEndPair() const { return lineEndPair_; }
  void close();

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  std::uint8_t* buffer() { return current_; }
  // Reads the next part of the file into the other buffer; false at the end of the data.
  bool refill();
  std::size_t readSome(std::uint8_t* into, std::size_t size);
  void chooseLineEnd(const std::uint8_t* bytes, std::size_t count, bool complete);

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  // Values as views: the items that the item reader gives are mostly views into these
  // buffers, and the record builder keeps them as a record's values instead of copying each
  // (7.1 percent of a conversion's instructions with six fields, 8.9 with eight); the item
  // reader joins a cell's pieces here too, in the buffer (7.0 percent where most values hold
  // commas, 2.2 where one in eight does). This is where their lifetime is ruled: the two
  // buffers are read into in turn, so that a view into the one read last stays valid
  // through the next refill (the look past an item for the end of the data may make one),
  // and `beforeRefill_` is called before every refill, to copy out the views that must
  // outlive it.
  std::unique_ptr<std::uint8_t[]> buffers_;
  std::uint8_t* current_ = nullptr;  // the buffer being read
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferOffset_ = 0;  // the file offset of the current buffer's first byte
  bool ended_ = false;
  bool endOfFileSeen_ = false;  // a read found the end of the file; none is made after it
  std::uint8_t lineEnd_ = item_bytes::kCr;
  int lineEndPair_ = item_bytes::kLf;
  bool lineEndChosen_ = false;
  bool lineFeedSeen_ = false;
  std::function<void()> beforeRefill_;
};

}  // namespace sylk2tav
