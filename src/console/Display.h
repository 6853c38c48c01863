// Where the console's output goes: the screen model drawn on a terminal, or the printed
// bytes written to a redirected standard output. The console tells a display everything;
// each display takes what its medium needs.
#pragma once

#include <span>
#include <string_view>

namespace sylk2tav {

class Screen;

class Display {
 public:
  virtual ~Display() = default;

  // The bytes of a printed text, as they were printed, and whether they hold a CR or LF.
  virtual void printed(std::string_view bytes, bool holdsLineEnds) = 0;
  // A line end that the console made (a printed line's end, the line end before a text
  // that does not fit, the end of an entered line).
  virtual void lineEnd() = 0;
  // Two printed texts that hold no CR or LF, then a line end: what printed, printed and
  // lineEnd give, for a display that can take the three at once.
  virtual void printedLine(std::string_view first, std::string_view second) {
    printed(first, false);
    printed(second, false);
    lineEnd();
  }
  // For each text, `blankWidth` blanks (0 to 80), the text and a line end: what printedLine
  // of those blanks and the text gives. The texts hold no CR or LF.
  virtual void printedLinesOverBlanks(int blankWidth, std::span<const std::string_view> texts) {
    static constexpr std::string_view kBlanks =
        "                                                                                ";
    for (std::string_view text : texts) {
      printedLine(kBlanks.substr(0, static_cast<std::size_t>(blankWidth)), text);
    }
  }
  // The beeper.
  virtual void bell() = 0;
  // The model changed. With `now`, it must be shown before the call returns (the program is
  // about to wait or to end); otherwise the display may wait to coalesce changes.
  virtual void update(const Screen& screen, bool now) = 0;
  // The model one last time, on the way out (from a destructor): never throws, and after a
  // terminating signal never waits for long.
  virtual void finish(const Screen& screen) = 0;
  // True when the display is the terminal itself.
  virtual bool isTerminal() const = 0;
  // The process was stopped and continued: whatever the terminal shows now is not the model.
  virtual void resume() {}
};

}  // namespace sylk2tav
