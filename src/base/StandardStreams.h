// Standard input, output and error as the program uses them on every system: bytes that
// pass untranslated, and writes to a reader that has gone that fail rather than end the
// process; and the charset of the host's texts.
#pragma once

#include <string>

namespace sylk2tav {

// Call first: ignores SIGPIPE on POSIX; on Windows puts the three streams in binary mode,
// so that no 0Ah becomes 0D 0A and no 1Ah ends the input.
void prepareStandardStreams();

// True when `fd` is a terminal on POSIX, or a console on Windows (where the C library's
// isatty also says so of the NUL device and every other character device).
bool isTerminal(int fd);

// The charset of the host's texts (the command line's words, the terminal's), as iconv names
// it: on POSIX the locale's, which the first call sets from the environment, once, whatever
// the thread; UTF-8 on Windows, whose file names the program keeps in UTF-8. Setting the
// locale reads several of the system's files, a tenth of a small run's time, so it is asked
// only where a text needs it; nothing else in the program reads the locale, so no behaviour
// hangs on whether, or when, it was set.
const std::string& hostCharset();

// True when the host's texts are UTF-8, so that the terminal can draw and take code page
// 437's glyphs.
inline bool hostIsUtf8() { return hostCharset() == "UTF-8"; }

}  // namespace sylk2tav
