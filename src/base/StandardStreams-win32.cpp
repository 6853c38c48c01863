/*
 * Switches descriptors 0 to 2 to untranslated bytes, recognises a console by whether it has a
 * console mode, and reports a fixed charset.
 */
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

const std::string& hostCharset() {
  static const std::string charset = "UTF-8";
  return charset;
}

}  // namespace sylk2tav
