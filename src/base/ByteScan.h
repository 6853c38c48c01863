// Finding the first control byte (below 20h) of a text, or the first of one chosen byte, or
// that byte alone, sixteen bytes at a time: the screen, the stream display and the item
// reader look at every byte, so this is the hot path of the record loop.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sylk2tav {

#ifdef __SSE2__
// The first byte in [at, end) whose bit `matches(from)` sets in the mask of the sixteen bytes
// at `from`, for a stretch of at least sixteen bytes; `end` if none.
template <typename Matches>
[[gnu::always_inline]] inline const std::uint8_t* scanSixteenAtATime(const std::uint8_t* at,
                                                                      const std::uint8_t* end,
                                                                      Matches matches) {
  for (; end - at >= 16; at += 16) {
    if (unsigned found = matches(at)) return at + __builtin_ctz(found);
  }
  // The rest as the last sixteen bytes: those before `at` are known not to match.
  if (at == end) return end;
  unsigned found = matches(end - 16);
  return found != 0 ? end - 16 + __builtin_ctz(found) : end;
}
#endif

// The first byte in [at, end) that is below 20h or equal to `extra`; `end` if none. Always
// inline: it is called for every item and every value, mostly for a few dozen bytes.
[[gnu::always_inline]] inline const std::uint8_t* findControlOr(const std::uint8_t* at,
                                                                 const std::uint8_t* end,
                                                                 std::uint8_t extra) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const __m128i highestControl = _mm_set1_epi8(0x1F);
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(extra));
    return scanSixteenAtATime(at, end, [&](const std::uint8_t* from) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestControl), bytes);
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, wanted))));
    });
  }
#endif
  while (at < end && *at >= 0x20 && *at != extra) ++at;
  return at;
}

// The first byte in [at, end) equal to `wanted`; `end` if none. Inline for the same reason:
// a cell's quote is looked for a few bytes into every value.
[[gnu::always_inline]] inline const std::uint8_t* findByte(const std::uint8_t* at,
                                                            const std::uint8_t* end,
                                                            std::uint8_t wanted) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(wanted));
    return scanSixteenAtATime(at, end, [&](const std::uint8_t* from) {
      __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
    });
  }
#endif
  while (at < end && *at != wanted) ++at;
  return at;
}

}  // namespace sylk2tav
