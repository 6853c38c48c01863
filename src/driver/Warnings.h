// What a conversion cut or left out although it ran to its end: once the run is done, each
// kind of loss that happened becomes one warning line for standard error. Nothing of this
// reaches the screen or the catalog.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sylk2tav {

struct ConversionState;

// True when storing `text` in a field of `width` bytes loses more than trailing blanks.
inline bool cutLosesText(std::string_view text, std::size_t width) {
  return text.size() > width && text.find_last_not_of(' ') >= width;
}

// One line per kind of loss, in a fixed order; none when nothing was lost.
std::vector<std::string> warningLines(const ConversionState& state);

}  // namespace sylk2tav
