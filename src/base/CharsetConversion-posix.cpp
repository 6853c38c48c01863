/*
 * Passes conversions straight to the system's iconv, carrying its descriptor as the opaque
 * CharsetConversion pointer.
 */
#include "base/CharsetConversion.h"

#include <iconv.h>

namespace sylk2tav {

CharsetConversion openCharsetConversion(const char* to, const char* from) {
  iconv_t conversion = ::iconv_open(to, from);
  // iconv_open fails with (iconv_t)-1, which a caller testing for null would take for an open
  // conversion.
  return conversion == reinterpret_cast<iconv_t>(-1) ? nullptr : conversion;
}

std::size_t convertCharset(CharsetConversion conversion, char** in, std::size_t* inLeft, char** out,
                           std::size_t* outLeft) {
  return ::iconv(static_cast<iconv_t>(conversion), in, inLeft, out, outLeft);
}

void closeCharsetConversion(CharsetConversion conversion) {
  ::iconv_close(static_cast<iconv_t>(conversion));
}

const char* knownCharsetNames() {
  return "'iconv -l' lists the names it knows";
}

}  // namespace sylk2tav
