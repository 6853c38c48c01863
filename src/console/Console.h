// The only way the program talks to the user: an 80 x 25 text screen with a cursor, and a
// keyboard. Keeps the screen model, applies its rules to every print, runs line entry
// (ConsoleLineEntry.cpp), and tells the display what each step did and the keyboard what
// to do.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/Display.h"
#include "console/Keyboard.h"
#include "console/NumericTemplate.h"
#include "console/Screen.h"

namespace sylk2tav {

class Console {
 public:
  Console(Display& display, Keyboard& keyboard);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The model, for the tests to read: the displays are handed it with every change, and
  // nothing else asks. For a display that reads no model, the rows that the record loop
  // prints through the two calls below (printLinesOverBlanks, printTemplateAt) stay out of
  // its cells; the cursor is kept all the same.
  const Screen& screen() const { return screen_; }
  // True when the display shows nothing: what is printed only for it may go unmade.
  bool showsNothing() const { return unwatched_; }

  void clear();
  // Rows 1 to 25 (1 to 24 while the function-key labels are shown), columns 1 to 80.
  void moveTo(int row, int column);
  // A text that does not fit in the columns left starts on a new line, unless the cursor
  // is in column 1 already.
  void print(std::string_view text);
  void printLine(std::string_view text = {});
  // For each text in turn, from `firstRow` down: blanks the first `blankWidth` columns of its
  // row and prints the text from the row's column 1 as a line. That is moveTo(row, 1), print
  // of the blanks, moveTo(row, 1) and printLine(text), made one change of the screen: a text
  // that fits its row is placed directly. A record's values are shown this way.
  // `glyphsOnly` when the caller knows that no text holds a byte below 20h, so that none
  // need be looked at for one; only the tests leave it out.
  void printLinesOverBlanks(int firstRow, int blankWidth, std::span<const std::string_view> texts,
                            bool glyphsOnly = false);
  // Numbers through a template of "#" fields; wraps after column 80 rather than moving on.
  void printTemplate(std::string_view pattern, std::initializer_list<double> values,
                     bool endLine);
  // moveTo(row, column) and printTemplate, made one change of the screen: the record loop
  // prints its record number so for every record. With a display that shows nothing, only
  // the cursor moves.
  void printTemplateAt(int row, int column, std::string_view pattern,
                       std::initializer_list<double> values, bool endLine);
  // With a display that shows nothing, the two above leave the model as it was and only look
  // at the signals: they are what the record loop prints for every record, and there nothing
  // would read the model.
  static std::string repeat(int count, std::uint8_t byte);
  static std::string spaces(int count) { return repeat(count, ' '); }

  // Line entry at the cursor; Ctrl-C or Ctrl-Break throws BreakRequest after "*Break*".
  std::string readLine();
  // A text read by readLine as the host names its files: typed on a UTF-8 terminal, code
  // page 437 turned back into UTF-8; redirected, the bytes as they came.
  std::string hostText(std::string_view typed) const;
  // One key without echo: its code, or 0 for keys without a character and Ctrl-Break.
  std::uint8_t readKey();

  void discardTypeAhead();
  void pauseBriefly();
  bool bothEndsAreTerminal() const;
  // Shows everything printed so far, now: on a terminal the last frame, else the buffer.
  void show();

 private:
  struct Entry {
    int row;
    int column;
    std::size_t shownLength = 0;
  };

  // Tells the display that a step changed the model and printed `printed`, once it has
  // acted on any signal that arrived.
  void changed(const Printed& printed = {});
  // The same for rows of a record's values that are in the model already.
  void rowsPrinted(int blankWidth, std::span<const std::string_view> rows);
  // After a stop: the terminal's modes again, and the whole screen drawn anew.
  void resumeIfContinued();
  // Leaves through SignalExit after a terminating signal, or resumes after a stop.
  void actOnSignals();
  void noticeSignals();  // actOnSignals when either notice is set
  // True when `text` does not fit in the columns left and the cursor is past column 1.
  bool startsOnANewLine(std::string_view text) const;
  // Writes `text` into the model at the cursor, after a line end when `lineEndBefore`;
  // returns what it printed, for the display.
  Printed write(std::string_view text, bool lineEndBefore);
  // Ends the line in the model, and in what `printed` tells the display.
  void closeLine(Printed& printed);
  // True when printLinesOverBlanks can place the texts in the model directly: rows on the
  // screen, blanks that fit, and texts of glyphs alone that fit in a row.
  bool allFitTheirRows(int firstRow, int blankWidth, std::span<const std::string_view> texts,
                       bool glyphsOnly) const;
  void toggleLabels();
  // Moves the cursor as moveTo does, without telling the display.
  void placeCursor(int row, int column);
  // Writes the template's text at the cursor, as printTemplate does, and says what it printed.
  Printed writeTemplate(std::string_view pattern, std::initializer_list<double> values,
                        bool endLine);

  // Line entry, in ConsoleLineEntry.cpp.
  std::optional<std::uint8_t> nextStreamByte();
  std::string readEditedLine(Entry& entry);
  std::string readStreamLine(Entry& entry);
  void showEntry(Entry& entry, const std::string& text, std::size_t cursor);
  void placeAfterEntry(const Entry& entry, std::size_t length);
  void acceptEntry(const Entry& entry, const std::string& text);
  [[noreturn]] void breakEntry(const Entry& entry, const std::string& text);

  Display& display_;
  Keyboard& keyboard_;
  const bool unwatched_;  // the display shows nothing
  // The display reads the model, so the record loop's rows go into its cells; else only
  // the cursor follows them, as where a print lands decides what it prints.
  const bool modelRead_;
  Screen screen_;
  bool labelsShown_ = false;
  std::array<std::uint8_t, Screen::kColumns> rowUnderLabels_{};
  // The last template printed, kept filled: the record loop prints the same one for every
  // record, and so allocates nothing and writes only the digits that changed.
  PreparedTemplate template_;
  // A CR ended the last redirected line, so that an LF right after it belongs to that line
  // end and is no key of its own.
  bool skipLineFeed_ = false;
};

}  // namespace sylk2tav
