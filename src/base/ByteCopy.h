// Copies and blank fills of up to a few dozen bytes, inline: the record loop makes several
// of each for every value (into its slot, the screen row, the printed stream, the record),
// and at that size the library's call and size dispatch cost more than the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sylk2tav {

// Copies `count` bytes between buffers that do not overlap.
inline void copyBytes(void* into, const void* from, std::size_t count) {
  auto* to = static_cast<std::uint8_t*>(into);
  const auto* source = static_cast<const std::uint8_t*>(from);
#ifdef __SSE2__
  if (count >= 16 && count <= 80) {
    // Sixteen at a time, the last sixteen overlapping what came before.
    __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - 16));
    for (std::size_t at = 0; at + 16 < count; at += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16), last);
    return;
  }
#endif
  if (count >= 8 && count < 16) {
    std::uint64_t head, tail;
    std::memcpy(&head, source, 8);
    std::memcpy(&tail, source + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
    return;
  }
  if (count >= 4 && count < 8) {
    std::uint32_t head, tail;
    std::memcpy(&head, source, 4);
    std::memcpy(&tail, source + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
    return;
  }
  if (count > 0 && count < 4) {
    std::uint8_t first = source[0], middle = source[count / 2], end = source[count - 1];
    to[0] = first;
    to[count / 2] = middle;
    to[count - 1] = end;
    return;
  }
  if (count > 0) std::memcpy(to, source, count);
}

// Sets `count` bytes to blanks (20h).
inline void fillBlanks(void* into, std::size_t count) {
  auto* to = static_cast<std::uint8_t*>(into);
#ifdef __SSE2__
  if (count >= 16 && count <= 80) {
    // Written out rather than as a loop, which the compiler would turn back into memset.
    const __m128i blanks = _mm_set1_epi8(' ');
    auto store = [&](std::size_t at) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), blanks); };
    store(0);
    if (count > 32) store(16);
    if (count > 48) store(32);
    if (count > 64) store(48);
    store(count - 16);
    return;
  }
#endif
  if (count >= 8 && count < 16) {
    const std::uint64_t blanks = 0x2020202020202020u;
    std::memcpy(to, &blanks, 8);
    std::memcpy(to + count - 8, &blanks, 8);
    return;
  }
  if (count < 8) {
    for (std::size_t at = 0; at < count; ++at) to[at] = ' ';
    return;
  }
  std::memset(to, ' ', count);
}

// Whether `count` bytes at `one` and at `other` are the same. Up to 64 of them are compared
// sixteen at a time inline, as the record loop compares its template's pattern for every
// record; more go to the library.
inline bool sameBytes(const void* one, const void* other, std::size_t count) {
  const auto* a = static_cast<const std::uint8_t*>(one);
  const auto* b = static_cast<const std::uint8_t*>(other);
#ifdef __SSE2__
  if (count >= 16 && count <= 64) {
    auto differs = [&](std::size_t at) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
      __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
      return _mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xFFFF;
    };
    for (std::size_t at = 0; at + 16 < count; at += 16) {
      if (differs(at)) return false;
    }
    return !differs(count - 16);  // the last sixteen, overlapping what came before
  }
#endif
  return count == 0 || std::memcmp(a, b, count) == 0;
}

// Sets `count` bytes, 64 to 80 of them, to blanks: a row of the screen blanked before a
// value, as the record loop blanks one for every value. Five stores whatever the count, the
// last overlapping the fourth.
inline void fillBlankRow(void* into, std::size_t count) {
  auto* to = static_cast<std::uint8_t*>(into);
#ifdef __SSE2__
  const __m128i blanks = _mm_set1_epi8(' ');
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), blanks);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), blanks);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), blanks);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), blanks);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16), blanks);
#else
  std::memset(to, ' ', count);
#endif
}

}  // namespace sylk2tav
