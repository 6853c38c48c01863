#include "sheet/Charset.h"

#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/CharsetConversion.h"
#include "base/Failure.h"

namespace sylk2tav {
namespace {

constexpr char kEscape = '\x1b';
// Excel writes the characters beyond ASCII as ESC N and the character of ISO 6937 with its
// top bit cleared; an accent (C1h-CFh there) comes before the letter it goes on.
constexpr const char* kEscapeCharset = "ISO_6937";
constexpr const char* kWideCharset = "UTF-32LE";

// ISO 6937 has the dollar and number signs at A4h and A6h, where the C library's table
// (and so the one of the Windows build) holds nothing; Excel and Gnumeric write and read them.
char characterTheTableLacks(unsigned char escaped) {
  return escaped == 0x24 ? '$' : escaped == 0x26 ? '#' : '\0';
}
// C9h and CCh are accents of the standard's first edition (umlaut, underline) that the table
// lacks: Gnumeric shows the letter without them.
constexpr unsigned char kUnknownAccents[2] = {0x49, 0x4c};

void* openConversion(const char* to, const std::string& from) {
  CharsetConversion cd = openCharsetConversion(to, from.c_str());
  if (cd == nullptr) {
    raiseFailure("unknown charset '" + from + "': " + knownCharsetNames());
  }
  return cd;
}

// True when each byte 01h-7Fh alone is one character, and that character is the ASCII one
// but for the backslash and the tilde, where national forms (as Shift_JIS's yen sign and
// overline) stand. A SYLK file's records are ASCII: a charset that reads them otherwise
// (UTF-16, EBCDIC, UTF-7 and ISO-2022's shifts) would read no cell of it.
bool readsRecordsAsAscii(void* toWide) {
  for (int byte = 1; byte < 0x80; ++byte) {
    char alone = static_cast<char>(byte);
    char* in = &alone;
    std::size_t inLeft = 1;
    unsigned char wide[8];
    char* out = reinterpret_cast<char*>(wide);
    std::size_t outLeft = sizeof wide;
    convertCharset(toWide, nullptr, nullptr, nullptr, nullptr);
    std::size_t done = convertCharset(toWide, &in, &inLeft, &out, &outLeft);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != sizeof wide - 4) return false;
    bool same = wide[0] == byte && wide[1] == 0 && wide[2] == 0 && wide[3] == 0;
    if (!same && byte != '\\' && byte != '~') return false;
  }
  convertCharset(toWide, nullptr, nullptr, nullptr, nullptr);
  return true;
}

// The file's charset, refused when it does not read the records' bytes as ASCII.
void* openFileConversion(const std::string& charset) {
  void* cd = openConversion(kWideCharset, charset);
  if (!readsRecordsAsAscii(cd)) {
    closeCharsetConversion(cd);
    raiseFailure("charset '" + charset +
                 "' does not read ASCII bytes as ASCII, as the records of a SYLK file are written");
  }
  return cd;
}

// The charsets that the guess chooses, in any case, as iconv takes names. Each reads bytes
// 01h-7Fh as ASCII, one byte each, on every system this program is built for (the tests hold
// them to the system's converter), so that a file of ASCII needs no converter.
bool isGuessedCharset(const std::string& charset) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::string_view guessed : {"UTF-8", "CP1252"}) {
    if (std::ranges::equal(charset, guessed, {}, upper)) return true;
  }
  return false;
}

// True when some byte is 80h or above or is ESC, eight bytes at a time.
bool needsDecoding(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
  const char* at = text.data();
  const char* end = at + text.size();
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    std::uint64_t escapes = word ^ (kOnes * 0x1b);
    if (((word | ((escapes - kOnes) & ~escapes)) & kTops) != 0) return true;
  }
  for (; at != end; ++at) {
    if (static_cast<unsigned char>(*at) >= 0x80 || *at == kEscape) return true;
  }
  return false;
}

// True when the charset reads bytes 01h-7Fh as the ASCII characters, one byte each.
bool readsAsciiAsAscii(void* toWide) {
  char ascii[127];
  for (int i = 0; i < 127; ++i) ascii[i] = static_cast<char>(i + 1);
  unsigned char wide[128 * 4];
  char* in = ascii;
  std::size_t inLeft = sizeof ascii;
  char* out = reinterpret_cast<char*>(wide);
  std::size_t outLeft = sizeof wide;
  convertCharset(toWide, nullptr, nullptr, nullptr, nullptr);
  std::size_t done = convertCharset(toWide, &in, &inLeft, &out, &outLeft);
  convertCharset(toWide, nullptr, nullptr, nullptr, nullptr);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != sizeof wide - 127 * 4) {
    return false;
  }
  for (int i = 0; i < 127; ++i) {
    const unsigned char* character = wide + 4 * i;
    if (character[0] != i + 1 || character[1] != 0 || character[2] != 0 || character[3] != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

TextDecoder::TextDecoder(const std::string& charset) : charset_(charset) {
  if (isGuessedCharset(charset)) {
    asciiSame_ = true;  // its converter is opened for the first text beyond ASCII
    return;
  }
  fromFile_ = openFileConversion(charset);
  asciiSame_ = readsAsciiAsAscii(fromFile_);
}

TextDecoder::~TextDecoder() {
  for (void* conversion : {fromFile_, fromEscapes_, toCp437_}) {
    if (conversion != nullptr) closeCharsetConversion(conversion);
  }
}

void TextDecoder::startCp437() {
  toCp437_ = openConversion("CP437", kWideCharset);
  cp437Of_.assign(kCachedBelow, kNotAsked);
}

int TextDecoder::appendCp437(std::string_view text, std::string& out) {
  if (asciiSame_ && !needsDecoding(text)) {
    out.append(text);
    return 0;
  }
  // Runs of the file's own bytes and runs of escaped characters, each turned as a whole.
  int lacking = 0;
  std::string& plain = plainRun_;
  std::string& escaped = escapedRun_;
  plain.clear();
  escaped.clear();
  auto flushPlain = [&] {
    if (!plain.empty()) lacking += appendConverted(fromFile_, charset_.c_str(), plain, out);
    plain.clear();
  };
  auto flushEscaped = [&] {
    if (!escaped.empty()) lacking += appendConverted(fromEscapes_, kEscapeCharset, escaped, out);
    escaped.clear();
  };
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != kEscape) {
      flushEscaped();
      plain += text[at++];
      continue;
    }
    unsigned char second = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
    unsigned char third = at + 2 < text.size() ? static_cast<unsigned char>(text[at + 2]) : 0;
    if (second == 'N' && third >= 0x20 && third < 0x80) {
      // ESC N and a character; an accent (A to O) takes the letter after it too.
      flushPlain();
      at += 3;
      if (char filled = characterTheTableLacks(third)) {
        flushEscaped();
        out += filled;
        continue;
      }
      if ((third == kUnknownAccents[0] || third == kUnknownAccents[1]) && at < text.size()) {
        escaped += text[at++];  // the letter, as Gnumeric shows it
        continue;
      }
      escaped += static_cast<char>(third | 0x80);
      if (third >= 'A' && third <= 'O' && at < text.size()) escaped += text[at++];
    } else if (second >= 0x20 && second <= 0x2f && third >= 0x30 && third <= 0x3f) {
      // ESC and two characters that carry the high and the low half of one byte of the file.
      flushEscaped();
      plain += static_cast<char>(((second - 0x20) << 4) | (third - 0x30));
      at += 3;
    } else {
      flushPlain();
      flushEscaped();
      out += '?';  // an escape this reader does not know: ESC itself shows nothing
      ++lacking;
      ++at;
    }
  }
  flushPlain();
  flushEscaped();
  return lacking;
}

int TextDecoder::appendConverted(void*& toWide, const char* from, std::string_view bytes,
                                 std::string& out) {
  if (toWide == nullptr) toWide = openConversion(kWideCharset, from);
  int lacking = 0;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  convertCharset(toWide, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    unsigned char wide[256];  // UTF-32LE, read byte by byte whatever the machine's order
    char* wideEnd = reinterpret_cast<char*>(wide);
    std::size_t wideLeft = sizeof wide;
    std::size_t done = convertCharset(toWide, &in, &inLeft, &wideEnd, &wideLeft);
    int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    for (const unsigned char* at = wide; at + 4 <= reinterpret_cast<unsigned char*>(wideEnd);
         at += 4) {
      char32_t character = static_cast<char32_t>(at[0] | at[1] << 8 | at[2] << 16) |
                           static_cast<char32_t>(at[3]) << 24;
      lacking += appendCharacter(character, out);
    }
    if (error == EILSEQ || error == EINVAL) {
      // A byte that is no character of the charset, or a sequence cut off at the end.
      out += '?';
      ++lacking;
      if (error == EINVAL) break;
      ++in;
      --inLeft;
    } else if (error != 0 && error != E2BIG) {
      break;
    }
  }
  return lacking;
}

int TextDecoder::appendCharacter(char32_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);  // code page 437 is ASCII below 80h
    return 0;
  }
  if (toCp437_ == nullptr) startCp437();
  // Each character is asked of iconv once; the answer is kept for the characters below
  // 2600h, where all of code page 437's lie.
  std::int16_t* known = character < kCachedBelow ? &cp437Of_[character] : nullptr;
  if (known == nullptr || *known == kNotAsked) {
    unsigned char wide[4] = {
        static_cast<unsigned char>(character), static_cast<unsigned char>(character >> 8),
        static_cast<unsigned char>(character >> 16), static_cast<unsigned char>(character >> 24)};
    char* in = reinterpret_cast<char*>(wide);
    std::size_t inLeft = sizeof wide;
    char byte = 0;
    char* outAt = &byte;
    std::size_t outLeft = 1;
    convertCharset(toCp437_, nullptr, nullptr, nullptr, nullptr);
    bool lacking =
        convertCharset(toCp437_, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1) ||
        outLeft != 0;
    std::int16_t answer = lacking ? kLacking : static_cast<unsigned char>(byte);
    if (known == nullptr) {
      out += lacking ? '?' : byte;
      return lacking ? 1 : 0;
    }
    *known = answer;
  }
  if (*known == kLacking) {
    out += '?';
    return 1;
  }
  out += static_cast<char>(*known);
  return 0;
}

void CharsetGuess::feed(std::string_view bytes) {
  const unsigned char* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = at + bytes.size();
  while (at != end && !invalid_) {
    if (pendingBytes_ == 0) {
      // Most of a file is ASCII: eight bytes at a time until one has its top bit set.
      while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
        at += 8;
      }
      if (at == end) break;
    }
    unsigned char byte = *at++;
    if (pendingBytes_ > 0) {
      if (byte < nextLow_ || byte > nextHigh_) {
        invalid_ = true;
        break;
      }
      --pendingBytes_;
      nextLow_ = 0x80;
      nextHigh_ = 0xbf;
      continue;
    }
    if (byte < 0x80) continue;
    sawMultiByte_ = true;
    nextLow_ = 0x80;
    nextHigh_ = 0xbf;
    // The ranges that refuse overlong forms, surrogates and characters beyond 10FFFFh.
    if (byte >= 0xc2 && byte <= 0xdf) {
      pendingBytes_ = 1;
    } else if (byte >= 0xe0 && byte <= 0xef) {
      pendingBytes_ = 2;
      if (byte == 0xe0) nextLow_ = 0xa0;
      if (byte == 0xed) nextHigh_ = 0x9f;
    } else if (byte >= 0xf0 && byte <= 0xf4) {
      pendingBytes_ = 3;
      if (byte == 0xf0) nextLow_ = 0x90;
      if (byte == 0xf4) nextHigh_ = 0x8f;
    } else {
      invalid_ = true;
    }
  }
}

void CharsetGuess::append(const CharsetGuess& later) {
  invalid_ = invalid_ || pendingBytes_ != 0 || later.invalid_;
  sawMultiByte_ = sawMultiByte_ || later.sawMultiByte_;
  pendingBytes_ = later.pendingBytes_;
  nextLow_ = later.nextLow_;
  nextHigh_ = later.nextHigh_;
}

std::string CharsetGuess::charset() const {
  return !invalid_ && pendingBytes_ == 0 && sawMultiByte_ ? "UTF-8" : "CP1252";
}

}  // namespace sylk2tav
