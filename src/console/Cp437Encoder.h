// Code page 437 written in another charset, as a stream: each byte of 80h to FFh as the
// character it shows, every other byte as that ASCII character, through the system's
// converter. A charset that keeps ASCII and has no shift states goes by a table of 256
// entries; any other (UTF-16, say) through the converter, its state kept between pieces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sylk2tav {

class Cp437Encoder {
 public:
  // `charset`: any name iconv knows; one the system does not know throws Failure.
  explicit Cp437Encoder(const std::string& charset);
  ~Cp437Encoder();
  Cp437Encoder(const Cp437Encoder&) = delete;
  Cp437Encoder& operator=(const Cp437Encoder&) = delete;

  // Appends `text` in the charset to `out`; a character it lacks becomes '?'.
  void append(std::string_view text, std::string& out);
  // Appends what ends the stream (the shift back to the first state), and starts anew.
  void finish(std::string& out);
  // How many characters became '?' so far.
  std::uint64_t lacking() const { return lacking_; }

 private:
  bool encode(char32_t character, std::string& out);
  void buildTable();

  void* toCharset_;  // UTF-32LE to the charset
  bool byTable_ = false;
  std::array<std::string, 256> table_;  // each byte in the charset, when byTable_
  std::array<bool, 256> tableLacks_{};   // the byte's character is one the charset lacks
  std::uint64_t lacking_ = 0;
};

}  // namespace sylk2tav
