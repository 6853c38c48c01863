#include "sylk/ItemReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A, kNul = 0x00, kEndOfData = 0x1A, kQuote = 0x22,
                       kComma = 0x2C, kSpace = 0x20;

// The bytes at which the gathering of an item must stop and look.
constexpr std::array<bool, 256> stopTable(std::initializer_list<std::uint8_t> bytes) {
  std::array<bool, 256> table{};
  for (std::uint8_t byte : bytes) table[byte] = true;
  return table;
}
constexpr auto kUnquotedStops = stopTable({kComma, kCr, kLf, kNul, kEndOfData});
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
  if (path.empty()) raiseFailure(FailureKind::FileAccess, "no file name was given");
  if (path.find_first_of("*?") != std::string::npos) {
    raiseFailure(FailureKind::FileAccess,
                 "cannot open '" + path + "': a file name may not hold the wildcards * or ?");
  }
  // Non-blocking for the open only, so that a FIFO without a writer cannot hang the program.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) raiseSystemFailure(FailureKind::FileAccess, "cannot open '" + path + "'", errno);
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode)) {
    int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(fd_);
    fd_ = -1;
    raiseSystemFailure(FailureKind::FileAccess, "cannot open '" + path + "'", error);
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  identity_ = FileIdentity::of(status);
  buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
}

ItemReader::~ItemReader() {
  if (fd_ >= 0) ::close(fd_);
}

void ItemReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool ItemReader::refill() {
  if (ended_) return false;
  for (;;) {
    ssize_t count = ::read(fd_, buffer_.get(), kBufferSize);
    if (count < 0 && errno == EINTR) {
      checkForTerminationSignal();
      continue;
    }
    if (count < 0) {
      raiseSystemFailure(FailureKind::FileAccess, "cannot read '" + path_ + "'", errno);
    }
    position_ = 0;
    length_ = static_cast<std::size_t>(count);
    if (count == 0) ended_ = true;
    return count > 0;
  }
}


void ItemReader::endLineAfterCr() {
  int byte = next();
  if (byte >= 0 && byte != kLf) putBack();
}

void ItemReader::append(std::string& item, const std::uint8_t* bytes, std::size_t count) {
  if (item.size() + count > kMostItemBytes) {
    raiseFailure(FailureKind::Text, "an item of '" + path_ + "' is longer than 32767 bytes");
  }
  item.append(reinterpret_cast<const char*>(bytes), count);
}

std::string ItemReader::readItem() {
  std::string item;
  readItem(item);
  return item;
}

void ItemReader::readItem(std::string& item) {
  item.clear();
  int first = next();
  while (first == kSpace) first = next();
  if (first < 0) {
    raiseFailure(FailureKind::Reading, "'" + path_ + "' ends before the item that was expected");
  }
  if (first == kQuote) {
    readQuoted(item);
  } else {
    readUnquoted(item);
  }
}

void ItemReader::readQuoted(std::string& item) {
  for (;;) {
    if (position_ == length_ && !refill()) return;  // no closing quote: what was gathered
    const std::uint8_t* start = buffer_.get() + position_;
    const std::uint8_t* end = buffer_.get() + length_;
    const std::uint8_t* stop = findStop(start, end, kQuotedStops, kQuote);
    append(item, start, static_cast<std::size_t>(stop - start));
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (stop == end) continue;
    std::uint8_t byte = *stop;
    ++position_;
    if (byte == kEndOfData) {
      stopAtEndOfData();
      return;
    }
    if (byte == kQuote) break;
  }
  int byte = next();
  while (byte == kSpace) byte = next();
  if (byte == kCr) {
    endLineAfterCr();
  } else if (byte >= 0 && byte != kComma) {
    putBack();
  }
}

void ItemReader::readUnquoted(std::string& item) {
  putBack();  // gather the first byte with the rest
  bool afterLineFeed = false;
  for (;;) {
    if (position_ == length_ && !refill()) break;
    const std::uint8_t* start = buffer_.get() + position_;
    const std::uint8_t* end = buffer_.get() + length_;
    const std::uint8_t* stop = findStop(start, end, kUnquotedStops, kComma);
    if (stop > start) {
      append(item, start, static_cast<std::size_t>(stop - start));
      afterLineFeed = false;
    }
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (stop == end) continue;
    std::uint8_t byte = *stop;
    ++position_;
    if (byte == kComma) break;
    if (byte == kEndOfData) {
      stopAtEndOfData();
      break;
    }
    if (byte == kLf) {
      afterLineFeed = true;  // dropped, and so is a CR right after it
    } else if (byte == kCr) {
      if (!afterLineFeed) {
        endLineAfterCr();
        break;
      }
      afterLineFeed = false;
    }
  }

  std::size_t lead = 0;
  while (lead < item.size() && (item[lead] == ' ' || item[lead] == '\t' || item[lead] == '\n')) {
    ++lead;
  }
  std::size_t trail = item.size();
  while (trail > lead && item[trail - 1] == ' ') --trail;
  item.erase(trail);
  if (lead > 0) item.erase(0, lead);
  if (!item.empty() && item[0] == kQuote) {  // a tab before a quote: the quoted text only
    std::size_t close = item.find(static_cast<char>(kQuote), 1);
    if (close != std::string::npos) item.erase(close);
    item.erase(0, 1);
  }
}

}  // namespace sylk2tav
