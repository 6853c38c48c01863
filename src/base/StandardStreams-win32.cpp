#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "base/StandardStreams.h"

namespace sylk2tav {

void prepareStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) ::_setmode(fd, _O_BINARY);
}

bool isTerminal(int fd) {
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), &mode) != 0;
}

bool useEnvironmentLocale() { return true; }

std::string hostCharset() { return "UTF-8"; }

}  // namespace sylk2tav
