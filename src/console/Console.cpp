/*
 * Prints text onto a model of the screen, tells a display of each change and reads keys from a
 * keyboard. A print goes into the model first; then pending signals are looked at, and the display
 * is given a Printed or the rows that describe it. Templates and blocks of rows have shorter
 * paths: nothing is printed when the display shows nothing, and only the cursor moves when it does
 * not read the model. Waiting for a key or pausing shows the screen first, so that the user sees
 * what was printed before.
 */
#include "console/Console.h"

#include <optional>

#include "console/NumericTemplate.h"
#include "base/ByteScan.h"
#include "base/Clock.h"
#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

// Half a second.
constexpr long kPauseNanoseconds = 500'000'000;

// Apart from placeCursor, which the record loop calls for every record and which so stays
// small enough to be inlined.
[[noreturn, gnu::cold, gnu::noinline]] void raiseOutsideTheScreen(int row, int column) {
  raiseFailure("cursor position (row " + std::to_string(row) + ", column " +
               std::to_string(column) + ") is outside the screen");
}

}  // namespace

// The display is asked once what it shows and reads, so its two answers must hold for as long as
// this object lives.
Console::Console(Display& display, Keyboard& keyboard)
    : display_(display),
      keyboard_(keyboard),
      unwatched_(display.showsNothing()),
      modelRead_(display.readsModel()) {
  keyboard_.setInterruptHandler([this] {
    resumeIfContinued();
    display_.show(screen_);
  });
}

Console::~Console() {
  // The handler holds a pointer to this object, so it is taken away before the object goes.
  keyboard_.setInterruptHandler(nullptr);
  display_.finish(screen_);
}

void Console::resumeIfContinued() {
  if (!takeContinueNotice()) return;
  keyboard_.resume();
  display_.resume();
}

// The record loop comes here on every print: one test of both notices, the work elsewhere.
inline void Console::noticeSignals() {
  if (terminationSignal != 0 || continuedNotice != 0) [[unlikely]] actOnSignals();
}

// The model already holds the print here. Signals come first, so that after a stop the display is
// resumed before it hears of the change.
void Console::changed(const Printed& printed) {
  noticeSignals();
  display_.changed(screen_, printed);
}

void Console::rowsPrinted(int blankWidth, std::span<const std::string_view> rows) {
  noticeSignals();
  display_.rowsPrinted(screen_, blankWidth, rows);
}

void Console::actOnSignals() {
  checkForTerminationSignal();
  resumeIfContinued();
}

void Console::show() { display_.show(screen_); }

bool Console::bothEndsAreTerminal() const {
  return display_.isTerminal() && keyboard_.isTerminal();
}

void Console::clear() {
  screen_.clear();
  // With labels on, the clear has wiped their row too. Marking them off and toggling puts them
  // back and saves the row as the clear left it, so that turning them off later does not bring
  // back old text.
  if (labelsShown_) {
    labelsShown_ = false;
    toggleLabels();
    screen_.moveTo(1, 1);
  }
  changed();
}

void Console::moveTo(int row, int column) {
  placeCursor(row, column);
  changed();
}

// While the labels are shown their row is out of reach, as the last row allowed is then
// kScrollRows. A position outside fails before the cursor moves.
void Console::placeCursor(int row, int column) {
  int lastRow = labelsShown_ ? Screen::kScrollRows : Screen::kRows;
  if (row < 1 || row > lastRow || column < 1 || column > Screen::kColumns) [[unlikely]] {
    raiseOutsideTheScreen(row, column);
  }
  screen_.moveTo(row, column);
}

// A text too long for the rest of the row starts on the next one, unless it is at column 1
// already, where a new row would give no more room. At column kColumns - 4 there are 5 columns
// left: 5 bytes stay, 6 move down. With a wrap pending none are left.
bool Console::startsOnANewLine(std::string_view text) const {
  std::size_t columnsLeft =
      screen_.wrapPending() ? 0 : static_cast<std::size_t>(Screen::kColumns - screen_.column() + 1);
  return text.size() > columnsLeft && screen_.column() != 1;
}

Printed Console::write(std::string_view text, bool lineEndBefore) {
  if (lineEndBefore) screen_.lineEnd();
  Printed printed;
  printed.lineEndBefore = lineEndBefore;
  printed.text = text;
  printed.textHoldsLineEnds = screen_.write(text).holdsLineEnds;
  return printed;
}

void Console::closeLine(Printed& printed) {
  screen_.lineEnd();
  printed.lineEndAfter = true;
}

void Console::print(std::string_view text) { changed(write(text, startsOnANewLine(text))); }

void Console::printLine(std::string_view text) {
  Printed printed = write(text, startsOnANewLine(text));
  closeLine(printed);
  changed(printed);
}

// When every row is on the screen and every text fits its row, the rows are placed in the
// model directly (for a display that reads no model, only the cursor is moved past them) and
// handed to the display together (a record's values nearly always are); else each row takes
// the general calls.
void Console::printLinesOverBlanks(int firstRow, int blankWidth,
                                   std::span<const std::string_view> texts, bool glyphsOnly) {
  // Neither the model nor the cursor changes here, and the rows are not checked; signals are still
  // noticed, so that a long run can be stopped.
  if (unwatched_) {
    noticeSignals();
    return;
  }
  if (allFitTheirRows(firstRow, blankWidth, texts, glyphsOnly)) {
    if (modelRead_) {
      screen_.writeLinesOverBlanks(firstRow, blankWidth, texts);
    } else {
      screen_.moveOverLines(firstRow, texts.size());
    }
    rowsPrinted(blankWidth, texts);
    return;
  }
  // Blanking a row moves the cursor, hence the second move to column 1. A row outside the screen
  // fails only when its turn comes, with the rows before it already printed.
  for (std::size_t k = 0; k < texts.size(); ++k) {
    int row = firstRow + static_cast<int>(k);
    moveTo(row, 1);
    print(spaces(blankWidth));
    moveTo(row, 1);
    printLine(texts[k]);
  }
}

bool Console::allFitTheirRows(int firstRow, int blankWidth,
                              std::span<const std::string_view> texts, bool glyphsOnly) const {
  int lastRow = labelsShown_ ? Screen::kScrollRows : Screen::kRows;
  // The last row used counts from firstRow itself: 4 texts from row 3 end at row 6.
  if (firstRow < 1 || firstRow + static_cast<int>(texts.size()) - 1 > lastRow || blankWidth < 0 ||
      blankWidth > Screen::kColumns) {
    return false;
  }
  for (std::string_view text : texts) {
    if (text.size() > Screen::kColumns) return false;
  }
  // glyphsOnly is the caller's word that no text holds a control byte, which saves the scan.
  // Without it, one control byte in one text sends all the rows through the general calls.
  if (glyphsOnly) return true;
  for (std::string_view text : texts) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (findControlOr(bytes, bytes + text.size(), 0) != bytes + text.size()) return false;
  }
  return true;
}

void Console::printTemplate(std::string_view pattern, std::initializer_list<double> values,
                            bool endLine) {
  if (unwatched_) {
    noticeSignals();
    return;
  }
  changed(writeTemplate(pattern, values, endLine));
}

// The display hears of the move and the print together: both are in the model when it looks.
void Console::printTemplateAt(int row, int column, std::string_view pattern,
                              std::initializer_list<double> values, bool endLine) {
  // The position is checked and the cursor placed even when nothing is shown, so a bad position
  // fails with every display.
  placeCursor(row, column);
  if (unwatched_) {
    noticeSignals();
    return;
  }
  changed(writeTemplate(pattern, values, endLine));
}

Printed Console::writeTemplate(std::string_view pattern, std::initializer_list<double> values,
                               bool endLine) {
  // The prepared pattern is kept, so printing with the same one again only formats the values.
  if (!template_.isFor(pattern)) template_.prepare(pattern);
  std::string_view text = template_.format(values);
  Printed printed;
  // The record number's line is glyphs alone and fits its row: copied without a look.
  if (template_.glyphsOnly() && !text.empty() && text.size() <= screen_.columnsLeft()) {
    if (modelRead_) {
      screen_.writeGlyphsInRow(text);
    } else {
      screen_.moveOverGlyphsInRow(text.size());
    }
    printed.text = text;
  } else {
    // Unlike print, a template never asks for a line end before it: a text too long for the row
    // starts at the cursor all the same.
    printed = write(text, false);
  }
  if (endLine) closeLine(printed);
  return printed;
}

std::string Console::repeat(int count, std::uint8_t byte) {
  // A negative count would turn into a huge size in the cast below; 0 gives an empty string.
  if (count < 0) raiseFailure("a negative count of characters was asked for");
  return std::string(static_cast<std::size_t>(count), static_cast<char>(byte));
}

void Console::discardTypeAhead() { keyboard_.discardTypeAhead(); }

void Console::pauseBriefly() {
  show();
  std::int64_t left = kPauseNanoseconds;
  checkForTerminationSignal();
  // A sleep that did not finish is taken up again after a look at the signals. After a stop and
  // continue the screen is shown anew, as the terminal may hold other output by then.
  while (!sleepFor(left)) {
    checkForTerminationSignal();
    if (continuedNotice != 0) {
      resumeIfContinued();
      show();
    }
  }
}

std::uint8_t Console::readKey() {
  show();
  // Input that is not a terminal gives its bytes as they are, and its end is a failure, not a key.
  if (!keyboard_.isTerminal()) {
    std::optional<std::uint8_t> byte = nextStreamByte();
    if (!byte) raiseFailure("standard input ended before a key was given");
    return *byte;
  }
  for (;;) {
    std::optional<Key> key = keyboard_.readKey();
    if (!key) raiseFailure("the keyboard input ended");
    // A key with no byte to stand for it rings the bell, and the wait goes on. Other keys that are
    // not characters come back as 0.
    if (key->kind == KeyKind::Unmappable) {
      screen_.ringBell();
      show();
      continue;
    }
    return key->kind == KeyKind::Character ? key->code : 0;
  }
}

void Console::toggleLabels() {
  constexpr int kLabelRow = Screen::kRows;
  constexpr int kLabelWidth = 8;
  labelsShown_ = !labelsShown_;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    std::uint8_t byte;
    if (labelsShown_) {
      // The cell is saved before the label overwrites it, and turning the labels off writes it
      // back. Each label is 8 columns wide with its digit in the first: column 9 gives (9 - 1) / 8
      // + 1 = 2, and a label 10 would show 0.
      rowUnderLabels_[column - 1] = screen_.cell(kLabelRow, column);
      int label = (column - 1) / kLabelWidth + 1;
      bool numberCell = (column - 1) % kLabelWidth == 0;
      byte = static_cast<std::uint8_t>(numberCell ? '0' + label % 10 : ' ');
    } else {
      byte = rowUnderLabels_[column - 1];
    }
    screen_.setCell(kLabelRow, column, byte);
  }
}

}  // namespace sylk2tav
