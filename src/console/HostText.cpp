#include "console/HostText.h"

#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/CharsetConversion.h"
#include "base/Failure.h"
#include "base/StandardStreams.h"
#include "console/CodePage437.h"

namespace sylk2tav {
namespace {

constexpr const char* kWide = "UTF-32LE";

void* openConversion(const char* to, const std::string& from) {
  CharsetConversion conversion = openCharsetConversion(to, from.c_str());
  if (conversion == nullptr) raiseFailure("the system cannot convert from the charset '" + from + "'");
  return conversion;
}

char32_t characterAt(const std::uint8_t* wide) {
  return static_cast<char32_t>(wide[0]) | static_cast<char32_t>(wide[1]) << 8 |
         static_cast<char32_t>(wide[2]) << 16 | static_cast<char32_t>(wide[3]) << 24;
}

// Appends the CP437 byte of a character read from the host; returns 1 when CP437 lacks it.
int appendAsCp437(char32_t character, std::string& out) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (auto byte = cp437FromUnicode(character)) {
    out += static_cast<char>(*byte);
  } else {
    out += '?';
    return 1;
  }
  return 0;
}

struct HostCharacter {
  char32_t character;
  std::size_t length;  // 0 where no character begins
};

// The character of UTF-8 that begins at `at`, as the system's converter reads it: the
// shortest form of a Unicode scalar value (no surrogate, nothing beyond 10FFFFh), all of it
// within `text`.
HostCharacter utf8At(std::string_view text, std::size_t at) {
  auto lead = static_cast<std::uint8_t>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t character = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07u, least = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() - at < length) return {0, 0};
  for (std::size_t next = 1; next < length; ++next) {
    auto byte = static_cast<std::uint8_t>(text[at + next]);
    if ((byte & 0xC0) != 0x80) return {0, 0};
    character = character << 6 | (byte & 0x3Fu);
  }
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
    return {0, 0};
  }
  return {character, length};
}

// ASCII reads the bytes below 80h and no others.
HostCharacter asciiAt(std::string_view text, std::size_t at) {
  auto byte = static_cast<std::uint8_t>(text[at]);
  return byte < 0x80 ? HostCharacter{byte, 1} : HostCharacter{0, 0};
}

}  // namespace

HostText::Charset HostText::charsetNamed(const std::string& name) {
  // As the C library names the locales' charsets.
  if (name == "UTF-8") return Charset::Utf8;
  if (name == "ANSI_X3.4-1968") return Charset::Ascii;
  return Charset::System;
}

HostText::HostText() = default;

HostText::HostText(const std::string& charset) { open(charset); }

HostText::~HostText() {
  if (fromHost_ != nullptr) closeCharsetConversion(fromHost_);
}

void HostText::open(const std::string& charset) {
  charset_ = charsetNamed(charset);
  if (charset_ != Charset::System) return;
  fromHost_ = openConversion(kWide, charset);
  toHost_ = std::make_unique<Cp437Encoder>(charset);
}

bool HostText::readsAlikeInEveryLocale(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7E || byte == 0x5C) return false;
  }
  return true;
}

bool HostText::needsCharset(std::string_view text) {
  if (charset_) return true;
  if (readsAlikeInEveryLocale(text)) return false;
  open(hostCharset());
  return true;
}

int HostText::toCp437(std::string_view text, std::string& out) {
  if (!needsCharset(text)) {
    out += text;
    return 0;
  }
  int lacking = 0;
  if (charset_ != Charset::System) {
    for (std::size_t at = 0; at < text.size();) {
      HostCharacter read = charset_ == Charset::Utf8 ? utf8At(text, at) : asciiAt(text, at);
      if (read.length == 0) {  // a byte that begins no character, as the converter's below
        out += '?';
        ++lacking;
        ++at;
        continue;
      }
      lacking += appendAsCp437(read.character, out);
      at += read.length;
    }
    return lacking;
  }
  std::vector<char> in(text.begin(), text.end());
  char* from = in.data();
  std::size_t fromLeft = in.size();
  std::uint8_t wide[64 * 4];
  char* into = reinterpret_cast<char*>(wide);
  std::size_t intoLeft = sizeof wide;
  // Appends what the converter put in `wide`, and makes room again.
  auto appendWide = [&] {
    for (const std::uint8_t* at = wide; at < reinterpret_cast<std::uint8_t*>(into); at += 4) {
      lacking += appendAsCp437(characterAt(at), out);
    }
    into = reinterpret_cast<char*>(wide);
    intoLeft = sizeof wide;
  };
  // The converters that compose (TCVN5712-1's, CP1258's) hold a letter back until they know
  // that no combining mark follows it: it comes out when the state goes back to the first.
  auto appendHeldBack = [&] {
    convertCharset(fromHost_, nullptr, nullptr, &into, &intoLeft);
    appendWide();
  };
  convertCharset(fromHost_, nullptr, nullptr, nullptr, nullptr);
  while (fromLeft > 0) {
    std::size_t done = convertCharset(fromHost_, &from, &fromLeft, &into, &intoLeft);
    int error = errno;
    appendWide();
    if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    // A byte that does not begin a character here (or a sequence cut short at the end).
    appendHeldBack();
    out += '?';
    ++lacking;
    ++from;
    --fromLeft;
  }
  appendHeldBack();
  return lacking;
}

std::string HostText::fromCp437(std::string_view text) {
  if (!needsCharset(text)) return std::string(text);
  if (charset_ == Charset::Utf8) return cp437ToUtf8(text);
  std::string out;
  if (charset_ == Charset::Ascii) {
    // ASCII has none of the characters of 80h to FFh.
    for (char byte : text) out += static_cast<std::uint8_t>(byte) < 0x80 ? byte : '?';
    return out;
  }
  toHost_->append(text, out);
  toHost_->finish(out);
  return out;
}

}  // namespace sylk2tav
