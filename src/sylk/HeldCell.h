// One cell of a held row: its value as the file gave it, not yet shown, and its own format.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/ByteCopy.h"
#include "sylk/SheetFormats.h"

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
  enum class Kind : std::uint8_t { Empty, Text, Number, Boolean, Error, FormulaOnly };
  Kind kind = Kind::Empty;
  bool plainDecimal = false;         // a number whose text is already its General form
  bool plainText = false;            // text of bytes 20h to 7Eh alone, the same in code page 437
  std::int8_t decimals = 0;          // for a plain decimal, the digits after its point
  int format = SheetFormats::kNone;  // the cell's own format, if an F record gave one
  double number = 0;
  HeldText text;  // the text of a value, its ";;" undone and its quotes removed

  // Every value stored starts from here, so that nothing of the value before it is left;
  // the cell's own format stays, as F records give it apart from the value.
  void clearValue() {
    kind = Kind::Empty;
    plainDecimal = false;
    plainText = false;
    decimals = 0;
    number = 0;
    text.clear();
  }
  // An empty cell without a format of its own, as a row let go of leaves it.
  void clear() {
    clearValue();
    format = SheetFormats::kNone;
  }
};

}  // namespace sylk2tav
