// The program's lines on standard error. What they quote comes from outside (a typed path,
// a line of the SYLK file, a command-line word), so control bytes are written as \xHH: an
// escape sequence in a file must not reach the terminal that shows the line.
#pragma once

#include <string>
#include <string_view>

namespace sylk2tav {

// `text` with every byte below 20h, and 7Fh, written as \xHH.
std::string printable(std::string_view text);

// Writes "sylk2tav: " + `kind` + printable(`text`) and a line end to standard error.
void reportLine(std::string_view text, std::string_view kind = {});

}  // namespace sylk2tav
