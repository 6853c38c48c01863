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

  bool isTerminal() const override { return false; }
  bool readsModel() const override { return false; }
  void changed(const Screen& screen, const Printed& printed) override;
  void rowsPrinted(const Screen& screen, int blankWidth,
                   std::span<const std::string_view> rows) override;
  void show(const Screen& screen) override;
  void finish(const Screen& screen) override;

 private:
  // Every other print, as changed() writes it.
  [[gnu::noinline]] void writePrinted(const Printed& printed);
  void lineEnd();
  void writeWithLineEnds(std::string_view text);
  void flush();
  void flushOnTheWayOut();

  // Copies into the buffer, writing it out first when the bytes would not fit.
  void append(const char* bytes, std::size_t count);

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

}  // namespace sylk2tav
