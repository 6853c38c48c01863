#include "console/Cp437Encoder.h"

#include <cerrno>

#include "base/CharsetConversion.h"
#include "base/Failure.h"
#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

constexpr const char* kWide = "UTF-32LE";

char32_t characterOf(std::uint8_t byte) { return byte < 0x80 ? char32_t{byte} : cp437Glyph(byte); }

void resetState(void* conversion) { convertCharset(conversion, nullptr, nullptr, nullptr, nullptr); }

// Appends what takes the conversion back to its first state.
void appendShiftBack(void* conversion, std::string& out) {
  char bytes[64];
  char* into = bytes;
  std::size_t intoLeft = sizeof bytes;
  convertCharset(conversion, nullptr, nullptr, &into, &intoLeft);
  out.append(bytes, static_cast<std::size_t>(into - bytes));
}

}  // namespace

Cp437Encoder::Cp437Encoder(const std::string& charset)
    : toCharset_(openCharsetConversion(charset.c_str(), kWide)) {
  if (toCharset_ == nullptr) {
    raiseFailure("unknown charset '" + charset + "': 'iconv -l' lists the names it knows");
  }
  buildTable();
}

Cp437Encoder::~Cp437Encoder() { closeCharsetConversion(toCharset_); }

// One character through the converter; false, with nothing appended, when the charset lacks it.
bool Cp437Encoder::encode(char32_t character, std::string& out) {
  char wide[4];
  for (int at = 0; at < 4; ++at) wide[at] = static_cast<char>(character >> (8 * at));
  char* from = wide;
  std::size_t fromLeft = sizeof wide;
  char bytes[64];
  char* into = bytes;
  std::size_t intoLeft = sizeof bytes;
  if (convertCharset(toCharset_, &from, &fromLeft, &into, &intoLeft) == static_cast<std::size_t>(-1)) {
    return false;
  }
  out.append(bytes, static_cast<std::size_t>(into - bytes));
  return true;
}

// The table serves when each byte on its own gives the same as in a stream: ASCII as it is,
// and no character that leaves a state to shift back from.
void Cp437Encoder::buildTable() {
  bool serves = true;
  for (int byte = 0; byte < 256 && serves; ++byte) {
    auto code = static_cast<std::uint8_t>(byte);
    resetState(toCharset_);
    std::string& encoded = table_[code];
    if (!encode(characterOf(code), encoded)) {
      tableLacks_[code] = true;
      resetState(toCharset_);
      serves = encode(U'?', encoded) && encoded == "?";
    } else if (code < 0x80) {
      serves = encoded == std::string(1, static_cast<char>(code));
    }
    std::string shiftBack;
    appendShiftBack(toCharset_, shiftBack);
    serves = serves && shiftBack.empty();
  }
  resetState(toCharset_);
  byTable_ = serves;
}

void Cp437Encoder::append(std::string_view text, std::string& out) {
  if (byTable_) {
    for (char c : text) {
      auto code = static_cast<std::uint8_t>(c);
      if (code < 0x80) {
        out += c;
        continue;
      }
      out += table_[code];
      if (tableLacks_[code]) ++lacking_;
    }
    return;
  }
  for (char c : text) {
    if (encode(characterOf(static_cast<std::uint8_t>(c)), out)) continue;
    ++lacking_;
    encode(U'?', out);
  }
}

void Cp437Encoder::finish(std::string& out) {
  if (!byTable_) appendShiftBack(toCharset_, out);
  resetState(toCharset_);
}

}  // namespace sylk2tav
