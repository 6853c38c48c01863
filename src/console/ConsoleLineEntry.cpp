// The console's line entry: a line edited on the keyboard at the cursor, or taken from a
// redirected standard input as it comes, and echoed as if it had been typed.
#include "console/Console.h"

#include <algorithm>
#include <optional>

#include "console/LineEditor.h"
#include "base/Failure.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kBreakByte = 0x03;

// An entered text as the display takes it: printed, as if it had been typed.
Printed echoed(std::string_view text) {
  Printed printed;
  printed.text = text;
  printed.textHoldsLineEnds = text.find_first_of("\r\n") != text.npos;
  return printed;
}

}  // namespace

std::optional<std::uint8_t> Console::nextStreamByte() {
  for (;;) {
    std::optional<Key> key = keyboard_.readKey();
    if (!key) return std::nullopt;
    bool skip = skipLineFeed_ && key->code == '\n';
    skipLineFeed_ = false;
    if (!skip) return key->code;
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
        screen_.ringBell();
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
  Printed printed = echoed(text);
  closeLine(printed);
  changed(printed);
}

void Console::breakEntry(const Entry& entry, const std::string& text) {
  keyboard_.discardTypeAhead();
  // The typed text goes to the display before the cursor leaves the entry: a stream writes
  // it ahead of "*Break*", and a terminal that showed the entry draws no frame between them.
  changed(echoed(text));
  screen_.setCursorShape(Screen::CursorShape::Hidden);
  placeAfterEntry(entry, text.size());
  print("*Break*");
  show();
  throw BreakRequest{};
}

}  // namespace sylk2tav
