#include "sylk/Charset.h"

namespace sylk2tav {

TextDecoder::TextDecoder(const std::string&)
    : fromFile_(nullptr), fromEscapes_(nullptr), toCp437_(nullptr) {}
TextDecoder::~TextDecoder() = default;

int TextDecoder::appendCp437(std::string_view text, std::string& out) {
  out.append(text);
  return 0;
}

int TextDecoder::appendConverted(std::string_view text, std::string& out) {
  out.append(text);
  return 0;
}

void CharsetGuess::feed(std::string_view) {}
std::string CharsetGuess::charset() const { return "CP1252"; }

}  // namespace sylk2tav
