// The PC code page 437: which character each byte shows, as UTF-8 for the terminal, and
// which byte a typed character becomes, and a typed text back in UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sylk2tav {

// The Unicode character that the byte shows on a PC screen (00h shows as a blank).
char32_t cp437Glyph(std::uint8_t byte);

// The byte that a typed character becomes: printable ASCII and the characters of 80h to FFh.
std::optional<std::uint8_t> cp437FromUnicode(char32_t character);

// A text of code page 437 bytes in UTF-8: the bytes of 80h to FFh become the characters
// they show; all others, control bytes included, stay as they are.
std::string cp437ToUtf8(std::string_view text);

// Appends the UTF-8 form of `character` to `out`; returns the number of bytes written (1-4).
int encodeUtf8(char32_t character, char* out);

}  // namespace sylk2tav
