#include "base/StandardStreams.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>

namespace sylk2tav {

void prepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

const std::string& hostCharset() {
  // Only LC_CTYPE: the program's messages, numbers and sorting stay the C locale's.
  static const std::string charset = [] {
    std::setlocale(LC_CTYPE, "");
    return std::string(nl_langinfo(CODESET));
  }();
  return charset;
}

}  // namespace sylk2tav
