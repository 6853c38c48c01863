#include "catalog/MbfSingle.h"

#include <bit>

#include "base/Failure.h"

namespace sylk2tav {

namespace {

// MBF's exponent byte is IEEE's biased exponent + 2: the two largest IEEE exponents (the
// greatest finite binade, and infinities and NaNs) do not fit.
constexpr std::uint32_t kFirstExponentBeyond = 254;

std::uint32_t ieeeExponent(float value) { return (std::bit_cast<std::uint32_t>(value) >> 23) & 0xFF; }

}  // namespace

bool MbfSingle::holds(float value) { return ieeeExponent(value) < kFirstExponentBeyond; }

MbfSingle MbfSingle::fromFloat(float value) {
  std::uint32_t ieee = std::bit_cast<std::uint32_t>(value);
  std::uint32_t exponent = ieeeExponent(value);
  MbfSingle mbf;
  if (exponent == 0) return mbf;
  if (exponent >= kFirstExponentBeyond) {
    raiseFailure("a number is too large for the catalog's number format");
  }
  std::uint32_t sign = ieee >> 31;
  mbf.bytes_[0] = static_cast<std::uint8_t>(ieee);
  mbf.bytes_[1] = static_cast<std::uint8_t>(ieee >> 8);
  mbf.bytes_[2] = static_cast<std::uint8_t>(((ieee >> 16) & 0x7F) | (sign << 7));
  mbf.bytes_[3] = static_cast<std::uint8_t>(exponent + 2);
  return mbf;
}

}  // namespace sylk2tav
