// The characters of a SYLK file's text: decoding from the file's charset (through iconv) into
// code page 437, which the catalog's readers show, and the guess of the charset when the user
// names none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sylk2tav {

// Turns text of a SYLK file into code page 437, through iconv. Each converter is opened when
// a text first needs it: a file of ASCII alone, in a charset known to read it as ASCII,
// opens none.
class TextDecoder {
 public:
  // `charset`: any name iconv knows ("CP1252", "MACINTOSH", "UTF-8", "CP850"...); an unknown
  // one, or one that does not read ASCII bytes as ASCII, throws Failure with a detail naming
  // it. The charsets that the guess chooses are known to read ASCII as ASCII, and are taken
  // without asking iconv until a text needs it.
  explicit TextDecoder(const std::string& charset);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;

  // Appends `text` (bytes of the file, with the ESC N escapes that Excel writes decoded) to
  // `out` in CP437; each character CP437 lacks becomes '?'. Returns how many became '?'.
  int appendCp437(std::string_view text, std::string& out);

 private:
  // Turns `bytes` through `toWide` (opened from `from` if it is not yet) and each character
  // into CP437; returns the '?' count.
  int appendConverted(void*& toWide, const char* from, std::string_view bytes,
                      std::string& out);
  int appendCharacter(char32_t character, std::string& out);
  void startCp437();  // the converter to CP437 and the table of its answers

  static constexpr char32_t kCachedBelow = 0x2600;
  static constexpr std::int16_t kNotAsked = -1, kLacking = -2;
  // The CP437 byte of each character below 2600h; empty before the first beyond ASCII.
  std::vector<std::int16_t> cp437Of_;

  std::string charset_;                // the file's, for its converter opened at need
  void* fromFile_ = nullptr;           // iconv_t: the file's charset to UTF-32
  void* fromEscapes_ = nullptr;        // iconv_t: the ESC N escapes' charset to UTF-32
  void* toCp437_ = nullptr;            // iconv_t: UTF-32 to code page 437
  bool asciiSame_ = false;             // the file's charset reads bytes 01h-7Fh as ASCII does
  std::string plainRun_, escapedRun_;  // kept, so that decoding allocates only at first
};

// Watches a file's bytes as they are read, to choose its charset when none is given:
// "UTF-8" when all of it is valid UTF-8 and holds a multi-byte sequence, else "CP1252".
class CharsetGuess {
 public:
  void feed(std::string_view bytes);  // chunks in file order; a sequence may span two chunks
  // Takes in what `later` saw of the bytes right after those fed here, fed from a line's
  // start as these end one (a line end ends every sequence, valid or not): the guess is
  // then the one of all the bytes fed in turn, so parts of a file may be watched at once.
  void append(const CharsetGuess& later);
  std::string charset() const;

 private:
  int pendingBytes_ = 0;  // continuation bytes the current sequence still needs
  // The range the next continuation byte must lie in (narrower after E0h, EDh, F0h, F4h).
  unsigned char nextLow_ = 0x80, nextHigh_ = 0xbf;
  bool invalid_ = false;
  bool sawMultiByte_ = false;
};

}  // namespace sylk2tav
