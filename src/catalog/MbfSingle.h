// A 4-byte number in Microsoft Binary Format, single precision, as the catalog stores the
// record count and the record status.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sylk2tav {

class MbfSingle {
 public:
  static constexpr int kLength = 4;  // the bytes of one number

  // Zero and denormals become four zero bytes; a value whose exponent MBF cannot hold fails.
  static MbfSingle fromFloat(float value);
  // True when fromFloat takes the value without failing.
  static bool holds(float value);

  // Bytes 0 to 3 as the catalog stores them.
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::array<std::uint8_t, kLength> bytes_{};
};

}  // namespace sylk2tav
