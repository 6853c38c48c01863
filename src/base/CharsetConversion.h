// Text from one charset to another through the system's converter, in iconv's shape (the
// same pointers, the same errno values EILSEQ, EINVAL and E2BIG), so that a caller reads
// the same on every system: iconv itself on POSIX; on Windows its code pages
// (MultiByteToWideChar, WideCharToMultiByte) under iconv's names, and ISO 6937, which
// Windows lacks, by the table of glibc's converter. On Windows one side of a conversion
// must be UTF-32LE.
#pragma once

#include <cstddef>

namespace sylk2tav {

using CharsetConversion = void*;

// Null when the system knows no such charset.
CharsetConversion openCharsetConversion(const char* to, const char* from);
// As iconv(3): converts from *in to *out, moving both on; (size_t)-1 with errno set when it
// stops early. With a null `in`, it goes back to its initial state.
std::size_t convertCharset(CharsetConversion conversion, char** in, std::size_t* inLeft, char** out,
                           std::size_t* outLeft);
void closeCharsetConversion(CharsetConversion conversion);

// Where the names of the charsets this system knows are listed, for a line that refuses one.
const char* knownCharsetNames();

}  // namespace sylk2tav
