// Reads the rows of a SYLK file: takes the cell items that follow the bounds record, joins
// the pieces of a cell that commas and line ends cut apart, and gathers the values of one
// row into field slots, one record at a time.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/ByteCopy.h"
#include "rows/Losses.h"
#include "rows/ReadingLimits.h"
#include "sylk/ItemReader.h"

namespace sylk2tav {

// Cuts the last character off `item` and returns what follows its first double quote (all
// of it when there is none). An empty item fails.
std::string_view takeValue(std::string_view item);

// The number after the first character of `text`; nothing after it fails.
float columnNumber(std::string_view text);

// `number` as the single that shows it; a number beyond the last fails, naming the file.
float shownRecordNumber(std::uint32_t number, const std::string& sourceName);

class RecordBuilder {
 public:
  // The last of the catalog's fields: slots 1 to it take the cells of their columns, and
  // slot 0, never shown or written, takes those of column 0.
  static constexpr int kLastField = 21;

  // `fieldCount` is whole, 1 to kLastField. `sourceName` names the file in failure details.
  RecordBuilder(ItemReader& reader, int fieldCount, std::string sourceName);
  ~RecordBuilder();
  RecordBuilder(const RecordBuilder&) = delete;
  RecordBuilder& operator=(const RecordBuilder&) = delete;

  // Reads the first cell; once, before the first record.
  void start();
  // The number of the record being built, as shown: 1 for the first. Fails for a record
  // after the last that a record number counts.
  float recordNumber() const { return shownRecordNumber(recordNumber_, sourceName_); }
  // Gathers the values of the next record. False when an end item came instead, or the
  // first cell was the line E: that record is neither shown nor written, and the
  // conversion is finished.
  bool buildRecord();
  // The values of slots 1 to the field count, in order.
  std::span<const std::string_view> values() const {
    return std::span(values_).subspan(1, static_cast<std::size_t>(fields_));
  }
  // True when those values are known to hold no byte below 20h, as the reader saw them.
  bool valuesHoldGlyphsOnly() const { return valuesGlyphsOnly_; }
  // After the record is built: its values are emptied and the next number counted.
  void finishRecord();
  // True once the data ended while a record was built: that record is the last.
  bool dataEnded() const { return dataEnded_; }

  // What the reading lost: cells whose column lies outside the fields (their values go to
  // a slot that is never shown or written), cells whose value had no quotes (so that the
  // cell after them was joined to them), the last cell when the data ended right after it,
  // and the bytes after the line E that ended the data when they are more than padding.
  const LossTable& losses() const { return losses_; }

 private:
  // A value or a cell being joined: storage that only grows and keeps its bytes as it does,
  // and an assignment or an append that is one copy. The text given must lie elsewhere.
  class SlotText {
   public:
    void assign(std::string_view text) {
      size_ = 0;
      append(text);
    }
    void append(std::string_view text) {
      if (size_ + text.size() > capacity_) grow(size_ + text.size());
      copyBytes(bytes_.get() + size_, text.data(), text.size());
      size_ += text.size();
    }
    std::size_t size() const { return size_; }
    const char* data() const { return bytes_.get(); }
    void clear() { size_ = 0; }
    std::string_view view() const { return {bytes_.get(), size_}; }

   private:
    void grow(std::size_t size);
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };

  // Adds the following pieces to `item_` with ", " while it does not end in a double quote
  // or its last piece was cut at a comma. False when the data ended first.
  bool joinPieces();
  bool joinFurtherPieces();
  [[noreturn]] void raiseLongJoin() const;
  std::size_t slot(float number);
  [[noreturn]] void raiseOutsideColumns(float number) const;
  // A cell that cannot be read at all: the file and the record being built say where.
  [[noreturn]] void raiseMalformedCell(const char* what) const;
  void storeItem(float number);
  [[gnu::noinline]] void storeCopy(std::size_t column, std::string_view value);
  void countUnquoted(float record, std::size_t column);
  // Before a refill of the reader's buffers: the values that lie in them are copied out.
  void keepValues();
  // `column` is the field of the last cell stored in the record being built.
  void endOfData(float column);
  void noteEndLine(bool pieceOpensLine, bool pieceIsE);
  static std::size_t placeOfSlot(float number);
  // True when the item in hand, where a cell would open, is the line E: the data ends
  // there as at the end of the file. A line E inside a cell's value is joined like any
  // other, as it is never where a cell opens.
  bool atEndLine() const;
  void endAtEndLine();

  ItemReader& reader_;
  int fields_;
  std::string sourceName_;
  // The cell in hand: a view of the reader's item, or of `joined_` once pieces are joined.
  // The view lasts until the next item is read; what must outlive it is copied.
  std::string_view item_;
  SlotText joined_;
  static constexpr int kSlotCount = kLastField + 1;  // slot 0 and the fields
  // A slot's value is the reader's view while it lies in the read buffer, which is mostly so
  // (how long such a view lasts is ruled in SourceBuffer.h), else a copy in its storage.
  std::array<std::string_view, kSlotCount> values_{};
  std::array<SlotText, kSlotCount> stored_;
  bool valuesGlyphsOnly_ = true;  // of the values stored since the record began
  bool itemGlyphsOnly_ = false;   // of the cell in hand
  // The cell in hand had no quotes and took in the next one; it is then joined in a copy,
  // so that only the store of a copy looks at this.
  bool itemUnquoted_ = false;
  float startColumn_ = 1;
  std::uint32_t recordNumber_ = 1;
  bool dataEnded_ = false;
  // Whether any byte was left after the cell in hand, as the last join found: nothing is
  // read between that look and the next, so it need not be taken again.
  bool dataLeft_ = false;
  LossTable losses_;
  bool endLineMet_ = false;
  bool joinedEndLine_ = false;  // the cell in hand took in a line E when its pieces were joined
  bool noRecords_ = false;  // the first cell item was the line E
};

}  // namespace sylk2tav
