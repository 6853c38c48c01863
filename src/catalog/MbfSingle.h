// A 4-byte number in Microsoft Binary Format, single precision, as the catalog stores the
// record count and the record status.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sylk2tav {

class MbfSingle {
 public:
  // Zero and denormals become four zero bytes; a value whose exponent MBF cannot hold fails.
  static MbfSingle fromFloat(float value);
  // True when fromFloat takes the value without failing.
  static bool holds(float value);

  const std::array<std::uint8_t, 4>& bytes() const { return bytes_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::array<std::uint8_t, 4> bytes_{};
};

}  // namespace sylk2tav
