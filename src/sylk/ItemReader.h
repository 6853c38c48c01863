// Reads a SYLK file as a stream of items: the text up to the next comma or line end (CR or
// CR LF), with quoted items, LF and NUL dropping and the trimming rules of the format. The
// data ends at the end of the file or at its first 1Ah byte. A file whose first 64 KiB hold
// LF bytes but no CR (one typed in an editor, or one whose CRs were stripped) is read with
// LF as its line end instead: there an LF ends an item as a CR does elsewhere, and a CR is
// a byte like any other.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/ByteScan.h"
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

  // The next item. Fails when only spaces, or nothing, remain before the end of the data,
  // and for an item beyond kMostItemBytes. The view mostly points into the read buffer, so
  // an item costs no copy; it stays valid until the next item is read (atEnd keeps it).
  std::string_view nextItem() {
    if (std::optional<std::string_view> item = readItemInBuffer(false)) return *item;
    return readItemByteByByte(false);
  }
  // The next item as plain text: the bytes up to the next comma or line end, trimmed as an
  // unquoted item is, with no quote rule at all. Fails like nextItem.
  std::string_view nextPlainItem() {
    if (std::optional<std::string_view> item = readItemInBuffer(true)) return *item;
    return readItemByteByByte(true);
  }
  // When `item`, a view this reader gave, lies in the buffer being read before the comma
  // just read, and the next item as plain text follows in that buffer with room for ", "
  // between them: that item is read, and `item`, ", " and it are laid side by side in the
  // buffer (over the bytes read between them) and returned as one view; `item`'s own view
  // is then stale. Else nothing is read. The view lasts as the views of nextItem do.
  std::optional<std::string_view> joinNextPlainItem(std::string_view item);
  // True when `text` lies in the read buffers: a view that a refill may overwrite.
  bool holds(std::string_view text) const {
    auto at = reinterpret_cast<std::uintptr_t>(text.data());
    auto first = reinterpret_cast<std::uintptr_t>(buffers_.get());
    return at >= first && at - first < 2 * kBufferSize;
  }
  // Called before every refill, so that views that must outlive it can be copied first.
  void watchRefills(std::function<void()> watcher) { refillWatcher_ = std::move(watcher); }
  // Skips the bytes up to and including the next line end, whatever they hold (commas and
  // quotes included): the ID line, which nothing reads. Fails like nextItem when only spaces,
  // or nothing, remain, and when the line spans more than kMostItemSpan.
  void skipLine();
  // What is left of the data once nothing more is to be converted: its bytes up to the end
  // of the data (a 1Ah not counted), and whether any is more than padding (blanks, CR, LF,
  // NUL), as a disk copy may leave after the last line.
  struct Rest {
    std::uint64_t bytes = 0;
    bool onlyPadding = true;
  };
  // Reads on to the end of the data, taking no items (so no limit of an item applies).
  Rest skipRest();
  Ending lastEnding() const { return lastEnding_; }
  // True when the item last read is known to hold no byte below 20h (false when unknown).
  bool itemHoldsGlyphsOnly() const { return glyphsOnly_; }
  // True when no byte remains before the end of the data.
  bool atEnd() {
    if (position_ < length_ && buffer()[position_] != 0x1A) return false;
    if (next() < 0) return true;
    putBack();
    return false;
  }

  FileIdentity identity() const { return identity_; }
  // How much of the file has been read, and its size (0 for what is not a regular file).
  std::uint64_t bytesRead() const { return consumed(); }
  std::uint64_t fileSize() const { return fileSize_; }
  // True when the file is read with LF line ends (known once the first item has been read).
  bool readsLineFeedLineEnds() const { return lineEnd_ == kLf; }
  void close();

 private:
  static constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A;
  // The next byte, or -1 at the end of the data (the end of the file or its first 1Ah).
  int next() {
    if (position_ == length_ && !refill()) return -1;
    std::uint8_t byte = buffer()[position_++];
    if (byte == 0x1A) {
      stopAtEndOfData();
      return -1;
    }
    return byte;
  }
  void putBack() { --position_; }
  bool refill();
  std::size_t readSome(std::uint8_t* into, std::size_t size);
  void chooseLineEnd(const std::uint8_t* bytes, std::size_t count, bool complete);
  std::uint64_t consumed() const { return bufferStart_ + position_; }
  void checkSpan() const;
  std::string_view readItemByteByByte(bool plain);
  std::optional<std::string_view> readItemInBuffer(bool plain);
  void endLineAfterCr();
  std::uint8_t* buffer() { return buffers_.get() + (current_ ? kBufferSize : 0); }
  // Adds bytes of the buffer to the item being read: while they follow one another, the
  // item is a stretch of the buffer; else they are copied into `spilled_`.
  void gather(const std::uint8_t* bytes, std::size_t count);
  void spill();
  std::string_view gathered() const;
  void readQuoted();
  std::string_view readUnquoted(bool plain);
  void stopAtEndOfData() { ended_ = true; length_ = position_; }

  std::string path_;
  int fd_ = -1;
  FileIdentity identity_;
  std::uint64_t fileSize_ = 0;
  // Two buffers taken in turn, so that the item last read still lies in the other one after
  // a refill (atEnd may refill after an item).
  static constexpr std::size_t kBufferSize = 64 * 1024;
  std::unique_ptr<std::uint8_t[]> buffers_;
  bool current_ = false;  // which buffer is being read
  // The item being gathered: a stretch of the buffer, or the bytes copied when it is not one.
  const std::uint8_t* runStart_ = nullptr;
  std::size_t runLength_ = 0;
  bool inProgress_ = false;
  bool isSpilled_ = false;
  std::string spilled_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferStart_ = 0;  // the file offset of the current buffer's first byte
  std::uint64_t itemStart_ = 0;    // the file offset where the item being read began
  bool ended_ = false;
  bool endOfFileSeen_ = false;  // a read found the end of the file; none is made after it
  // CR, or LF when the start of the file shows that its lines end so; chosen at the first
  // refill, before any item is read.
  std::uint8_t lineEnd_ = kCr;
  // The byte that a line end takes with it: the LF of CR LF, or none (no byte is 256).
  int lineEndPair_ = kLf;
  bool lineEndChosen_ = false;
  bool lineFeedSeen_ = false;
  Ending lastEnding_ = Ending::EndOfData;
  std::function<void()> refillWatcher_;
  bool glyphsOnly_ = false;
};

// Most items begin, after any spaces, with a byte that is kept and end, inside the buffer,
// at a comma or at a CR that no 1Ah follows, with no byte to drop between: such an item is
// the stretch of the buffer before that end, less its trailing spaces. Anything else is read
// byte by byte. Inline, as nearly every item of the file is read here.
inline std::optional<std::string_view> ItemReader::readItemInBuffer(bool plain) {
  constexpr std::uint8_t kNul = 0x00, kEndOfData = 0x1A, kQuote = 0x22, kComma = 0x2C,
                         kSpace = 0x20;
  const std::uint8_t* const base = buffer();
  const std::uint8_t* start = base + position_;
  const std::uint8_t* end = base + length_;
  while (start != end && *start == kSpace) ++start;
  if (start == end || *start <= kSpace || (*start == kQuote && !plain)) return std::nullopt;
  // What ends an unquoted item, or drops out of it, is a comma or a control byte; the scan
  // finds those, and passes over the control bytes that are kept (a tab).
  auto stops = [&](std::uint8_t byte) {
    return byte == kComma || byte == kCr || byte == kLf || byte == kNul || byte == kEndOfData;
  };
  const std::uint8_t* stop = findControlOr(start, end, kComma);
  bool glyphsOnly = true;
  while (stop != end && !stops(*stop)) {
    glyphsOnly = false;
    stop = findControlOr(stop + 1, end, kComma);
  }
  if (stop == end || static_cast<std::size_t>(stop - start) > kMostItemBytes) return std::nullopt;
  std::size_t after = static_cast<std::size_t>(stop - base) + 1;
  if (*stop == kComma) {
    lastEnding_ = Ending::Comma;
  } else if (*stop == lineEnd_ && after < length_ && base[after] != kEndOfData) {
    if (base[after] == lineEndPair_) ++after;
    lastEnding_ = Ending::LineEnd;
  } else {
    return std::nullopt;  // a byte to drop, a CR that is no line end, or the buffer's edge
  }
  itemStart_ = consumed();
  position_ = after;
  glyphsOnly_ = glyphsOnly;
  while (stop > start && stop[-1] == kSpace) --stop;
  return std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
}

}  // namespace sylk2tav
