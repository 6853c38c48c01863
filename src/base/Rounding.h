// Rounding to whole numbers, written with the operations that compile inline, so that the
// program needs no math library: on glibc, libm is a library more to map and bind at every
// start, for calls (round, llround, nearbyint) that the compiler cannot do inline.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace sylk2tav {

// Halves to even, as nearbyint rounds in the default rounding mode, which the program never
// changes. rint rounds the same way, and only differs in raising the inexact flag, which
// nothing reads.
template <typename Number>
inline Number roundHalfToEven(Number value) {
  static_assert(std::is_floating_point_v<Number>);
  return std::rint(value);
}

// Halves away from zero, as round does: -0.5 is -1, and the sign of a zero stays. The
// distance from the truncated value is exact, so no value near a half rounds the wrong way
// (as adding 0.5 would round 0.49999999999999994 up).
inline double roundHalfAway(double value) {
  double whole = std::trunc(value);
  if (std::fabs(value - whole) >= 0.5) whole += std::copysign(1.0, value);
  return whole;
}

// The same for a float, through a 32-bit integer: a float's trunc does not compile inline
// (and the compiler turns a double's trunc of a float into it). From 2^23 every float is
// whole.
inline float roundHalfAway(float value) {
  if (!(std::fabs(value) < 0x1p23f)) return value;
  auto whole = static_cast<std::int32_t>(value);
  if (std::fabs(value - static_cast<float>(whole)) >= 0.5f) whole += value < 0 ? -1 : 1;
  return std::copysign(static_cast<float>(whole), value);
}

// roundHalfAway as a 64-bit integer, as llround gives it: a value beyond the integer's range,
// an infinity or NaN gives the lowest integer on every system, as x86's llround does.
inline std::int64_t roundedToInt64(double value) {
  double whole = roundHalfAway(value);
  if (!(std::fabs(whole) < 0x1p63)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(whole);
}

}  // namespace sylk2tav
