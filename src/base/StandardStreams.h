// Standard input, output and error as the program uses them on every system: bytes that
// pass untranslated, and writes to a reader that has gone that fail rather than end the
// process.
#pragma once

#include <string>

namespace sylk2tav {

// Call first: ignores SIGPIPE on POSIX; on Windows puts the three streams in binary mode,
// so that no 0Ah becomes 0D 0A and no 1Ah ends the input.
void prepareStandardStreams();

// True when `fd` is a terminal on POSIX, or a console on Windows (where the C library's
// isatty also says so of the NUL device and every other character device).
bool isTerminal(int fd);

// Sets the C library's locale from the environment; true when the host's texts and file
// names are UTF-8 (always on Windows, whose file names the program keeps in UTF-8).
bool useEnvironmentLocale();

// The charset of the host's texts (the command line's words), as iconv names it: the
// locale's, once useEnvironmentLocale has set it; UTF-8 on Windows.
std::string hostCharset();

}  // namespace sylk2tav
