// The display for a redirected standard output: every printed byte as it is, each CR, LF
// and console line end written as CR LF; cursor movement and clearing write nothing.
#pragma once

#include <string>

#include "console/Display.h"

namespace sylk2tav {

class StreamDisplay : public Display {
 public:
  explicit StreamDisplay(int fd);
  ~StreamDisplay() override;

  void printed(std::string_view bytes, bool holdsLineEnds) override;
  void lineEnd() override;
  void bell() override {}
  void update(const Screen& screen, bool now) override;
  bool isTerminal() const override { return false; }

 private:
  void flush();

  int fd_;
  std::string buffer_;
};

}  // namespace sylk2tav
