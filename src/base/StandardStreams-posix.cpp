#include "base/StandardStreams.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>

namespace sylk2tav {

void prepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool isTerminal(int fd) { return ::isatty(fd) != 0; }

bool useEnvironmentLocale() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

std::string hostCharset() { return nl_langinfo(CODESET); }

}  // namespace sylk2tav
