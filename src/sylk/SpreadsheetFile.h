// A SYLK file as spreadsheets write it, read as records: the text up to the next CR, LF or
// CR LF, from large buffers. It can be read again from its start, so a pipe or a FIFO is
// first copied to a temporary file that no name points to: it goes when the reader goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/FileIdentity.h"

namespace sylk2tav {

// The first CR or LF in [at, end); `end` if none.
inline const char* findLineEnd(const char* at, const char* end) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    auto first = reinterpret_cast<const std::uint8_t*>(at);
    auto last = reinterpret_cast<const std::uint8_t*>(end);
    return reinterpret_cast<const char*>(
        scanSixteenAtATime(first, last, [&](const std::uint8_t* from) {
          __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
          return static_cast<unsigned>(_mm_movemask_epi8(
              _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        }));
  }
#endif
  while (at < end && *at != '\r' && *at != '\n') ++at;
  return at;
}

// The first CR or LF in [at, end), `end` if none; `lastSemicolon` is set to the last ";"
// before it, or left as it was when there is none.
inline const char* findLineEndAndSemicolon(const char* at, const char* end,
                                           const char*& lastSemicolon) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                  semicolon = _mm_set1_epi8(';');
    auto block = [&](const char* from, const char*& found) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      auto ends = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
      auto semicolons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, semicolon)));
      if (ends != 0) semicolons &= (1u << __builtin_ctz(ends)) - 1;
      if (semicolons != 0) lastSemicolon = from + 31 - __builtin_clz(semicolons);
      found = ends != 0 ? from + __builtin_ctz(ends) : nullptr;
      return ends != 0;
    };
    const char* found = nullptr;
    for (; end - at >= 16; at += 16) {
      if (block(at, found)) return found;
    }
    // The rest as the last sixteen: those before `at` hold no line end.
    if (at == end) return end;
    return block(end - 16, found) ? found : end;
  }
#endif
  for (; at < end && *at != '\r' && *at != '\n'; ++at) {
    if (*at == ';') lastSemicolon = at;
  }
  return at;
}

// Thrown when a file read again no longer holds what its first reading found: it was cut
// short, added to or written over in between, or while it was read. The driver words it.
class SourceChanged : public Failure {
 public:
  SourceChanged(const std::string& file, std::uint64_t found, std::uint64_t now)
      : Failure("'" + file + "' changed while it was read"),
        path(file),
        sizeFound(found),
        sizeNow(now) {}
  std::string path;
  std::uint64_t sizeFound;  // its size when first opened
  std::uint64_t sizeNow;    // its size when the change was seen
};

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
  std::optional<std::string_view> nextRecord() {
    // Most records end inside the buffer, with the byte after their line end read too.
    const char* start = buffer_.get() + position_;
    const char* end = buffer_.get() + length_;
    const char* semicolon = nullptr;
    const char* stop = findLineEndAndSemicolon(start, end, semicolon);
    if (end - stop < 2 || static_cast<std::size_t>(stop - start) > kMostRecordBytes) {
      lastSemicolon_ = kUnknown;
      return nextRecordAtBufferEnd();
    }
    lastSemicolon_ = semicolon != nullptr ? static_cast<std::size_t>(semicolon - start) : kNone;
    position_ = static_cast<std::size_t>(stop - buffer_.get()) + 1;
    if (*stop == '\r' && *(stop + 1) == '\n') ++position_;
    ++lineNumber_;
    return std::string_view(start, static_cast<std::size_t>(stop - start));
  }
  // The bytes read ahead and not yet taken, for a caller that reads the commonest records
  // where they stand: it takes each with takeRecord, and calls nextRecord for the rest.
  const char* unreadStart() const { return buffer_.get() + position_; }
  const char* unreadEnd() const { return buffer_.get() + length_; }
  // Takes the record that ends at `lineEnd`, a CR or LF before unreadEnd() - 1, as if
  // nextRecord had returned it.
  void takeRecord(const char* lineEnd) {
    position_ = static_cast<std::size_t>(lineEnd - buffer_.get()) + 1;
    if (*lineEnd == '\r' && lineEnd[1] == '\n') ++position_;
    ++lineNumber_;
    lastSemicolon_ = kUnknown;
  }
  // Takes the `count` records that end before `next` (the start of the record after
  // them), as if nextRecord had returned each.
  void takeRecords(const char* next, std::uint64_t count) {
    position_ = static_cast<std::size_t>(next - buffer_.get());
    lineNumber_ += count;
    lastSemicolon_ = kUnknown;
  }
  // Where the last ";" of the record last returned is: its offset, kNone when it has none,
  // kUnknown when that was not looked for.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-2);
  std::size_t lastSemicolon() const { return lastSemicolon_; }
  // The line the record last returned stands on, from 1.
  std::uint64_t lineNumber() const { return lineNumber_; }
  // Reads from the start again. A file of its own (not a copy) that no longer holds what it
  // held when opened (another size or time of change) fails with SourceChanged, as does one
  // that ends before that size or runs past it while it is read.
  void rewind();

  const std::string& path() const { return path_; }
  FileIdentity identity() const { return identity_; }
  // How much of the file the current reading has taken, and its size (for a pipe, the size
  // of its copy).
  std::uint64_t bytesRead() const { return bufferStart_ + position_; }
  std::uint64_t fileSize() const { return fileSize_; }
  void close();

 private:
  std::optional<std::string_view> nextRecordAtBufferEnd();
  bool refill();
  void copyToTemporaryFile(int source);
  [[noreturn]] void failLongRecord() const;
  void checkUnchanged() const;
  [[noreturn]] void failChanged() const;

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  std::uint64_t modified_ = 0;  // when the file's bytes last changed, as it was opened
  bool copied_ = false;         // the bytes are a copy of a pipe's, made by this reader
  // A record must fit whole in the buffer, with room for the next read after it.
  static constexpr std::size_t kReadSize = 256 * 1024;
  static constexpr std::size_t kBufferSize = kMostRecordBytes + 2 + kReadSize;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferStart_ = 0;  // the file offset of the buffer's first byte
  bool atEndOfFile_ = false;
  std::uint64_t lineNumber_ = 0;
  std::size_t lastSemicolon_ = kUnknown;
};

}  // namespace sylk2tav
