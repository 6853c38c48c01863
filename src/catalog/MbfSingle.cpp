#include "catalog/MbfSingle.h"

#include <bit>

#include "base/Failure.h"

namespace sylk2tav {

MbfSingle MbfSingle::fromFloat(float value) {
  std::uint32_t ieee = std::bit_cast<std::uint32_t>(value);
  std::uint32_t exponent = (ieee >> 23) & 0xFF;
  MbfSingle mbf;
  if (exponent == 0) return mbf;
  if (exponent >= 254) {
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
