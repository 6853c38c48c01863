/*
 * Fills the buffer of a held text, which grows by doubling and is otherwise reused.
 */
#include "sheet/HeldCell.h"

#include <cstring>

namespace sylk2tav {

// The old bytes are not carried over, so the caller must write the whole text afterwards. A size
// of 100 gives 32, 64, then 128.
void HeldText::grow(std::size_t size) {
  std::size_t capacity = capacity_ < 32 ? 32 : capacity_;
  while (capacity < size) capacity *= 2;
  bytes_ = std::make_unique<char[]>(capacity);
  capacity_ = capacity;
}

void HeldText::assignUnescaped(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  char* out = bytes_.get();
  for (;;) {
    auto semicolon =
        static_cast<const char*>(std::memchr(at, ';', static_cast<std::size_t>(end - at)));
    if (semicolon == nullptr) break;
    // One ";" of a pair is kept; a lone one stays as it is.
    std::memcpy(out, at, static_cast<std::size_t>(semicolon - at) + 1);
    out += semicolon - at + 1;
    at = semicolon + 1;
    // Skips only the second of a pair, so ";;;" becomes ";;".
    if (at != end && *at == ';') ++at;
  }
  std::memcpy(out, at, static_cast<std::size_t>(end - at));
  out += end - at;
  size_ = static_cast<std::size_t>(out - bytes_.get());
  borrowed_ = nullptr;
}

}  // namespace sylk2tav
