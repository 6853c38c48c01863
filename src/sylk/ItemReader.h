// Reads a SYLK file as a stream of items: the text up to the next comma or line end (CR or
// CR LF), with quoted items, LF and NUL dropping and the trimming rules of the format. The
// data ends at the end of the file or at its first 1Ah byte. A file whose first 64 KiB hold
// LF bytes but no CR (one typed in an editor, or one whose CRs were stripped) is read with
// LF as its line end instead: there an LF ends an item as a CR does elsewhere, and a CR is
// a byte like any other. The file and its buffers are the source buffer's; here are the
// rules of the items.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/FileIdentity.h"
#include "rows/ReadingLimits.h"
#include "sylk/SourceBuffer.h"

namespace sylk2tav {

class ItemReader {
 public:
  // How the last item ended: at a comma, at a line end, at the end of the data, or (after a
  // quoted item) at a byte that begins the next item.
  enum class Ending { Comma, LineEnd, EndOfData, NextItem };

  // Opens the file for reading; an empty path, wildcards, a directory or any refusal fails.
  // From standard input, `path` is what the lines call it; only the tests leave `origin` out.
  explicit ItemReader(const std::string& path, SourceOrigin origin = SourceOrigin::NamedFile);
  ItemReader(const ItemReader&) = delete;
  ItemReader& operator=(const ItemReader&) = delete;

  // The next item. Fails when only spaces, or nothing, remain before the end of the data,
  // and for an item beyond kMostValueBytes. The view mostly points into the read buffer, so
  // an item costs no copy; it stays valid until the next item is read (peekAtEnd keeps it).
  std::string_view nextItem();
  // The next item as plain text: the bytes up to the next comma or line end, trimmed as an
  // unquoted item is, with no quote rule at all. Fails like nextItem.
  std::string_view nextPlainItem();
  // The next item (or plain item) by the general rules alone, without the shortcut that
  // reads most items: the fuzz target holds the shortcut to these rules.
  std::string_view nextItemByteByByte(bool plain);
  // When `item`, a view this reader gave, lies in the buffer being read before the comma
  // just read, and the next item as plain text follows in that buffer with room for ", "
  // between them: that item is read, and `item`, ", " and it are laid side by side in the
  // buffer (over the bytes read between them) and returned as one view; `item`'s own view
  // is then stale. Else nothing is read. The view lasts as the views of nextItem do.
  std::optional<std::string_view> joinNextPlainItem(std::string_view item);
  // True when `text` lies in the read buffers: a view that a refill may overwrite.
  bool holds(std::string_view text) const { return source_.holds(text); }
  // Called before every refill, so that views that must outlive it can be copied first (the
  // rule of their lifetime is in SourceBuffer.h).
  void watchRefills(std::function<void()> watcher) { refillWatcher_ = std::move(watcher); }
  // Skips the bytes up to and including the next line end, whatever they hold (commas and
  // quotes included): the ID line, which nothing reads. Fails like nextItem when only spaces,
  // or nothing, remain, and when the line spans more than kMostLineBytes.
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
  // The shortcut's scan learns it at no cost; the record builder gathers it for a record,
  // and the record stage hands it to the console, which then need not scan the values again
  // before showing them: 6.5 percent of a conversion's instructions (8.1 with eight fields).
  bool itemHoldsGlyphsOnly() const { return glyphsOnly_; }
  // True when no byte remains before the end of the data. To know, it may read the next
  // part of the file; the view of the item last read stays valid.
  bool peekAtEnd() {
    if (source_.cursor() != source_.limit() && *source_.cursor() != item_bytes::kEndOfData)
      return false;
    if (source_.next() < 0) return true;
    source_.putBack();
    return false;
  }

  FileIdentity identity() const { return source_.identity(); }
  // How much of the file has been read, and its size (0 for what is not a regular file).
  std::uint64_t bytesRead() const { return source_.consumed(); }
  std::uint64_t fileSize() const { return source_.fileSize(); }
  // True when the file is read with LF line ends (known once the first item has been read).
  // Only the tests ask: the reading itself asks its buffers.
  bool readsLineFeedLineEnds() const { return source_.lineEnd() == item_bytes::kLf; }
  void close() { source_.close(); }

 private:
  void beforeRefill();
  void checkSpan() const;
  std::optional<std::string_view> readItemInBuffer(bool plain);
  void endLineAfterCr();
  // Adds bytes of the buffer to the item being read: while they follow one another, the
  // item is a stretch of the buffer; else they are copied into `spilled_`.
  void gather(const std::uint8_t* bytes, std::size_t count);
  void spill();
  std::string_view gathered() const;
  void readQuoted();
  std::string_view readUnquoted(bool plain);
  [[noreturn]] void raiseEndsBeforeItem() const;

  SourceBuffer source_;
  // The item being gathered: a stretch of the buffer, or the bytes copied when it is not one.
  const std::uint8_t* runStart_ = nullptr;
  std::size_t runLength_ = 0;
  bool inProgress_ = false;
  bool isSpilled_ = false;
  std::string spilled_;
  std::uint64_t itemStart_ = 0;  // the file offset where the item being read began
  Ending lastEnding_ = Ending::EndOfData;
  std::function<void()> refillWatcher_;
  bool glyphsOnly_ = false;
};

}  // namespace sylk2tav
