// The byte scans, sixteen bytes at a time where the processor has SSE2, and every use of it
// and of bit scans for text: the first control byte (below 20h) of a text, or the first of
// one chosen byte, or that byte alone, for the screen, the stream display and the item
// reader, which look at every byte (the hot path of the record loop); the line ends and the
// plain bytes that the general reading looks for in every record. Each is tested against a
// plain loop for every byte value at every offset.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace sylk2tav {

#ifdef __SSE2__
// The first byte in [at, end) whose bit `matches(from)` sets in the mask of the sixteen bytes
// at `from`, for a stretch of at least sixteen bytes; `end` if none.
template <typename Byte, typename Matches>
[[gnu::always_inline]] inline const Byte* scanSixteenAtATime(const Byte* at, const Byte* end,
                                                              Matches matches) {
  for (; end - at >= 16; at += 16) {
    if (unsigned found = matches(at)) return at + std::countr_zero(found);
  }
  // The rest as the last sixteen bytes: those before `at` are known not to match.
  if (at == end) return end;
  unsigned found = matches(end - 16);
  return found != 0 ? end - 16 + std::countr_zero(found) : end;
}

// The sixteen bytes at `from`, which need no alignment.
template <typename Byte>
[[gnu::always_inline]] inline __m128i loadSixteen(const Byte* from) {
  static_assert(sizeof(Byte) == 1);
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// The CR and LF of line ends, sixteen of each, and a mask of them among sixteen bytes.
struct LineEnds {
  __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  [[gnu::always_inline]] unsigned among(__m128i bytes) const {
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
  }
};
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

// The scans of the general reading, over the bytes of its buffer as char or as uint8_t.

// The first CR or LF in [at, end); `end` if none.
template <typename Byte>
[[gnu::always_inline]] inline const Byte* findLineEnd(const Byte* at, const Byte* end) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const LineEnds lineEnds;
    return scanSixteenAtATime(at, end, [&](const Byte* from) { return lineEnds.among(loadSixteen(from)); });
  }
#endif
  while (at < end && *at != '\r' && *at != '\n') ++at;
  return at;
}

// The first CR or LF in [at, end), `end` if none; `last` is set to the last byte equal to
// `wanted` before it, or left as it was when there is none.
template <typename Byte>
[[gnu::always_inline]] inline const Byte* findLineEndNotingLast(const Byte* at, const Byte* end,
                                                                Byte wanted, const Byte*& last) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const LineEnds lineEnds;
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(wanted));
    auto block = [&](const Byte* from, const Byte*& found) {
      __m128i bytes = loadSixteen(from);
      unsigned ends = lineEnds.among(bytes);
      auto matches = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, pattern)));
      if (ends != 0) matches &= (1u << std::countr_zero(ends)) - 1;
      if (matches != 0) last = from + std::bit_width(matches) - 1;
      found = ends != 0 ? from + std::countr_zero(ends) : nullptr;
      return ends != 0;
    };
    const Byte* found = nullptr;
    for (; end - at >= 16; at += 16) {
      if (block(at, found)) return found;
    }
    // The rest as the last sixteen: those before `at` hold no line end, and a `wanted` among
    // them seen again changes nothing.
    if (at == end) return end;
    return block(end - 16, found) ? found : end;
  }
#endif
  for (; at < end && *at != '\r' && *at != '\n'; ++at) {
    if (*at == wanted) last = at;
  }
  return at;
}

// The first byte in [at, end) that is below 20h (a line end among them), of 80h or above, or
// equal to `extra`, a byte from 20h to 7Fh; `end` if none. At least sixteen bytes must be
// there: the cell records that the general reading takes this way are known to have them,
// and the length is not asked again for every value.
template <typename Byte>
[[gnu::always_inline]] inline const Byte* findNonPlainOr(const Byte* at, const Byte* end, Byte extra) {
#ifdef __SSE2__
  // As signed bytes, those below 20h and those of 80h and above are all less than 20h.
  const __m128i space = _mm_set1_epi8(0x20), wanted = _mm_set1_epi8(static_cast<char>(extra));
  return scanSixteenAtATime(at, end, [&](const Byte* from) {
    __m128i bytes = loadSixteen(from);
    __m128i stops = _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, wanted));
    return static_cast<unsigned>(_mm_movemask_epi8(stops));
  });
#else
  while (at < end && static_cast<std::uint8_t>(*at) >= 0x20 && static_cast<std::uint8_t>(*at) < 0x80 &&
         *at != extra) {
    ++at;
  }
  return at;
#endif
}

// True when every byte in [at, end) lies from 20h to 7Fh.
template <typename Byte>
[[gnu::always_inline]] inline bool allPlainAscii(const Byte* at, const Byte* end) {
#ifdef __SSE2__
  if (end - at >= 16) {
    const __m128i highestControl = _mm_set1_epi8(0x1F);
    // A control byte is its own minimum with 1Fh; a byte of 80h or above sets its top bit.
    auto stray = [&](const Byte* from) {
      __m128i bytes = loadSixteen(from);
      __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestControl), bytes);
      return _mm_movemask_epi8(_mm_or_si128(control, bytes)) != 0;
    };
    for (; end - at > 16; at += 16) {
      if (stray(at)) return false;
    }
    return !stray(end - 16);  // the last sixteen, over some already looked at
  }
#endif
  for (; at < end; ++at) {
    if (static_cast<std::uint8_t>(*at) < 0x20 || static_cast<std::uint8_t>(*at) >= 0x80) return false;
  }
  return true;
}

// A mask of the decimal digits among the sixteen bytes at `at` (bit k for the byte at + k),
// all of which must be readable, for a number whose digits are known at once.
template <typename Byte>
[[gnu::always_inline]] inline unsigned digitsOfSixteen(const Byte* at) {
#ifdef __SSE2__
  // A digit's distance from '0' is its own minimum with 9.
  const __m128i offsets = _mm_sub_epi8(loadSixteen(at), _mm_set1_epi8('0'));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets)));
#else
  unsigned digits = 0;
  for (unsigned k = 0; k < 16; ++k) {
    if (static_cast<unsigned>(static_cast<std::uint8_t>(at[k]) - '0') < 10) digits |= 1u << k;
  }
  return digits;
#endif
}

}  // namespace sylk2tav
