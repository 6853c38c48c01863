#include "driver/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

#include "base/Clock.h"
#include "driver/Diagnostic.h"

namespace sylk2tav {
namespace {

constexpr std::int64_t kRedrawMilliseconds = 100;
constexpr const char* kEraseLine = "\r\x1b[K";  // to column 1, then clear to the line's end

// 1234567 as "1,234,567".
std::string grouped(double value) {
  char digits[32];
  int length = std::snprintf(digits, sizeof digits, "%.0f", value);
  std::string text;
  for (int at = 0; at < length; ++at) {
    if (at > 0 && (length - at) % 3 == 0) text += ',';
    text += digits[at];
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(int fd)
    : fd_(fd),
      startMilliseconds_(coarseMilliseconds()),
      lastDrawMilliseconds_(startMilliseconds_) {}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::update(std::string_view sourceName, std::uint64_t bytesRead,
                          std::uint64_t fileSize, double records) {
  std::int64_t now = coarseMilliseconds();
  if (now - lastDrawMilliseconds_ < kRedrawMilliseconds) return;
  lastDrawMilliseconds_ = now;
  char read[64];
  if (fileSize > 0) {
    std::snprintf(read, sizeof read, "%.0f%%",
                  100.0 * static_cast<double>(bytesRead) / static_cast<double>(fileSize));
  } else {
    std::snprintf(read, sizeof read, "%.1f MB", static_cast<double>(bytesRead) / 1e6);
  }
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f s",
                static_cast<double>(now - startMilliseconds_) / 1000.0);
  write(std::string(kEraseLine) + "sylk2tav: " + read + " of '" + printable(sourceName) + "' read, " +
        grouped(records) + (records == 1 ? " record" : " records") + " written, " + elapsed);
  drawn_ = true;
}

void ProgressLine::erase() {
  if (!drawn_) return;
  drawn_ = false;
  write(kEraseLine);
}

// A progress line is a courtesy: a terminal that will not take it changes nothing else.
void ProgressLine::write(const std::string& text) {
  [[maybe_unused]] ssize_t ignored = ::write(fd_, text.data(), text.size());
}

}  // namespace sylk2tav
