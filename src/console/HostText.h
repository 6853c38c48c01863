// The host's text (the command line's words, in the locale's charset) as code page 437, each
// character turned as a typed one is, and code page 437 turned back for the host to show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/Cp437Encoder.h"

namespace sylk2tav {

class HostText {
 public:
  // The host's charset, asked for (and the locale set) only at the first text that does not
  // read alike in every locale's charset: a run given plain ASCII sets none.
  HostText();
  // `charset`: the host's, as iconv names it; one the system does not know throws Failure.
  explicit HostText(const std::string& charset);
  ~HostText();
  HostText(const HostText&) = delete;
  HostText& operator=(const HostText&) = delete;

  // `text` in code page 437: ASCII as it is, every other character as its CP437 byte; a
  // character CP437 lacks, and each byte that the charset cannot read, becomes '?'.
  // Returns how many became '?'.
  int toCp437(std::string_view text, std::string& out);
  // Code page 437 for the host: the bytes of 80h to FFh as the characters they show (a
  // character the host's charset lacks as '?'), all others as they are.
  std::string fromCp437(std::string_view text);

  // True when every byte of `text` is the same character in the charset of every locale, and
  // so the same in code page 437: bytes of 20h to 7Dh but 5Ch. Shift_JIS reads 5Ch and 7Eh as
  // the yen sign and the overline, and below 20h the Vietnamese charsets have letters.
  static bool readsAlikeInEveryLocale(std::string_view text);

 private:
  // The locales' own charsets, UTF-8 and ASCII (the C locale's), are read and written here
  // as the system's converter does, so that a run opens no converter for its names: on
  // glibc that would load a converter module and build the table of Cp437Encoder. Any other
  // charset goes through the system.
  enum class Charset { Utf8, Ascii, System };
  static Charset charsetNamed(const std::string& name);
  void open(const std::string& charset);
  // False when `text` goes as it is, with no charset; the host's is opened at the first text
  // that needs it.
  bool needsCharset(std::string_view text);

  std::optional<Charset> charset_;  // none yet for the host's, until a text needs it
  void* fromHost_ = nullptr;  // the host's charset to UTF-32LE, for Charset::System
  std::unique_ptr<Cp437Encoder> toHost_;  // for Charset::System
};

}  // namespace sylk2tav
