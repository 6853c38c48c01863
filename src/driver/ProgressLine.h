// A sign of life on standard error while a long conversion writes its screen to a file:
// one line with the share of the file read, the records written and the time taken,
// redrawn in place at most ten times a second, as wide as the terminal at most, and erased
// when the line goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sylk2tav {

// The line for a terminal of `columns` columns, short of its last one: whole when it fits,
// else with the path cut at its front ("...ends.slk"), else without the path, cut at worst.
std::string progressText(std::string_view sourceName, std::string_view read, double records,
                         double seconds, int columns);

class ProgressLine {
 public:
  // `fd` is a terminal.
  explicit ProgressLine(int fd);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Cheap to call for every record: it reads a coarse clock and draws only when a tenth of a
  // second has passed. `fileSize` is 0 when the size is not known (a pipe).
  void update(std::string_view sourceName, std::uint64_t bytesRead, std::uint64_t fileSize,
              double records);
  // Takes the line off the terminal, if it was drawn.
  void erase();

 private:
  void write(const std::string& text);

  int fd_;
  std::int64_t startMilliseconds_;
  std::int64_t lastDrawMilliseconds_;
  bool drawn_ = false;
};

}  // namespace sylk2tav
