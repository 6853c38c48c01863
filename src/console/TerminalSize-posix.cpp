/*
 * Asks the terminal driver for its size and stores rows and columns together or not at all.
 */
#include "console/TerminalSize.h"

#include <sys/ioctl.h>

namespace sylk2tav {

void queryTerminalSize(int fd, int& rows, int& columns) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    columns = size.ws_col;
  }
}

}  // namespace sylk2tav
