#include <io.h>
#include <windows.h>

#include "console/TerminalSize.h"

namespace sylk2tav {

// The visible window, not the screen buffer behind it, which may be far longer.
void queryTerminalSize(int fd, int& rows, int& columns) {
  CONSOLE_SCREEN_BUFFER_INFO information{};
  HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (!::GetConsoleScreenBufferInfo(handle, &information)) return;
  int height = information.srWindow.Bottom - information.srWindow.Top + 1;
  int width = information.srWindow.Right - information.srWindow.Left + 1;
  if (height > 0 && width > 0) {
    rows = height;
    columns = width;
  }
}

}  // namespace sylk2tav
