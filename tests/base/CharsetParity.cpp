// Prints what the system's charset converter makes of every byte, and of every byte pair
// where a character may take two, for each charset the program names, and which characters
// it encodes in code page 437. .ci/windows compares the Windows build's lines with the
// native build's (iconv): they must be the same.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/CharsetConversion.h"

namespace {

using namespace sylk2tav;

// The numbers behind these errors differ between systems, so the output carries names that can be
// compared as text.
const char* errorName(int error) {
  if (error == EILSEQ) return "EILSEQ";
  if (error == EINVAL) return "EINVAL";
  if (error == E2BIG) return "E2BIG";
  return "other";
}

// Prints one line with the charset, the input bytes, the outcome, the number of bytes left and the
// output bytes. E9 in CP1252 gives "CP1252 e9: done, 0 left, e9 00 00 00".
void printDecoding(CharsetConversion conversion, const char* charset, const char* bytes,
                   std::size_t length) {
  char* in = const_cast<char*>(bytes);
  std::size_t inLeft = length;
  // Room for eight UTF-32 characters, more than the one or two input bytes can yield.
  char out[32];
  char* at = out;
  std::size_t outLeft = sizeof out;
  // The same conversion serves a whole charset, so it is reset first and a line can't depend on
  // the input before it.
  convertCharset(conversion, nullptr, nullptr, nullptr, nullptr);
  std::size_t done = convertCharset(conversion, &in, &inLeft, &at, &outLeft);
  std::printf("%s", charset);
  for (std::size_t i = 0; i < length; ++i) std::printf(" %02x", static_cast<unsigned char>(bytes[i]));
  std::printf(": %s, %zu left,", done == static_cast<std::size_t>(-1) ? errorName(errno) : "done",
              inLeft);
  // Output is printed after an error too, which shows the characters converted before the stop.
  for (const char* c = out; c < at; ++c) std::printf(" %02x", static_cast<unsigned char>(*c));
  std::printf("\n");
}

}  // namespace

int main() {
  const char* singleByte[] = {"CP1252", "MACINTOSH", "CP850", "CP437", "ISO-8859-1", "ISO-8859-15"};
  const char* pairs[] = {"UTF-8", "ISO_6937", "UTF-16LE", "UTF-16BE"};
  for (const char* charset : singleByte) {
    CharsetConversion conversion = openCharsetConversion("UTF-32LE", charset);
    if (conversion == nullptr) return 1;
    // The counter is an int because an unsigned char would wrap at 255 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
      char bytes[1] = {static_cast<char>(byte)};
      printDecoding(conversion, charset, bytes, 1);
    }
    closeCharsetConversion(conversion);
  }
  for (const char* charset : pairs) {
    CharsetConversion conversion = openCharsetConversion("UTF-32LE", charset);
    if (conversion == nullptr) return 1;
    // Each first byte is tried alone and then before each of 256 second bytes, which makes 257
    // lines per first byte and 65,792 per charset.
    for (int first = 0; first < 256; ++first) {
      char alone[1] = {static_cast<char>(first)};
      printDecoding(conversion, charset, alone, 1);
      for (int second = 0; second < 256; ++second) {
        char bytes[2] = {static_cast<char>(first), static_cast<char>(second)};
        printDecoding(conversion, charset, bytes, 2);
      }
    }
    closeCharsetConversion(conversion);
  }
  CharsetConversion toCp437 = openCharsetConversion("CP437", "UTF-32LE");
  if (toCp437 == nullptr) return 1;
  for (unsigned character = 0x80; character < 0x10000; ++character) {
    // The values D800 to DFFF are UTF-16 surrogates, not characters, so they are left out.
    if (character >= 0xD800 && character < 0xE000) continue;
    unsigned char wide[4] = {static_cast<unsigned char>(character),
                             static_cast<unsigned char>(character >> 8), 0, 0};
    char* in = reinterpret_cast<char*>(wide);
    std::size_t inLeft = sizeof wide;
    char byte = 0;
    char* at = &byte;
    std::size_t outLeft = 1;
    // Characters that can't be encoded print nothing. One that only a single build encodes
    // therefore shows up as an extra line in that build's output.
    if (convertCharset(toCp437, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1)) {
      std::printf("CP437 of %04x: %02x\n", character, static_cast<unsigned char>(byte));
    }
  }
  closeCharsetConversion(toCp437);
  return 0;
}
