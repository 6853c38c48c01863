#include "sylk/ItemReader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"
#include "sylk/SourcePath.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A, kNul = 0x00, kEndOfData = 0x1A, kQuote = 0x22,
                       kComma = 0x2C, kSpace = 0x20;

// The bytes at which the gathering of an item must stop and look.
constexpr std::array<bool, 256> stopTable(std::initializer_list<std::uint8_t> bytes) {
  std::array<bool, 256> table{};
  for (std::uint8_t byte : bytes) table[byte] = true;
  return table;
}
constexpr auto kUnquotedStops = stopTable({kComma, kCr, kLf, kNul, kEndOfData});
// With LF line ends, a CR is kept like any other byte.
constexpr auto kUnquotedStopsAtLineFeeds = stopTable({kComma, kLf, kNul, kEndOfData});
constexpr auto kLineStops = stopTable({kCr, kLf, kEndOfData});
constexpr auto kQuotedStops = stopTable({kQuote, kNul, kEndOfData});

// The first byte in [at, end) that `stops` names. Every stopping byte is a control byte
// or `alsoStops`, so the fast scan finds the candidates.
const std::uint8_t* findStop(const std::uint8_t* at, const std::uint8_t* end,
                             const std::array<bool, 256>& stops, std::uint8_t alsoStops) {
  at = findControlOr(at, end, alsoStops);
  while (at < end && !stops[*at]) at = findControlOr(at + 1, end, alsoStops);
  return at;
}

}  // namespace

ItemReader::ItemReader(const std::string& path) : path_(path) {
  checkSourcePath(path);
  // A FIFO is a stream that ends only when its writer closes it, so its open waits for a
  // writer, as its reads wait for data (a signal from outside ends either wait). Anything
  // else is opened without waiting: a device or a FIFO put there meanwhile cannot hang it.
  for (;;) {
    fd_ = openForReading(path, FifoOpen::WaitingForAWriter);
    if (fd_ >= 0 || errno != EINTR) break;
    checkForTerminationSignal();
  }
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
  buffers_ = std::make_unique<std::uint8_t[]>(2 * kBufferSize);
}

ItemReader::~ItemReader() {
  if (fd_ >= 0) closeFile(fd_);
}

void ItemReader::close() {
  if (fd_ >= 0) closeFile(fd_);
  fd_ = -1;
}

// Every long read passes through here, so this is where a signal from outside and an item
// without end are noticed, however few bytes of it are kept.
bool ItemReader::refill() {
  if (ended_) return false;
  checkSpan();
  if (refillWatcher_) refillWatcher_();
  // The bytes gathered so far would lie in a buffer that the next refill overwrites.
  if (inProgress_ && runLength_ > 0) spill();
  std::uint8_t* into = buffers_.get() + (current_ ? 0 : kBufferSize);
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
  current_ = !current_;
  bufferStart_ += length_;
  position_ = 0;
  length_ = count;
  if (count == 0) ended_ = true;
  return count > 0;
}

// One read, made again when a signal interrupts it. A read of nothing marks the end of the
// file, after which refill reads no more: a FIFO that a second writer opens adds nothing.
std::size_t ItemReader::readSome(std::uint8_t* into, std::size_t size) {
  for (;;) {
    checkForTerminationSignal();
    std::ptrdiff_t count = sylk2tav::readSome(fd_, into, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) raiseSystemFailure("cannot read '" + path_ + "'", errno);
    if (count == 0) endOfFileSeen_ = true;
    return static_cast<std::size_t>(count);
  }
}

// Looks at the next bytes of the first buffer: LF line ends when the data there (the bytes
// before a 1Ah) holds an LF but no CR; else CR ones. Chosen at the first CR, at a 1Ah, or
// once `complete` says that no more bytes of the first 64 KiB are to come.
void ItemReader::chooseLineEnd(const std::uint8_t* bytes, std::size_t count, bool complete) {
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

ItemReader::Rest ItemReader::skipRest() {
  auto padding = [](std::uint8_t byte) {
    return byte == kSpace || byte == '\t' || byte == kCr || byte == kLf || byte == kNul;
  };
  Rest rest;
  for (;;) {
    itemStart_ = consumed();  // no item is being read
    if (position_ == length_ && !refill()) break;
    const std::uint8_t* start = buffer() + position_;
    const std::uint8_t* end = buffer() + length_;
    const auto* stop = static_cast<const std::uint8_t*>(std::memchr(start, kEndOfData, static_cast<std::size_t>(end - start)));
    if (stop == nullptr) stop = end;
    if (rest.onlyPadding) rest.onlyPadding = std::all_of(start, stop, padding);
    rest.bytes += static_cast<std::uint64_t>(stop - start);
    position_ = static_cast<std::size_t>(stop - buffer());
    if (stop != end) {
      ++position_;
      stopAtEndOfData();
      break;
    }
  }
  return rest;
}

void ItemReader::skipLine() {
  itemStart_ = consumed();
  int first = next();
  while (first == kSpace) first = next();
  if (first < 0) raiseFailure("'" + path_ + "' ends before the item that was expected");
  putBack();
  // An LF is dropped, and a CR right after one ends no line, as in any unquoted item.
  bool afterLineFeed = false;
  for (;;) {
    if (position_ == length_ && !refill()) break;
    const std::uint8_t* start = buffer() + position_;
    const std::uint8_t* end = buffer() + length_;
    const std::uint8_t* stop = findStop(start, end, kLineStops, kCr);
    if (stop > start) afterLineFeed = false;
    position_ = static_cast<std::size_t>(stop - buffer());
    if (stop == end) continue;
    std::uint8_t byte = *stop;
    ++position_;
    if (byte == kEndOfData) {
      stopAtEndOfData();
      break;
    }
    if (byte == lineEnd_ && !afterLineFeed) {
      if (byte == kCr) endLineAfterCr();
      break;
    }
    afterLineFeed = byte == kLf;
  }
  checkSpan();
}

void ItemReader::checkSpan() const {
  if (consumed() - itemStart_ > kMostItemSpan) {
    raiseFailure("an item of '" + path_ + "' spans more than 1 MiB of the file");
  }
}

void ItemReader::endLineAfterCr() {
  int byte = next();
  if (byte >= 0 && byte != kLf) putBack();
}

void ItemReader::gather(const std::uint8_t* bytes, std::size_t count) {
  std::size_t size = isSpilled_ ? spilled_.size() : runLength_;
  if (size + count > kMostItemBytes) {
    raiseFailure("an item of '" + path_ + "' is longer than 32767 bytes");
  }
  if (!isSpilled_) {
    if (runLength_ == 0) {
      runStart_ = bytes;
      runLength_ = count;
      return;
    }
    if (runStart_ + runLength_ == bytes) {
      runLength_ += count;
      return;
    }
    spill();
  }
  spilled_.append(reinterpret_cast<const char*>(bytes), count);
}

void ItemReader::spill() {
  if (isSpilled_) return;
  spilled_.assign(reinterpret_cast<const char*>(runStart_), runLength_);
  isSpilled_ = true;
}

std::string_view ItemReader::gathered() const {
  if (isSpilled_) return spilled_;
  return {reinterpret_cast<const char*>(runStart_), runLength_};
}

std::string_view ItemReader::readItemByteByByte(bool plain) {
  glyphsOnly_ = false;
  runLength_ = 0;
  isSpilled_ = false;
  spilled_.clear();
  inProgress_ = true;
  itemStart_ = consumed();
  int first = next();
  while (first == kSpace) first = next();
  if (first < 0) {
    inProgress_ = false;
    raiseFailure("'" + path_ + "' ends before the item that was expected");
  }
  std::string_view item;
  if (first == kQuote && !plain) {
    readQuoted();
    item = gathered();
  } else {
    item = readUnquoted(plain);
  }
  inProgress_ = false;
  checkSpan();
  return item;
}

std::optional<std::string_view> ItemReader::joinNextPlainItem(std::string_view item) {
  if (lastEnding_ != Ending::Comma || position_ == 0) return std::nullopt;
  std::uint8_t* const base = buffer();
  const std::uint8_t* comma = base + position_ - 1;
  auto* first = reinterpret_cast<const std::uint8_t*>(item.data());
  const std::uint8_t* itemEnd = first + item.size();
  // Only a view that ends at or before the comma in the buffer being read lies where the
  // joined cell can be laid; it needs two bytes of room between it and the next item.
  if (first < base || itemEnd > comma) return std::nullopt;
  if (itemEnd == comma && (position_ >= length_ || base[position_] != kSpace)) return std::nullopt;
  std::optional<std::string_view> piece = readItemInBuffer(true);
  if (!piece) return std::nullopt;
  // The bytes between the two have been read and nothing points at them: the item moves up
  // to stand right before ", " and the piece, mostly not at all (one blank after the comma).
  std::uint8_t* pieceStart = base + (reinterpret_cast<const std::uint8_t*>(piece->data()) - base);
  std::uint8_t* joinedStart = pieceStart - 2 - item.size();
  if (joinedStart != first) std::memmove(joinedStart, first, item.size());
  pieceStart[-2] = kComma;
  pieceStart[-1] = kSpace;
  return std::string_view(reinterpret_cast<const char*>(joinedStart), item.size() + 2 + piece->size());
}

void ItemReader::readQuoted() {
  for (;;) {
    if (position_ == length_ && !refill()) {  // no closing quote: what was gathered
      lastEnding_ = Ending::EndOfData;
      return;
    }
    const std::uint8_t* start = buffer() + position_;
    const std::uint8_t* end = buffer() + length_;
    const std::uint8_t* stop = findStop(start, end, kQuotedStops, kQuote);
    if (stop > start) gather(start, static_cast<std::size_t>(stop - start));
    position_ = static_cast<std::size_t>(stop - buffer());
    if (stop == end) continue;
    std::uint8_t byte = *stop;
    ++position_;
    if (byte == kEndOfData) {
      stopAtEndOfData();
      lastEnding_ = Ending::EndOfData;
      return;
    }
    if (byte == kQuote) break;
  }
  // What follows the closing quote is no part of the item; reading it may refill.
  int byte = next();
  while (byte == kSpace) byte = next();
  if (byte < 0) {
    lastEnding_ = Ending::EndOfData;
  } else if (byte == kComma) {
    lastEnding_ = Ending::Comma;
  } else if (byte == lineEnd_) {
    if (byte == kCr) endLineAfterCr();
    lastEnding_ = Ending::LineEnd;
  } else {
    putBack();
    lastEnding_ = Ending::NextItem;
  }
}

std::string_view ItemReader::readUnquoted(bool plain) {
  putBack();  // gather the first byte with the rest
  bool afterLineFeed = false;
  lastEnding_ = Ending::EndOfData;
  const std::array<bool, 256>& stops = lineEnd_ == kCr ? kUnquotedStops : kUnquotedStopsAtLineFeeds;
  for (;;) {
    if (position_ == length_ && !refill()) break;
    const std::uint8_t* start = buffer() + position_;
    const std::uint8_t* end = buffer() + length_;
    const std::uint8_t* stop = findStop(start, end, stops, kComma);
    if (stop > start) {
      gather(start, static_cast<std::size_t>(stop - start));
      afterLineFeed = false;
    }
    position_ = static_cast<std::size_t>(stop - buffer());
    if (stop == end) continue;
    std::uint8_t byte = *stop;
    ++position_;
    if (byte == kComma) {
      lastEnding_ = Ending::Comma;
      break;
    }
    if (byte == kEndOfData) {
      stopAtEndOfData();
      break;
    }
    if (byte == kLf && lineEnd_ == kLf) {
      lastEnding_ = Ending::LineEnd;
      break;
    }
    if (byte == kLf) {
      afterLineFeed = true;  // dropped, and so is a CR right after it
    } else if (byte == kCr) {
      if (!afterLineFeed) {
        endLineAfterCr();
        lastEnding_ = Ending::LineEnd;
        break;
      }
      afterLineFeed = false;
    }
  }

  std::string_view item = gathered();
  std::size_t lead = 0;
  while (lead < item.size() && (item[lead] == ' ' || item[lead] == '\t' || item[lead] == '\n')) {
    ++lead;
  }
  std::size_t trail = item.size();
  while (trail > lead && item[trail - 1] == ' ') --trail;
  item = item.substr(lead, trail - lead);
  if (!plain && !item.empty() && item[0] == kQuote) {  // a tab before a quote: the quoted text only
    std::size_t close = item.find(static_cast<char>(kQuote), 1);
    item = item.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  return item;
}

}  // namespace sylk2tav
