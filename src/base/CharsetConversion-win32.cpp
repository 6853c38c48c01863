#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/CharsetConversion.h"

namespace sylk2tav {
namespace {

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
constexpr UINT kIso6937 = 20269;  // the code page number, though not the code page's own converter
// UTF-16 has code page numbers that MultiByteToWideChar does not take: read here.
constexpr UINT kUtf16Little = 1200, kUtf16Big = 1201;
constexpr UINT kGb18030 = 54936;  // characters of one, two or four bytes

// ISO 6937 as glibc's converter reads it: bytes A0h-FFh but the accents (0: no character),
// then each accent (C1h-CFh) with the byte after it that it combines with.
constexpr char16_t kIso6937Singles[96] = {
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0, 0x00A5, 0, 0x00A7,
    0x00A4, 0x2018, 0x201C, 0x00AB, 0x2190, 0x2191, 0x2192, 0x2193,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00D7, 0x00B5, 0x00B6, 0x00B7,
    0x00F7, 0x2019, 0x201D, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0x2014, 0x00B9, 0x00AE, 0x00A9, 0x2122, 0x266A, 0x00AC, 0x00A6,
    0, 0, 0, 0, 0x215B, 0x215C, 0x215D, 0x215E,
    0x2126, 0x00C6, 0x00D0, 0x00AA, 0x0126, 0, 0x0132, 0x013F,
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00DE, 0x0166, 0x014A, 0x0149,
    0x0138, 0x00E6, 0x0111, 0x00F0, 0x0127, 0x0131, 0x0133, 0x0140,
    0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x0167, 0x014B, 0x00AD,};
// One row of the pair table: the accent byte comes first in the text, its base letter second, and
// the two together give one precomposed character.
struct AccentedCharacter {
  std::uint8_t accent, base;
  char16_t character;
};
// Searched from the top for an exact match, so the order of rows carries no meaning. A blank as
// base gives the accent standing alone: C2h 20h is U+00B4. C9h and CCh have no rows, so a pair
// that begins with either is refused.
constexpr AccentedCharacter kIso6937Pairs[] = {
    {0xC1, 0x41, 0x00C0}, {0xC1, 0x45, 0x00C8}, {0xC1, 0x49, 0x00CC}, {0xC1, 0x4F, 0x00D2},
    {0xC1, 0x55, 0x00D9}, {0xC1, 0x61, 0x00E0}, {0xC1, 0x65, 0x00E8}, {0xC1, 0x69, 0x00EC},
    {0xC1, 0x6F, 0x00F2}, {0xC1, 0x75, 0x00F9}, {0xC2, 0x20, 0x00B4}, {0xC2, 0x41, 0x00C1},
    {0xC2, 0x43, 0x0106}, {0xC2, 0x45, 0x00C9}, {0xC2, 0x49, 0x00CD}, {0xC2, 0x4C, 0x0139},
    {0xC2, 0x4E, 0x0143}, {0xC2, 0x4F, 0x00D3}, {0xC2, 0x52, 0x0154}, {0xC2, 0x53, 0x015A},
    {0xC2, 0x55, 0x00DA}, {0xC2, 0x59, 0x00DD}, {0xC2, 0x5A, 0x0179}, {0xC2, 0x61, 0x00E1},
    {0xC2, 0x63, 0x0107}, {0xC2, 0x65, 0x00E9}, {0xC2, 0x69, 0x00ED}, {0xC2, 0x6C, 0x013A},
    {0xC2, 0x6E, 0x0144}, {0xC2, 0x6F, 0x00F3}, {0xC2, 0x72, 0x0155}, {0xC2, 0x73, 0x015B},
    {0xC2, 0x75, 0x00FA}, {0xC2, 0x79, 0x00FD}, {0xC2, 0x7A, 0x017A}, {0xC3, 0x41, 0x00C2},
    {0xC3, 0x43, 0x0108}, {0xC3, 0x45, 0x00CA}, {0xC3, 0x47, 0x011C}, {0xC3, 0x48, 0x0124},
    {0xC3, 0x49, 0x00CE}, {0xC3, 0x4A, 0x0134}, {0xC3, 0x4F, 0x00D4}, {0xC3, 0x53, 0x015C},
    {0xC3, 0x55, 0x00DB}, {0xC3, 0x57, 0x0174}, {0xC3, 0x59, 0x0176}, {0xC3, 0x61, 0x00E2},
    {0xC3, 0x63, 0x0109}, {0xC3, 0x65, 0x00EA}, {0xC3, 0x67, 0x011D}, {0xC3, 0x68, 0x0125},
    {0xC3, 0x69, 0x00EE}, {0xC3, 0x6A, 0x0135}, {0xC3, 0x6F, 0x00F4}, {0xC3, 0x73, 0x015D},
    {0xC3, 0x75, 0x00FB}, {0xC3, 0x77, 0x0175}, {0xC3, 0x79, 0x0177}, {0xC4, 0x41, 0x00C3},
    {0xC4, 0x49, 0x0128}, {0xC4, 0x4E, 0x00D1}, {0xC4, 0x4F, 0x00D5}, {0xC4, 0x55, 0x0168},
    {0xC4, 0x61, 0x00E3}, {0xC4, 0x69, 0x0129}, {0xC4, 0x6E, 0x00F1}, {0xC4, 0x6F, 0x00F5},
    {0xC4, 0x75, 0x0169}, {0xC5, 0x20, 0x00AF}, {0xC5, 0x41, 0x0100}, {0xC5, 0x45, 0x0112},
    {0xC5, 0x49, 0x012A}, {0xC5, 0x4F, 0x014C}, {0xC5, 0x55, 0x016A}, {0xC5, 0x61, 0x0101},
    {0xC5, 0x65, 0x0113}, {0xC5, 0x69, 0x012B}, {0xC5, 0x6F, 0x014D}, {0xC5, 0x75, 0x016B},
    {0xC6, 0x20, 0x02D8}, {0xC6, 0x41, 0x0102}, {0xC6, 0x47, 0x011E}, {0xC6, 0x55, 0x016C},
    {0xC6, 0x61, 0x0103}, {0xC6, 0x67, 0x011F}, {0xC6, 0x75, 0x016D}, {0xC7, 0x20, 0x02D9},
    {0xC7, 0x43, 0x010A}, {0xC7, 0x45, 0x0116}, {0xC7, 0x47, 0x0120}, {0xC7, 0x49, 0x0130},
    {0xC7, 0x5A, 0x017B}, {0xC7, 0x63, 0x010B}, {0xC7, 0x65, 0x0117}, {0xC7, 0x67, 0x0121},
    {0xC7, 0x7A, 0x017C}, {0xC8, 0x20, 0x00A8}, {0xC8, 0x41, 0x00C4}, {0xC8, 0x45, 0x00CB},
    {0xC8, 0x49, 0x00CF}, {0xC8, 0x4F, 0x00D6}, {0xC8, 0x55, 0x00DC}, {0xC8, 0x59, 0x0178},
    {0xC8, 0x61, 0x00E4}, {0xC8, 0x65, 0x00EB}, {0xC8, 0x69, 0x00EF}, {0xC8, 0x6F, 0x00F6},
    {0xC8, 0x75, 0x00FC}, {0xC8, 0x79, 0x00FF}, {0xCA, 0x20, 0x02DA}, {0xCA, 0x41, 0x00C5},
    {0xCA, 0x55, 0x016E}, {0xCA, 0x61, 0x00E5}, {0xCA, 0x75, 0x016F}, {0xCB, 0x20, 0x00B8},
    {0xCB, 0x43, 0x00C7}, {0xCB, 0x47, 0x0122}, {0xCB, 0x4B, 0x0136}, {0xCB, 0x4C, 0x013B},
    {0xCB, 0x4E, 0x0145}, {0xCB, 0x52, 0x0156}, {0xCB, 0x53, 0x015E}, {0xCB, 0x54, 0x0162},
    {0xCB, 0x63, 0x00E7}, {0xCB, 0x67, 0x0123}, {0xCB, 0x6B, 0x0137}, {0xCB, 0x6C, 0x013C},
    {0xCB, 0x6E, 0x0146}, {0xCB, 0x72, 0x0157}, {0xCB, 0x73, 0x015F}, {0xCB, 0x74, 0x0163},
    {0xCD, 0x20, 0x02DD}, {0xCD, 0x4F, 0x0150}, {0xCD, 0x55, 0x0170}, {0xCD, 0x6F, 0x0151},
    {0xCD, 0x75, 0x0171}, {0xCE, 0x20, 0x02DB}, {0xCE, 0x41, 0x0104}, {0xCE, 0x45, 0x0118},
    {0xCE, 0x49, 0x012E}, {0xCE, 0x55, 0x0172}, {0xCE, 0x61, 0x0105}, {0xCE, 0x65, 0x0119},
    {0xCE, 0x69, 0x012F}, {0xCE, 0x75, 0x0173}, {0xCF, 0x20, 0x02C7}, {0xCF, 0x43, 0x010C},
    {0xCF, 0x44, 0x010E}, {0xCF, 0x45, 0x011A}, {0xCF, 0x4C, 0x013D}, {0xCF, 0x4E, 0x0147},
    {0xCF, 0x52, 0x0158}, {0xCF, 0x53, 0x0160}, {0xCF, 0x54, 0x0164}, {0xCF, 0x5A, 0x017D},
    {0xCF, 0x63, 0x010D}, {0xCF, 0x64, 0x010F}, {0xCF, 0x65, 0x011B}, {0xCF, 0x6C, 0x013E},
    {0xCF, 0x6E, 0x0148}, {0xCF, 0x72, 0x0159}, {0xCF, 0x73, 0x0161}, {0xCF, 0x74, 0x0165},
    {0xCF, 0x7A, 0x017E},};

// Set at opening and only read afterwards: no shift state is carried from one call to the next, so
// a character cut off at the end of a buffer has to be passed again whole.
struct Conversion {
  UINT codePage = 0;
  bool toWide = true;  // from the code page to UTF-32LE; else from UTF-32LE to it
};

// Lets names match in either case, as "cp1252" does. The cast to unsigned char is needed because
// toupper is undefined for negative values, which a plain char above 7Fh can be.
std::string upper(const char* name) {
  std::string text(name);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool isWide(const std::string& name) { return name == "UTF-32LE"; }

// The code page under one of the names iconv gives it; 0 for none.
UINT codePageNamed(const std::string& name) {
  auto numberAfter = [&](const char* prefix) -> UINT {
    std::size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0 || name.size() == length) return 0;
    UINT number = 0;
    for (std::size_t at = length; at < name.size(); ++at) {
      if (!std::isdigit(static_cast<unsigned char>(name[at]))) return 0;
      number = number * 10 + static_cast<UINT>(name[at] - '0');
    }
    return number;
  };
  if (name == "UTF-8" || name == "UTF8") return CP_UTF8;
  if (name == "ASCII" || name == "US-ASCII" || name == "ANSI_X3.4-1968") return 20127;
  if (name == "MACINTOSH" || name == "MAC" || name == "MACROMAN" || name == "CSMACINTOSH") return 10000;
  if (name == "ISO_6937" || name == "ISO6937" || name == "ISO-6937") return kIso6937;
  if (name == "UTF-16LE") return kUtf16Little;
  if (name == "UTF-16BE") return kUtf16Big;
  if (name == "LATIN1" || name == "L1") return 28591;
  if (name == "LATIN9") return 28605;
  // The charsets of the East and of Cyrillic under the names iconv gives them, read as
  // Windows reads its code pages of them.
  if (name == "KOI8-R" || name == "CSKOI8R") return 20866;
  if (name == "KOI8-U") return 21866;
  if (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "MS_KANJI" ||
      name == "CSSHIFTJIS") {
    return 932;
  }
  if (name == "GBK" || name == "GB2312" || name == "EUC-CN" || name == "EUCCN") return 936;
  if (name == "GB18030") return kGb18030;
  if (name == "BIG5" || name == "BIG-5" || name == "BIG-FIVE" || name == "CN-BIG5" ||
      name == "CSBIG5") {
    return 950;
  }
  if (name == "EUC-KR" || name == "EUCKR" || name == "CSEUCKR" || name == "UHC") return 949;
  for (const char* prefix : {"ISO-8859-", "ISO8859-", "ISO_8859-", "ISO8859_"}) {
    if (UINT part = numberAfter(prefix); part >= 1 && part <= 16) return 28590 + part;
  }
  for (const char* prefix : {"CP", "WINDOWS-", "IBM", "MS"}) {
    if (UINT number = numberAfter(prefix)) return number;
  }
  return 0;
}

// Lets a caller leave in one statement with errno set. EILSEQ means a sequence that is no
// character, EINVAL one cut off by the end of the input, and E2BIG too little room in the output.
std::size_t fail(int error) {
  errno = error;
  return kFailed;
}

// How many bytes the character at `bytes` takes in `codePage`; 0 when its first byte begins
// none. A UTF-8 sequence is measured by its first byte, as glibc does before it checks it.
std::size_t characterLength(UINT codePage, std::uint8_t first) {
  if (codePage == CP_UTF8) {
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF7) return 4;  // F5h-F7h (and the longer forms) are
    if (first >= 0xF8 && first <= 0xFB) return 5;  // refused once whole, cut off at the end
    if (first >= 0xFC && first <= 0xFD) return 6;
    return 0;
  }
  // Every accent byte claims the byte after it, even where the pair table has no such combination;
  // the decoding then refuses the pair.
  if (codePage == kIso6937) return first >= 0xC1 && first <= 0xCF ? 2 : 1;
  return ::IsDBCSLeadByteEx(codePage, first) ? 2 : 1;
}

// Where Windows' code pages and glibc's read a byte differently, as glibc does: the Windows
// code pages hold no C1 control (Windows reads their five unused bytes as those), and the Mac
// one has the Greek letters where Windows has the ohm and increment signs.
long asGlibcReads(UINT codePage, wchar_t character) {
  // Tests the character, not the byte: in CP1252 byte 80h gives the euro sign, U+20AC, and passes,
  // while 81h comes from Windows as U+0081 and is refused.
  if (codePage >= 1250 && codePage <= 1258 && character >= 0x80 && character < 0xA0) return -1;
  if (codePage == 10000 && character == 0x2126) return 0x03A9;
  if (codePage == 10000 && character == 0x2206) return 0x0394;
  return static_cast<long>(character);
}

// The character of one whole sequence, or -1 when it is none.
long decodeOne(UINT codePage, const char* bytes, std::size_t length) {
  auto first = static_cast<std::uint8_t>(bytes[0]);
  if (codePage == kIso6937) {
    if (length == 1) {
      // Bytes below A0h stand for themselves. Above that the table is indexed from A0h: A8h is
      // entry 8, U+00A4, while A4h is entry 4, which holds 0 and so is refused.
      if (first < 0xA0) return first;
      char16_t character = kIso6937Singles[first - 0xA0];
      return character != 0 ? static_cast<long>(character) : -1;
    }
    auto base = static_cast<std::uint8_t>(bytes[1]);
    for (const AccentedCharacter& pair : kIso6937Pairs) {
      if (pair.accent == first && pair.base == base) return pair.character;
    }
    return -1;
  }
  if (codePage == 10000 && first == 0xF0) return 0xE01E;  // the Apple logo, a private character
  wchar_t wide[2];
  // With MB_ERR_INVALID_CHARS a malformed sequence gives a count of 0 and ends in the -1 below;
  // without the flag Windows could drop or replace it unnoticed. Two units are enough for any
  // single code point.
  int count = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length),
                                    wide, 2);
  if (count == 1) return asGlibcReads(codePage, wide[0]);
  // Two units count as one character only when the first is a high surrogate. A sequence that
  // Windows maps to two separate characters has no single value to return and is refused.
  if (count == 2 && wide[0] >= 0xD800 && wide[0] < 0xDC00) {
    return 0x10000 + ((static_cast<long>(wide[0]) - 0xD800) << 10) + (static_cast<long>(wide[1]) - 0xDC00);
  }
  return -1;
}

// The UTF-16 unit at `bytes`, in the byte order of `codePage`.
std::uint32_t utf16Unit(UINT codePage, const char* bytes) {
  auto low = static_cast<std::uint8_t>(bytes[codePage == kUtf16Little ? 0 : 1]);
  auto high = static_cast<std::uint8_t>(bytes[codePage == kUtf16Little ? 1 : 0]);
  return static_cast<std::uint32_t>(high) << 8 | low;
}

// The length of the UTF-16 character at *in and the character (0 bytes: not one; more bytes
// than are left: cut off).
std::size_t utf16Character(UINT codePage, const char* in, std::size_t left, std::uint32_t& character) {
  // Asks for 2 bytes when only one is left, which the caller sees as more than it has and reports
  // as EINVAL. `character` is set only when a whole character was read.
  if (left < 2) return 2;
  std::uint32_t unit = utf16Unit(codePage, in);
  // A low surrogate cannot come first. A high one needs two more bytes, and a second unit outside
  // DC00h-DFFFh makes the pair invalid.
  if (unit >= 0xDC00 && unit < 0xE000) return 0;
  if (unit < 0xD800 || unit >= 0xDC00) {
    character = unit;
    return 2;
  }
  if (left < 4) return 4;
  std::uint32_t second = utf16Unit(codePage, in + 2);
  if (second < 0xDC00 || second >= 0xE000) return 0;
  // Each surrogate carries ten bits: D83Dh DE00h gives 10000h + (3Dh << 10) + 200h = 1F600h.
  character = 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00);
  return 4;
}

std::size_t toWide(UINT codePage, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
  while (*inLeft > 0) {
    auto first = static_cast<std::uint8_t>(**in);
    if (codePage == kUtf16Little || codePage == kUtf16Big) {
      std::uint32_t character = 0;
      std::size_t length = utf16Character(codePage, *in, *inLeft, character);
      if (length == 0) return fail(EILSEQ);
      if (length > *inLeft) return fail(EINVAL);
      if (*outLeft < 4) return fail(E2BIG);
      std::memcpy(*out, &character, 4);
      *out += 4;
      *outLeft -= 4;
      *in += length;
      *inLeft -= length;
      continue;
    }
    std::size_t length = characterLength(codePage, first);
    if (codePage == kGb18030 && first >= 0x81 && first <= 0xFE) {
      // A second byte of 30h-39h makes a four-byte character.
      length = *inLeft >= 2 && static_cast<std::uint8_t>((*in)[1]) >= 0x30 &&
                       static_cast<std::uint8_t>((*in)[1]) <= 0x39
                   ? 4
                   : 2;
    }
    if (length == 0) return fail(EILSEQ);
    if (length > *inLeft) {
      // Cut off at the end, unless a byte already there cannot continue it.
      bool continuations = codePage != CP_UTF8 ||
                           std::all_of(*in + 1, *in + *inLeft, [](char c) {
                             return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
                           });
      return fail(continuations ? EINVAL : EILSEQ);
    }
    long character = decodeOne(codePage, *in, length);
    if (character < 0) return fail(EILSEQ);
    if (*outLeft < 4) return fail(E2BIG);
    auto value = static_cast<std::uint32_t>(character);
    std::memcpy(*out, &value, 4);  // little-endian, as Windows is
    *out += 4;
    *outLeft -= 4;
    *in += length;
    *inLeft -= length;
  }
  return 0;
}

std::size_t fromWide(UINT codePage, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
  while (*inLeft > 0) {
    // One to three bytes left over are the start of a UTF-32 unit, so they are reported as cut off
    // and stay unconsumed.
    if (*inLeft < 4) return fail(EINVAL);
    std::uint32_t character;
    std::memcpy(&character, *in, 4);
    // Surrogates and values past 10FFFFh are no characters. They are stopped here because the
    // UTF-8 call below runs without error flags and would put a replacement character in place of
    // a lone surrogate.
    if (character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) return fail(EILSEQ);
    wchar_t wide[2];
    int units = 1;
    if (character >= 0x10000) {
      // The reverse of joining a pair: 1F600h less 10000h is F600h, whose upper bits 3Dh give
      // D83Dh and lower ten bits 200h give DE00h.
      wide[0] = static_cast<wchar_t>(0xD800 + ((character - 0x10000) >> 10));
      wide[1] = static_cast<wchar_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
      units = 2;
    } else {
      wide[0] = static_cast<wchar_t>(character);
    }
    // Converted into a local array first, so that the byte count is known and can be compared with
    // the room left before the caller's buffer is touched.
    char bytes[8];
    BOOL usedDefault = FALSE;
    bool exact = codePage != CP_UTF8;  // only the single- and double-byte pages guess
    // WC_NO_BEST_FIT_CHARS keeps Windows from choosing a lookalike, and `usedDefault` tells when
    // it put in its default character; both become EILSEQ instead of changed text. For UTF-8
    // Windows requires the flag pointer to be null.
    int count = ::WideCharToMultiByte(codePage, exact ? WC_NO_BEST_FIT_CHARS : 0, wide, units, bytes,
                                      sizeof bytes, nullptr, exact ? &usedDefault : nullptr);
    if (count <= 0 || usedDefault) return fail(EILSEQ);
    if (*outLeft < static_cast<std::size_t>(count)) return fail(E2BIG);
    std::memcpy(*out, bytes, static_cast<std::size_t>(count));
    *out += count;
    *outLeft -= static_cast<std::size_t>(count);
    *in += 4;
    *inLeft -= 4;
  }
  return 0;
}

}  // namespace

CharsetConversion openCharsetConversion(const char* to, const char* from) {
  std::string target = upper(to), source = upper(from);
  bool toWideSide = isWide(target);
  // Exactly one side must be UTF-32LE. Two code pages, or UTF-32LE on both sides, give null, and
  // so does plain "UTF-32", which names no code page either.
  if (toWideSide == isWide(source)) return nullptr;
  UINT codePage = codePageNamed(toWideSide ? source : target);
  if (codePage == 0) return nullptr;
  bool ownReading = codePage == kIso6937 || codePage == kUtf16Little || codePage == kUtf16Big;
  // The pages decoded by this file's own code skip the Windows check but are taken only towards
  // UTF-32LE; opening one as the target gives null. Other pages work both ways if Windows has them
  // installed.
  if (ownReading ? !toWideSide : !::IsValidCodePage(codePage)) return nullptr;
  // The caller owns this object and has to hand it to closeCharsetConversion.
  return new Conversion{codePage, toWideSide};
}

std::size_t convertCharset(CharsetConversion conversion, char** in, std::size_t* inLeft, char** out,
                           std::size_t* outLeft) {
  // iconv callers pass a null input to reset the shift state; that succeeds at once, before
  // `conversion` is looked at.
  if (in == nullptr || *in == nullptr) return 0;  // no state to go back from
  const auto& which = *static_cast<const Conversion*>(conversion);
  return which.toWide ? toWide(which.codePage, in, inLeft, out, outLeft)
                      : fromWide(which.codePage, in, inLeft, out, outLeft);
}

// The cast back to the real type is needed for delete to free the object correctly; a null handle
// does nothing.
void closeCharsetConversion(CharsetConversion conversion) { delete static_cast<Conversion*>(conversion); }

const char* knownCharsetNames() {
  return "the Windows build knows UTF-8, MACINTOSH, ISO_6937, ISO-8859-1 to "
         "ISO-8859-16, KOI8-R, KOI8-U, SHIFT_JIS, GBK, GB18030, BIG5, EUC-KR and the "
         "Windows code pages as CPnnn (CP1252, CP850...)";
}

}  // namespace sylk2tav
