#include "driver/ProgressLine.h"

#include <sys/ioctl.h>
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

// A byte that continues a UTF-8 character rather than starting one.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Columns that a UTF-8 text takes: one per character.
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (char c : text) columns += !continues(c);
  return columns;
}

// The first or the last `columns` columns of a text, in whole characters.
std::string_view firstColumns(std::string_view text, std::size_t columns) {
  std::size_t end = 0;
  for (std::size_t taken = 0; end < text.size() && taken < columns; ++taken) {
    do ++end; while (end < text.size() && continues(text[end]));
  }
  return text.substr(0, end);
}

std::string_view lastColumns(std::string_view text, std::size_t columns) {
  std::size_t start = text.size();
  for (std::size_t taken = 0; start > 0 && taken < columns; ++taken) {
    do --start; while (start > 0 && continues(text[start]));
  }
  return text.substr(start);
}

}  // namespace

std::string progressText(std::string_view sourceName, std::string_view read, double records,
                         double seconds, int columns) {
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f s", seconds);
  std::string written = grouped(records) + (records == 1 ? " record" : " records");
  std::string head = "sylk2tav: " + std::string(read) + " of '";
  std::string tail = "' read, " + written + " written, " + elapsed;
  std::string name = printable(sourceName);
  // The last column is left free: a terminal that wraps on it would leave a line behind.
  std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
  std::size_t fixed = columnsOf(head) + columnsOf(tail);
  if (fixed + columnsOf(name) <= width) return head + name + tail;
  constexpr std::string_view kCut = "...";
  constexpr std::size_t kLeastOfName = 8;
  if (fixed + kCut.size() + kLeastOfName <= width) {
    return head + std::string(kCut) +
           std::string(lastColumns(name, width - fixed - kCut.size())) + tail;
  }
  std::string brief = "sylk2tav: " + std::string(read) + " read, " + written + ", " + elapsed;
  return std::string(firstColumns(brief, width));
}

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
  double seconds = static_cast<double>(now - startMilliseconds_) / 1000.0;
  // Asked at every redraw, so that a change of the terminal's width is taken at once.
  winsize size{};
  int columns = ::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  write(kEraseLine + progressText(sourceName, read, records, seconds, columns));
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
