// Where the console's output goes. The console tells its display what happened, one event
// at a time (a step changed the screen model and printed this; a record's values were
// printed; the program waits; the run ends; the process was continued), and the display
// decides how that looks: a terminal draws the model, a redirected standard output writes
// the printed bytes, and a run that nobody watches shows nothing.
#pragma once

#include <span>
#include <string_view>

namespace sylk2tav {

class Screen;

// What one step of the console printed, in this order: for a display that writes the bytes
// rather than draw the model. A step that moves the cursor, clears the screen or edits an
// entry prints nothing.
struct Printed {
  // The text did not fit in the columns left, so the console ended the line before it.
  bool lineEndBefore = false;
  std::string_view text;            // the bytes as printed, control bytes and all
  bool textHoldsLineEnds = false;   // whether the text holds a CR or an LF
  bool lineEndAfter = false;        // the end of a printed or an entered line
};

class Display {
 public:
  virtual ~Display() = default;

  // True when the display is the terminal itself.
  virtual bool isTerminal() const = 0;
  // True when the display neither draws the model nor writes what is printed: the console
  // may then leave undone what only a display would see.
  virtual bool showsNothing() const { return false; }
  // False when the display never looks at the model it is handed, only at what is printed
  // (a redirected standard output): the console then puts into the model only what decides
  // where the next print lands (the cursor), not the rows that the record loop prints for
  // every record.
  virtual bool readsModel() const { return true; }

  // A step of the console left the model as `screen` and printed `printed`. The display may
  // wait to show the change, so that the changes of a burst are shown together.
  virtual void changed(const Screen& screen, const Printed& printed) = 0;
  // The same for the rows of a record's values, which the record loop prints as one step:
  // each row printed is `blankWidth` blanks (0 to 80), the row and a line end. The rows
  // hold no CR or LF.
  virtual void rowsPrinted(const Screen& screen, int blankWidth,
                           std::span<const std::string_view> rows) = 0;
  // The program is about to wait (for a key, for a pause) or to end: everything so far must
  // be shown before the call returns.
  virtual void show(const Screen& screen) = 0;
  // The model one last time, on the way out (from a destructor): never throws, and after a
  // terminating signal never waits for long.
  virtual void finish(const Screen& screen) = 0;
  // The process was stopped and continued: whatever the terminal shows now is not the model.
  // Only a display that draws on the terminal has anything to do.
  virtual void resume() {}
};

}  // namespace sylk2tav
