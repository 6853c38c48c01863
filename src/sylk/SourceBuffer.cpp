#include "sylk/SourceBuffer.h"

#include <cerrno>
#include <cstring>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"
#include "rows/SourcePath.h"

namespace sylk2tav {

using namespace item_bytes;

SourceBuffer::SourceBuffer(const std::string& path, std::function<void()> beforeRefill,
                           SourceOrigin origin)
    : path_(path), beforeRefill_(std::move(beforeRefill)) {
  // A FIFO is a stream that ends only when its writer closes it, so its open waits for a
  // writer, as its reads wait for data (a signal from outside ends either wait). Anything
  // else is opened without waiting: a device or a FIFO put there meanwhile cannot hang it.
  // Standard input is read as a FIFO is, however it was opened.
  fd_ = retryInterrupted([&] { return openSource(path, origin, FifoOpen::WaitingForAWriter); });
  if (fd_ < 0) raiseSystemFailure("cannot open '" + path + "'", errno);
  FileStatus status;
  if (!fileStatus(fd_, status) || status.kind == FileKind::Directory) {
    int error = status.kind == FileKind::Directory ? EISDIR : errno;
    closeFile(fd_);
    fd_ = -1;
    raiseSystemFailure("cannot open '" + path + "'", error);
  }
  identity_ = status.identity;
  if (status.kind == FileKind::Regular) fileSize_ = status.size;
  buffers_ = std::make_unique_for_overwrite<std::uint8_t[]>(2 * kBufferSize);
  current_ = buffers_.get() + kBufferSize;  // the first refill reads into the other
}

SourceBuffer::~SourceBuffer() {
  if (fd_ >= 0) closeFile(fd_);
}

void SourceBuffer::close() {
  if (fd_ >= 0) closeFile(fd_);
  fd_ = -1;
}

bool SourceBuffer::refill() {
  if (ended_) return false;
  if (beforeRefill_) beforeRefill_();
  std::uint8_t* into = current_ == buffers_.get() ? current_ + kBufferSize : buffers_.get();
  std::size_t count = 0;
  if (!lineEndChosen_) {
    // The first buffer is read until the line end is known: at its first CR, else once it is
    // full or the data ends, however the bytes arrive (a pipe gives them in pieces).
    while (!lineEndChosen_) {
      std::size_t before = count;
      count += readSome(into + count, kBufferSize - count);
      chooseLineEnd(into + before, count - before, count == kBufferSize || endOfFileSeen_);
    }
  } else if (!endOfFileSeen_) {
    count = readSome(into, kBufferSize);
  }
  current_ = into;
  bufferOffset_ += length_;
  position_ = 0;
  length_ = count;
  if (count == 0) ended_ = true;
  return count > 0;
}

// One read, made again when a signal interrupts it; the flag is looked at first too, as a
// signal that came before the read would not wake it. A read of nothing marks the end of
// the file, after which refill reads no more: a FIFO that a second writer opens adds nothing.
std::size_t SourceBuffer::readSome(std::uint8_t* into, std::size_t size) {
  checkForTerminationSignal();
  std::ptrdiff_t count = retryInterrupted([&] { return sylk2tav::readSome(fd_, into, size); });
  if (count < 0) raiseSystemFailure("cannot read '" + path_ + "'", errno);
  if (count == 0) endOfFileSeen_ = true;
  return static_cast<std::size_t>(count);
}

// Looks at the next bytes of the first buffer: LF line ends when the data there (the bytes
// before a 1Ah) holds an LF but no CR; else CR ones. Chosen at the first CR, at a 1Ah, or
// once `complete` says that no more bytes of the first 64 KiB are to come.
void SourceBuffer::chooseLineEnd(const std::uint8_t* bytes, std::size_t count, bool complete) {
  const void* endOfData = std::memchr(bytes, kEndOfData, count);
  if (endOfData != nullptr) {
    count = static_cast<std::size_t>(static_cast<const std::uint8_t*>(endOfData) - bytes);
    complete = true;
  }
  if (std::memchr(bytes, kCr, count) != nullptr) {
    lineEndChosen_ = true;
    return;
  }
  lineFeedSeen_ = lineFeedSeen_ || std::memchr(bytes, kLf, count) != nullptr;
  if (!complete) return;
  lineEndChosen_ = true;
  if (lineFeedSeen_) {
    lineEnd_ = kLf;
    lineEndPair_ = 256;
  }
}

}  // namespace sylk2tav
