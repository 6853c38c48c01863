// One cell of a held row: its value as the file gave it, not yet shown, and its own format.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/ByteCopy.h"
#include "sheet/SheetFormats.h"

namespace sylk2tav {

// The bytes of a held value: a buffer that keeps its size for the next value stored in it,
// or a view of bytes that stand elsewhere while they last.
class HeldText {
 public:
  std::string_view view() const { return {borrowed_ != nullptr ? borrowed_ : bytes_.get(), size_}; }
  std::size_t capacity() const { return capacity_; }
  bool borrowed() const { return borrowed_ != nullptr; }
  void clear() {
    size_ = 0;
    borrowed_ = nullptr;
  }
  void assign(std::string_view text) {
    if (text.size() > capacity_) grow(text.size());
    copyBytes(bytes_.get(), text.data(), text.size());
    size_ = text.size();
    borrowed_ = nullptr;
  }
  // Sets the text to a view of `text`, whose bytes must be copied (assign) before they go.
  void borrow(std::string_view text) {
    borrowed_ = text.data();
    size_ = text.size();
  }
  // Sets the text to `text` with each ";;" made one ";", when its capacity holds `text`.
  void assignUnescaped(std::string_view text);

 private:
  void grow(std::size_t size);
  std::unique_ptr<char[]> bytes_;
  const char* borrowed_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct HeldCell {
  // What the value is and how it is shown; all a value is told by is its kind, so that
  // nothing of a value before it can win over it.
  enum class Kind : std::uint8_t {
    Empty,
    Text,          // shown through the charset
    PlainText,     // bytes 20h to 7Fh alone, in a charset that reads 20h to 7Eh as code page
                   // 437 does: shown as they stand
    Number,        // its value in `number`
    PlainDecimal,  // a number whose text is already its General form, `decimals` after its
                   // point
    True,
    False,
    Error,        // its name in `text`
    FormulaOnly,  // a formula without a value
  };
  Kind kind = Kind::Empty;
  std::int8_t decimals = 0;          // of a plain decimal, the digits after its point
  int format = SheetFormats::kNone;  // the cell's own format, if an F record gave one
  double number = 0;                 // of a number
  HeldText text;  // of a text, a plain decimal or an error: its ";;" undone, its quotes removed

  // Every value stored starts from here, and every cell let go of: nothing of the value
  // before is left. The cell's own format stays, as F records give it apart from the value.
  void clearValue() {
    kind = Kind::Empty;
    decimals = 0;
    number = 0;
    text.clear();
  }
  // An empty cell without a format of its own, as a row let go of leaves it.
  void clear() {
    clearValue();
    format = SheetFormats::kNone;
  }
  // Whether the value is bytes in `text`.
  static bool holdsText(Kind kind) {
    return kind == Kind::Text || kind == Kind::PlainText || kind == Kind::PlainDecimal ||
           kind == Kind::Error;
  }
};

}  // namespace sylk2tav
