// The display for a redirected standard output: every printed byte as it is, each CR, LF
// and console line end written as CR LF; cursor movement and clearing write nothing.
#pragma once

#include <memory>
#include <string>

#include "console/Display.h"

namespace sylk2tav {

class StreamDisplay : public Display {
 public:
  explicit StreamDisplay(int fd);
  ~StreamDisplay() override;

  void printed(std::string_view bytes, bool holdsLineEnds) override;
  void lineEnd() override;
  void printedLine(std::string_view first, std::string_view second) override;
  void printedLinesOverBlanks(int blankWidth, std::span<const std::string_view> texts) override;
  void bell() override {}
  void update(const Screen& screen, bool now) override;
  void finish(const Screen& screen) override;
  bool isTerminal() const override { return false; }

 private:
  void flush();
  void flushOnTheWayOut();

  // Copies into the buffer, writing it out first when the bytes would not fit.
  void append(const char* bytes, std::size_t count);

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace sylk2tav
