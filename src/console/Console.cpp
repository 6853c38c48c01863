#include "console/Console.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "console/LineEditor.h"
#include "console/NumericTemplate.h"
#include "base/ByteScan.h"
#include "base/Clock.h"
#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kBreakByte = 0x03;
constexpr long kPauseNanoseconds = 500'000'000;

bool holdsLineEnd(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

std::string positionText(int row, int column) {
  return "(row " + std::to_string(row) + ", column " + std::to_string(column) + ")";
}

}  // namespace

Console::Console(Display& display, Keyboard& keyboard) : display_(display), keyboard_(keyboard) {
  keyboard_.setInterruptHandler([this] {
    resumeIfContinued();
    display_.update(screen_, true);
  });
}

Console::~Console() {
  keyboard_.setInterruptHandler(nullptr);
  display_.finish(screen_);
}

void Console::resumeIfContinued() {
  if (!takeContinueNotice()) return;
  keyboard_.resume();
  display_.resume();
}

void Console::changed() {
  // The record loop comes here on every print: one test of both notices, the work elsewhere.
  if (terminationSignal != 0 || continuedNotice != 0) [[unlikely]] actOnSignals();
  display_.update(screen_, false);
}

void Console::actOnSignals() {
  checkForTerminationSignal();
  resumeIfContinued();
}

void Console::show() { display_.update(screen_, true); }

bool Console::bothEndsAreTerminal() const {
  return display_.isTerminal() && keyboard_.isTerminal();
}

void Console::clear() {
  screen_.clear();
  if (labelsShown_) {
    labelsShown_ = false;
    toggleLabels();
    screen_.moveTo(1, 1);
  }
  changed();
}

void Console::moveTo(int row, int column) {
  int lastRow = labelsShown_ ? Screen::kScrollRows : Screen::kRows;
  if (row < 1 || row > lastRow || column < 1 || column > Screen::kColumns) {
    raiseFailure("cursor position " + positionText(row, column) + " is outside the screen");
  }
  screen_.moveTo(row, column);
  changed();
}

void Console::newLine() {
  screen_.lineEnd();
  display_.lineEnd();
}

void Console::print(std::string_view text) {
  writeText(text);
  changed();
}

void Console::writeText(std::string_view text) {
  std::size_t columnsLeft =
      screen_.wrapPending() ? 0 : static_cast<std::size_t>(Screen::kColumns - screen_.column() + 1);
  if (text.size() > columnsLeft && screen_.column() != 1) newLine();
  Screen::Written written = screen_.write(text);
  for (int bells = written.bells; bells > 0; --bells) display_.bell();
  display_.printed(text, written.holdsLineEnds);
}

void Console::printLine(std::string_view text) {
  writeText(text);
  newLine();
  changed();
}

void Console::printLineOverBlanks(int row, int blankWidth, std::string_view text) {
  printLinesOverBlanks(row, blankWidth, std::span(&text, 1));
}

// The rows whose text fits are placed in the model directly and handed to the display
// together; any other row takes the general calls, after the rows before it.
void Console::printLinesOverBlanks(int firstRow, int blankWidth,
                                   std::span<const std::string_view> texts, bool glyphsOnly) {
  std::size_t waiting = 0;  // the first row placed but not yet handed to the display
  for (std::size_t k = 0; k < texts.size(); ++k) {
    int row = firstRow + static_cast<int>(k);
    std::string_view text = texts[k];
    if (fitsItsRow(row, blankWidth, text, glyphsOnly)) {
      screen_.writeRowStart(row, blankWidth, text);
      screen_.lineEnd();
      continue;
    }
    display_.printedLinesOverBlanks(blankWidth, texts.subspan(waiting, k - waiting));
    waiting = k + 1;
    moveTo(row, 1);
    print(spaces(blankWidth));
    moveTo(row, 1);
    printLine(text);
  }
  display_.printedLinesOverBlanks(blankWidth, texts.subspan(waiting));
  changed();
}

bool Console::fitsItsRow(int row, int blankWidth, std::string_view text, bool glyphsOnly) const {
  int lastRow = labelsShown_ ? Screen::kScrollRows : Screen::kRows;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return row >= 1 && row <= lastRow && blankWidth >= 0 && blankWidth <= Screen::kColumns &&
         text.size() <= Screen::kColumns &&
         (glyphsOnly || findControlOr(bytes, bytes + text.size(), 0) == bytes + text.size());
}

void Console::printTemplate(std::string_view pattern, std::initializer_list<double> values,
                            bool endLine) {
  if (!template_.isFor(pattern)) template_.prepare(pattern);
  std::string_view text = template_.format(values);
  Screen::Written written = screen_.write(text);
  for (int bells = written.bells; bells > 0; --bells) display_.bell();
  display_.printed(text, written.holdsLineEnds);
  if (endLine) newLine();
  changed();
}

std::string Console::repeat(int count, std::uint8_t byte) {
  if (count < 0) raiseFailure("a negative count of characters was asked for");
  return std::string(static_cast<std::size_t>(count), static_cast<char>(byte));
}

void Console::discardTypeAhead() { keyboard_.discardTypeAhead(); }

void Console::pauseBriefly() {
  show();
  std::int64_t left = kPauseNanoseconds;
  checkForTerminationSignal();
  while (!sleepFor(left)) {
    checkForTerminationSignal();
    if (continuedNotice != 0) {
      resumeIfContinued();
      show();
    }
  }
}

std::optional<std::uint8_t> Console::nextStreamByte() {
  for (;;) {
    std::optional<Key> key = keyboard_.readKey();
    if (!key) return std::nullopt;
    bool skip = skipLineFeed_ && key->code == '\n';
    skipLineFeed_ = false;
    if (!skip) return key->code;
  }
}

std::uint8_t Console::readKey() {
  show();
  if (!keyboard_.isTerminal()) {
    std::optional<std::uint8_t> byte = nextStreamByte();
    if (!byte) raiseFailure("standard input ended before a key was given");
    return *byte;
  }
  for (;;) {
    std::optional<Key> key = keyboard_.readKey();
    if (!key) raiseFailure("the keyboard input ended");
    if (key->kind == KeyKind::Unmappable) {
      display_.bell();
      show();
      continue;
    }
    return key->kind == KeyKind::Character ? key->code : 0;
  }
}

std::string Console::hostText(std::string_view typed) const { return keyboard_.hostText(typed); }

std::string Console::readLine() {
  if (screen_.wrapPending()) screen_.lineEnd();  // the entry starts where the next byte would go
  Entry entry{screen_.row(), screen_.column()};
  return keyboard_.isTerminal() ? readEditedLine(entry) : readStreamLine(entry);
}

std::string Console::readEditedLine(Entry& entry) {
  LineEditor editor;
  screen_.setCursorShape(Screen::CursorShape::Underline);
  showEntry(entry, editor.text(), editor.cursor());
  for (;;) {
    show();
    std::optional<Key> key = keyboard_.readKey();
    if (!key) raiseFailure("the keyboard input ended");
    switch (editor.apply(*key)) {
      case LineEditor::Outcome::Accepted:
        acceptEntry(entry, editor.text());
        return editor.text();
      case LineEditor::Outcome::Break:
        breakEntry(entry, editor.text());
      case LineEditor::Outcome::Refused:
        display_.bell();
        break;
      case LineEditor::Outcome::ToggleLabels:
        toggleLabels();
        break;
      case LineEditor::Outcome::Editing:
        break;
    }
    screen_.setCursorShape(editor.insertMode() ? Screen::CursorShape::Block
                                               : Screen::CursorShape::Underline);
    showEntry(entry, editor.text(), editor.cursor());
  }
}

std::string Console::readStreamLine(Entry& entry) {
  std::string text;
  bool anyByte = false;
  for (;;) {
    std::optional<std::uint8_t> byte = nextStreamByte();
    if (!byte) {
      if (!anyByte) raiseFailure("standard input ended before a line was given");
      break;
    }
    anyByte = true;
    if (*byte == '\n') break;
    if (*byte == '\r') {
      skipLineFeed_ = true;
      break;
    }
    if (*byte == kBreakByte) {
      showEntry(entry, text, text.size());
      breakEntry(entry, text);
    }
    if (text.size() < LineEditor::kMostCharacters) text += static_cast<char>(*byte);
  }
  showEntry(entry, text, text.size());
  acceptEntry(entry, text);
  return text;
}

void Console::showEntry(Entry& entry, const std::string& text, std::size_t cursor) {
  constexpr int kColumns = Screen::kColumns;
  auto rowOf = [&](std::size_t index) {
    return entry.row + static_cast<int>((entry.column - 1 + index) / kColumns);
  };
  auto columnOf = [&](std::size_t index) {
    return static_cast<int>((entry.column - 1 + index) % kColumns) + 1;
  };
  // An entry that grows past row 24 scrolls the screen, as typing at the bottom would.
  if (entry.row <= Screen::kScrollRows) {
    std::size_t lastIndex = std::max(text.size(), cursor + 1) - 1;
    while (rowOf(lastIndex) > Screen::kScrollRows && entry.row > 1) {
      screen_.scrollUp();
      --entry.row;
    }
  }
  std::size_t cells = std::max(text.size(), entry.shownLength);
  for (std::size_t index = 0; index < cells; ++index) {
    int row = rowOf(index);
    if (row > Screen::kRows) break;
    screen_.setCell(row, columnOf(index), index < text.size() ? text[index] : ' ');
  }
  entry.shownLength = text.size();
  screen_.placeCursor(std::min(rowOf(cursor), Screen::kRows), columnOf(cursor), false);
}

void Console::placeAfterEntry(const Entry& entry, std::size_t length) {
  std::size_t end = static_cast<std::size_t>(entry.column - 1) + length;
  int row = entry.row + static_cast<int>(end / Screen::kColumns);
  int column = static_cast<int>(end % Screen::kColumns) + 1;
  bool pending = length > 0 && column == 1;
  if (pending) {
    --row;
    column = Screen::kColumns;
  }
  screen_.placeCursor(std::min(row, Screen::kRows), column, pending);
}

void Console::acceptEntry(const Entry& entry, const std::string& text) {
  screen_.setCursorShape(Screen::CursorShape::Hidden);
  placeAfterEntry(entry, text.size());
  display_.printed(text, holdsLineEnd(text));
  newLine();
  changed();
}

void Console::breakEntry(const Entry& entry, const std::string& text) {
  keyboard_.discardTypeAhead();
  screen_.setCursorShape(Screen::CursorShape::Hidden);
  placeAfterEntry(entry, text.size());
  display_.printed(text, holdsLineEnd(text));
  print("*Break*");
  show();
  throw BreakRequest{};
}

void Console::toggleLabels() {
  constexpr int kLabelRow = Screen::kRows;
  constexpr int kLabelWidth = 8;
  labelsShown_ = !labelsShown_;
  for (int column = 1; column <= Screen::kColumns; ++column) {
    std::uint8_t byte;
    if (labelsShown_) {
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
