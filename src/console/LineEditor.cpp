/*
 * Edits the entry one key at a time: apply sends byte keys to applyCharacter and the rest to
 * applySpecial, and both change the shared text, cursor and insert mode. The cursor stays between
 * 0 and the text's length, which the erase calls rely on, and the text never grows past
 * kMostCharacters. A refused key leaves all three as they were. Enter and the break keys leave the
 * text in place for the caller to read.
 */
#include "console/LineEditor.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kCtrlC = 0x03, kCtrlE = 0x05, kBackspace = 0x08, kTab = 0x09,
                       kLineFeed = 0x0A, kEnter = 0x0D, kCtrlR = 0x12, kCtrlT = 0x14,
                       kCtrlU = 0x15, kEsc = 0x1B;

// ASCII's letters and digits: the line holds code page 437, which the C library's isalnum,
// reading the locale's charset, would take for Latin-1 or another.
bool isWordByte(char byte) {
  // Bytes of 80h and up fail these tests whether char is signed or not, so an accented letter ends
  // a word.
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
}

}  // namespace

LineEditor::Outcome LineEditor::apply(Key key) {
  if (key.kind == KeyKind::Character) return applyCharacter(key.code);
  return applySpecial(key);
}

// Overwriting keeps the length, so it still works in a full entry; only insert mode or a cursor at
// the end needs room.
LineEditor::Outcome LineEditor::type(char byte) {
  if (!insertMode_ && cursor_ < text_.size()) {
    text_[cursor_++] = byte;
    return Outcome::Editing;
  }
  if (text_.size() >= kMostCharacters) return Outcome::Refused;
  text_.insert(cursor_++, 1, byte);
  return Outcome::Editing;
}

LineEditor::Outcome LineEditor::insertBlanks(std::size_t count) {
  if (text_.size() + count > kMostCharacters) return Outcome::Refused;
  text_.insert(cursor_, count, ' ');
  cursor_ += count;
  return Outcome::Editing;
}

LineEditor::Outcome LineEditor::applyCharacter(std::uint8_t code) {
  switch (code) {
    case kEnter:
      return Outcome::Accepted;
    case kCtrlC:
      return Outcome::Break;
    case kBackspace:
      if (cursor_ > 0) {
        text_.erase(--cursor_, 1);
      } else if (!text_.empty()) {
        // At the start there is nothing to the left, so the first character goes instead and the
        // cursor stays at 0.
        text_.erase(0, 1);
      }
      return Outcome::Editing;
    case kTab:
      // Blanks up to the next multiple of 8, inserted even in overwrite mode: 3 from column 5, 8
      // from column 8. If they do not all fit, none go in.
      return insertBlanks(8 - cursor_ % 8);
    case kLineFeed:
      return Outcome::Editing;
    case kCtrlR:
      insertMode_ = !insertMode_;
      return Outcome::Editing;
    case kCtrlT:
      return Outcome::ToggleLabels;
    case kEsc:
    case kCtrlU:
      text_.clear();
      cursor_ = 0;
      insertMode_ = false;
      return Outcome::Editing;
    case kCtrlE:
      text_.erase(cursor_);
      insertMode_ = false;
      return Outcome::Editing;
    default:
      if (code < 0x20) return Outcome::Refused;
      return type(static_cast<char>(code));
  }
}

LineEditor::Outcome LineEditor::applySpecial(Key key) {
  switch (key.kind) {
    case KeyKind::CtrlBreak:
      return Outcome::Break;
    case KeyKind::Delete:
      if (cursor_ < text_.size()) text_.erase(cursor_, 1);
      return Outcome::Editing;
    case KeyKind::Insert:
      insertMode_ = !insertMode_;
      return Outcome::Editing;
    case KeyKind::Function:
      return Outcome::Editing;
    case KeyKind::Home:
      cursor_ = 0;
      break;
    case KeyKind::End:
      cursor_ = text_.size();
      break;
    case KeyKind::Left:
      if (cursor_ > 0) --cursor_;
      break;
    case KeyKind::Right:
      if (cursor_ == text_.size()) {
        if (text_.size() >= kMostCharacters) return Outcome::Refused;
        // Moving right at the end adds a blank to step over, so the cursor never passes the text.
        text_ += ' ';
      }
      ++cursor_;
      break;
    case KeyKind::CtrlLeft:
      wordLeft();
      break;
    case KeyKind::CtrlRight:
      wordRight();
      break;
    case KeyKind::CtrlEnd:
      text_.erase(cursor_);
      break;
    default:
      return Outcome::Refused;  // Up, Down, PgUp, PgDn, modified, unknown and unmappable keys
  }
  insertMode_ = false;  // every movement ends insert mode
  return Outcome::Editing;
}

// Skips the gap, then the word: in "LOAD FILE" the cursor goes from 5 to 0.
void LineEditor::wordLeft() {
  while (cursor_ > 0 && !isWordByte(text_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordByte(text_[cursor_ - 1])) --cursor_;
}

void LineEditor::wordRight() {
  while (cursor_ < text_.size() && isWordByte(text_[cursor_])) ++cursor_;
  while (cursor_ < text_.size() && !isWordByte(text_[cursor_])) ++cursor_;
}

}  // namespace sylk2tav
