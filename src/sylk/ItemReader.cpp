#include "sylk/ItemReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "sylk/ItemBytes.h"

namespace sylk2tav {

using namespace item_bytes;

namespace {

// From `candidate`, a byte that the scan for control bytes and `alsoStops` found (or `end`),
// the first byte in [candidate, end) that `stops` names. Every stopping byte is a control
// byte or `alsoStops`, so the scan finds them all.
[[gnu::always_inline]] inline const std::uint8_t* stopFrom(const std::uint8_t* candidate,
                                                           const std::uint8_t* end,
                                                           const std::array<bool, 256>& stops,
                                                           std::uint8_t alsoStops) {
  while (candidate < end && !stops[*candidate])
    candidate = findControlOr(candidate + 1, end, alsoStops);
  return candidate;
}

[[gnu::always_inline]] inline const std::uint8_t* findStop(const std::uint8_t* at,
                                                           const std::uint8_t* end,
                                                           const std::array<bool, 256>& stops,
                                                           std::uint8_t alsoStops) {
  return stopFrom(findControlOr(at, end, alsoStops), end, stops, alsoStops);
}

}  // namespace

ItemReader::ItemReader(const std::string& path, SourceOrigin origin)
    : source_(path, [this] { beforeRefill(); }, origin) {}

// Every long read passes through here, so this is where a signal from outside (in the
// read) and an item without end are noticed, however few bytes of it are kept.
void ItemReader::beforeRefill() {
  checkSpan();
  if (refillWatcher_) refillWatcher_();
  // The bytes gathered so far would lie in a buffer that the next refill overwrites.
  if (inProgress_ && runLength_ > 0) spill();
}

std::string_view ItemReader::nextItem() {
  if (std::optional<std::string_view> item = readItemInBuffer(false)) return *item;
  return nextItemByteByByte(false);
}

std::string_view ItemReader::nextPlainItem() {
  if (std::optional<std::string_view> item = readItemInBuffer(true)) return *item;
  return nextItemByteByByte(true);
}

// The shortcut: most items begin, after any spaces, with a byte that is kept and end, inside
// the buffer, at a comma or at a line end that no 1Ah follows, with no byte to drop between.
// Such an item is the stretch of the buffer before that end, less its trailing spaces, as
// the general rules give it. Anything else is left to them. Nearly every item of a file is
// read here: a Release build's link-time optimisation inlines nextItem and nextPlainItem
// into the record builder, which so calls this function alone for most items.
std::optional<std::string_view> ItemReader::readItemInBuffer(bool plain) {
  const std::uint8_t* start = source_.cursor();
  const std::uint8_t* end = source_.limit();
  while (start != end && *start == kSpace) ++start;
  if (start == end || *start <= kSpace || (*start == kQuote && !plain)) return std::nullopt;
  // The scan passes over the control bytes that are kept (a tab): then the item is known
  // to hold one.
  const std::uint8_t* stop = findControlOr(start, end, kComma);
  bool glyphsOnly = stop == end || kUnquotedStops[*stop];
  stop = stopFrom(stop, end, kUnquotedStops, kComma);
  if (stop == end || static_cast<std::size_t>(stop - start) > kMostValueBytes) return std::nullopt;
  const std::uint8_t* after = stop + 1;
  if (*stop == kComma) {
    lastEnding_ = Ending::Comma;
  } else if (*stop == source_.lineEnd() && after != end && *after != kEndOfData) {
    if (*after == source_.lineEndPair()) ++after;
    lastEnding_ = Ending::LineEnd;
  } else {
    return std::nullopt;  // a byte to drop, a CR that is no line end, or the buffer's edge
  }
  itemStart_ = source_.consumed();
  source_.moveTo(after);
  glyphsOnly_ = glyphsOnly;
  while (stop > start && stop[-1] == kSpace) --stop;
  return std::string_view(reinterpret_cast<const char*>(start),
                          static_cast<std::size_t>(stop - start));
}

ItemReader::Rest ItemReader::skipRest() {
  auto padding = [](std::uint8_t byte) {
    return byte == kSpace || byte == kTab || byte == kCr || byte == kLf || byte == kNul;
  };
  Rest rest;
  for (;;) {
    itemStart_ = source_.consumed();  // no item is being read
    if (!source_.fill()) break;
    const std::uint8_t* start = source_.cursor();
    const std::uint8_t* end = source_.limit();
    const auto* stop = static_cast<const std::uint8_t*>(
        std::memchr(start, kEndOfData, static_cast<std::size_t>(end - start)));
    if (stop == nullptr) stop = end;
    if (rest.onlyPadding) rest.onlyPadding = std::all_of(start, stop, padding);
    rest.bytes += static_cast<std::uint64_t>(stop - start);
    if (stop != end) {
      source_.endDataAt(stop + 1);
      break;
    }
    source_.moveTo(stop);
  }
  return rest;
}

void ItemReader::raiseEndsBeforeItem() const {
  raiseFailure("'" + source_.path() + "' ends before the item that was expected");
}

void ItemReader::skipLine() {
  itemStart_ = source_.consumed();
  int first = source_.next();
  while (first == kSpace) first = source_.next();
  if (first < 0) raiseEndsBeforeItem();
  source_.putBack();
  // An LF is dropped, and a CR right after one ends no line, as in any unquoted item.
  bool afterLineFeed = false;
  while (source_.fill()) {
    const std::uint8_t* start = source_.cursor();
    const std::uint8_t* end = source_.limit();
    const std::uint8_t* stop = findStop(start, end, kLineStops, kCr);
    if (stop > start) afterLineFeed = false;
    if (stop == end) {
      source_.moveTo(stop);
      continue;
    }
    std::uint8_t byte = *stop;
    if (byte == kEndOfData) {
      source_.endDataAt(stop + 1);
      break;
    }
    source_.moveTo(stop + 1);
    if (byte == source_.lineEnd() && !afterLineFeed) {
      if (byte == kCr) endLineAfterCr();
      break;
    }
    afterLineFeed = byte == kLf;
  }
  checkSpan();
}

void ItemReader::checkSpan() const {
  if (source_.consumed() - itemStart_ > kMostLineBytes) {
    raiseFailure("an item of '" + source_.path() + "' spans more than " + mostLineBytesText() +
                 " of the file");
  }
}

void ItemReader::endLineAfterCr() {
  int byte = source_.next();
  if (byte >= 0 && byte != kLf) source_.putBack();
}

void ItemReader::gather(const std::uint8_t* bytes, std::size_t count) {
  std::size_t size = isSpilled_ ? spilled_.size() : runLength_;
  if (size + count > kMostValueBytes) {
    raiseFailure("an item of '" + source_.path() + "' is longer than " +
                 std::to_string(kMostValueBytes) + " bytes");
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

std::string_view ItemReader::nextItemByteByByte(bool plain) {
  glyphsOnly_ = false;
  runLength_ = 0;
  isSpilled_ = false;
  spilled_.clear();
  inProgress_ = true;
  itemStart_ = source_.consumed();
  int first = source_.next();
  while (first == kSpace) first = source_.next();
  if (first < 0) {
    inProgress_ = false;
    raiseEndsBeforeItem();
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
  const std::uint8_t* base = source_.bufferStart();
  if (lastEnding_ != Ending::Comma || source_.cursor() == base) return std::nullopt;
  const std::uint8_t* comma = source_.cursor() - 1;
  auto* first = reinterpret_cast<const std::uint8_t*>(item.data());
  const std::uint8_t* itemEnd = first + item.size();
  // Only a view that ends at or before the comma in the buffer being read lies where the
  // joined cell can be laid; it needs two bytes of room between it and the next item.
  if (first < base || itemEnd > comma) return std::nullopt;
  if (itemEnd == comma && (source_.cursor() == source_.limit() || *source_.cursor() != kSpace)) {
    return std::nullopt;
  }
  std::optional<std::string_view> piece = readItemInBuffer(true);
  if (!piece) return std::nullopt;
  // The bytes between the two have been read and nothing points at them: the item moves up
  // to stand right before ", " and the piece, mostly not at all (one blank after the comma).
  std::uint8_t* pieceStart = source_.writable(reinterpret_cast<const std::uint8_t*>(piece->data()));
  std::uint8_t* joinedStart = pieceStart - 2 - item.size();
  if (joinedStart != first) std::memmove(joinedStart, first, item.size());
  pieceStart[-2] = kComma;
  pieceStart[-1] = kSpace;
  return std::string_view(reinterpret_cast<const char*>(joinedStart),
                          item.size() + 2 + piece->size());
}

void ItemReader::readQuoted() {
  for (;;) {
    if (!source_.fill()) {  // no closing quote: what was gathered
      lastEnding_ = Ending::EndOfData;
      return;
    }
    const std::uint8_t* start = source_.cursor();
    const std::uint8_t* end = source_.limit();
    const std::uint8_t* stop = findStop(start, end, kQuotedStops, kQuote);
    if (stop > start) gather(start, static_cast<std::size_t>(stop - start));
    if (stop == end) {
      source_.moveTo(stop);
      continue;
    }
    if (*stop == kEndOfData) {
      source_.endDataAt(stop + 1);
      lastEnding_ = Ending::EndOfData;
      return;
    }
    source_.moveTo(stop + 1);
    if (*stop == kQuote) break;
  }
  // What follows the closing quote is no part of the item; reading it may refill.
  int byte = source_.next();
  while (byte == kSpace) byte = source_.next();
  if (byte < 0) {
    lastEnding_ = Ending::EndOfData;
  } else if (byte == kComma) {
    lastEnding_ = Ending::Comma;
  } else if (byte == source_.lineEnd()) {
    if (byte == kCr) endLineAfterCr();
    lastEnding_ = Ending::LineEnd;
  } else {
    source_.putBack();
    lastEnding_ = Ending::NextItem;
  }
}

std::string_view ItemReader::readUnquoted(bool plain) {
  source_.putBack();  // gather the first byte with the rest
  bool afterLineFeed = false;
  lastEnding_ = Ending::EndOfData;
  const bool lineFeedEnds = source_.lineEnd() == kLf;
  const std::array<bool, 256>& stops = lineFeedEnds ? kUnquotedStopsAtLineFeeds : kUnquotedStops;
  while (source_.fill()) {
    const std::uint8_t* start = source_.cursor();
    const std::uint8_t* end = source_.limit();
    const std::uint8_t* stop = findStop(start, end, stops, kComma);
    if (stop > start) {
      gather(start, static_cast<std::size_t>(stop - start));
      afterLineFeed = false;
    }
    if (stop == end) {
      source_.moveTo(stop);
      continue;
    }
    std::uint8_t byte = *stop;
    if (byte == kEndOfData) {
      source_.endDataAt(stop + 1);
      break;
    }
    source_.moveTo(stop + 1);
    if (byte == kComma) {
      lastEnding_ = Ending::Comma;
      break;
    }
    if (byte == kLf && lineFeedEnds) {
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
  while (lead < item.size() && (item[lead] == kSpace || item[lead] == kTab || item[lead] == kLf)) {
    ++lead;
  }
  std::size_t trail = item.size();
  while (trail > lead && item[trail - 1] == kSpace) --trail;
  item = item.substr(lead, trail - lead);
  if (!plain && !item.empty() && item[0] == kQuote) {  // a tab before a quote: the quoted text only
    std::size_t close = item.find(static_cast<char>(kQuote), 1);
    item = item.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  }
  return item;
}

}  // namespace sylk2tav
