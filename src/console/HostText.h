// The host's text (the command line's words, in the locale's charset) as code page 437, each
// character turned as a typed one is, and code page 437 turned back for the host to show.
#pragma once

#include <string>
#include <string_view>

#include "console/Cp437Encoder.h"

namespace sylk2tav {

class HostText {
 public:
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

 private:
  void* fromHost_;  // the host's charset to UTF-32LE
  Cp437Encoder toHost_;
};

}  // namespace sylk2tav
