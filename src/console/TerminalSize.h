// The size of the terminal (or of the Windows console's window) that `fd` shows on.
#pragma once

namespace sylk2tav {

// Leaves `rows` and `columns` as they are when the size is not known.
void queryTerminalSize(int fd, int& rows, int& columns);

}  // namespace sylk2tav
