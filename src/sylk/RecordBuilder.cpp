#include "sylk/RecordBuilder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "base/ByteScan.h"
#include "base/Failure.h"
#include "base/Rounding.h"
#include "base/TextOps.h"
#include "sylk/ItemReader.h"

namespace sylk2tav {
namespace {

bool endsInQuote(std::string_view text) { return !text.empty() && text.back() == '"'; }

}  // namespace

std::string_view takeValue(std::string_view item) {
  if (item.empty()) raiseItemTooShort();  // as the cut of a character from nothing does
  item.remove_suffix(1);
  // The quote of a cell stands a few bytes in ("X2;K\""): an inline scan finds it sooner
  // than a library search is called.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(item.data());
  const std::uint8_t* quote = findByte(bytes, bytes + item.size(), '"');
  if (quote == bytes + item.size()) return item;
  return item.substr(static_cast<std::size_t>(quote - bytes) + 1);
}

namespace {

// A column of one or two digits before its ";" is the number of nearly every cell, and is
// what the general reading gives for it.
std::optional<float> plainColumnNumber(std::string_view text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.size() >= 3 && digit(text[1])) {
    if (text[2] == ';') return static_cast<float>(text[1] - '0');
    if (text.size() >= 4 && digit(text[2]) && text[3] == ';') {
      return static_cast<float>((text[1] - '0') * 10 + (text[2] - '0'));
    }
  }
  return std::nullopt;
}

}  // namespace

float columnNumber(std::string_view text) {
  if (text.size() < 2) raiseFailure("a cell of the file has no column number");
  if (std::optional<float> plain = plainColumnNumber(text)) return *plain;
  return toSingle(leadingNumber(text.substr(1)));
}

float shownRecordNumber(std::uint32_t number, const std::string& sourceName) {
  if (number > kLastRecordNumber) [[unlikely]] {
    raiseFailure(recordsPastTheLastText(sourceName));
  }
  return static_cast<float>(number);
}

RecordBuilder::RecordBuilder(ItemReader& reader, int fieldCount, std::string sourceName)
    : reader_(reader), fields_(fieldCount), sourceName_(std::move(sourceName)) {
  reader_.watchRefills([this] { keepValues(); });
}

RecordBuilder::~RecordBuilder() { reader_.watchRefills(nullptr); }

void RecordBuilder::keepValues() {
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    if (!values_[k].empty() && reader_.holds(values_[k])) {
      stored_[k].assign(values_[k]);
      values_[k] = stored_[k].view();
    }
  }
}

void RecordBuilder::SlotText::grow(std::size_t size) {
  std::size_t capacity = capacity_ == 0 ? 64 : capacity_;
  while (capacity < size) capacity *= 2;
  std::unique_ptr<char[]> bytes = std::make_unique<char[]>(capacity);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

std::size_t RecordBuilder::slot(float number) {
  // A whole column number of a field, the usual case, is its own rounding and counts no loss.
  if (number >= 1 && number <= static_cast<float>(fields_)) {
    int field = static_cast<int>(number);
    if (static_cast<float>(field) == number) return static_cast<std::size_t>(field);
  }
  bool plain = number >= 0 && number < kSlotCount && number == static_cast<float>(static_cast<int>(number));
  double whole = plain ? number : roundHalfToEven(number);
  if (!(whole >= 0 && whole < kSlotCount)) raiseOutsideColumns(number);
  int column = static_cast<int>(whole);
  if (column == 0 || column > fields_) {
    losses_.note(Loss::CellOutside,
                 {.record = static_cast<float>(recordNumber_), .column = column});
  }
  return static_cast<std::size_t>(column);
}

void RecordBuilder::raiseOutsideColumns(float number) const {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
  raiseFailure("a cell of '" + sourceName_ + "' names column " + text +
               ", outside the catalog's " + std::to_string(kLastField) + " fields");
}

void RecordBuilder::raiseMalformedCell(const char* what) const {
  raiseFailure("a cell of '" + sourceName_ + "' " + what + " (record " +
               std::to_string(recordNumber_) + ")");
}

// The item in hand loses its last character for good: a cell stored beyond the fields
// opens the next record as well, and is cut once more there.
inline void RecordBuilder::storeItem(float number) {
  std::size_t column = slot(number);
  if (item_.empty()) [[unlikely]] raiseMalformedCell("has no value");
  std::string_view value = takeValue(item_);
  if (reader_.holds(value)) {
    values_[column] = value;
  } else {
    storeCopy(column, value);
  }
  valuesGlyphsOnly_ &= itemGlyphsOnly_;  // a cell beyond the fields counts too: false is safe
  item_.remove_suffix(1);
}

// Counted where the cell is stored, once, however often it is stored.
void RecordBuilder::countUnquoted(float record, std::size_t column) {
  itemUnquoted_ = false;
  losses_.note(Loss::UnquotedCell, {.record = record, .field = static_cast<int>(column)});
}

// A value joined in a copy, or gathered by the reader: the next read reuses its storage.
void RecordBuilder::storeCopy(std::size_t column, std::string_view value) {
  stored_[column].assign(value);
  values_[column] = stored_[column].view();
  if (itemUnquoted_) countUnquoted(static_cast<float>(recordNumber_), column);
}

// The data ended with the item in hand: the record being built is the last, and a cell in
// hand never reaches its slot. A value without quotes there took in the lines after it, the
// line E among them when the file has one: that cell is counted with the others joined, and
// only a file that truly ends without an E line is said to.
void RecordBuilder::endOfData(float column) {
  dataEnded_ = true;
  if (!item_.starts_with("C;")) return;
  if (!(itemUnquoted_ && joinedEndLine_)) {
    losses_.note(Loss::LastCellLost, {.record = static_cast<float>(recordNumber_)});
  }
  if (!itemUnquoted_) return;
  // Its place is where the record loop would have stored it: a new row's cell opens the next
  // record at the slot that record begins with, a cell after the last one stored takes the
  // next field, any other opens the next record at its own column. Only a plain column
  // number is read: a cell that is never stored must not fail the run.
  auto record = static_cast<float>(recordNumber_);
  std::string_view cell = item_.substr(2);
  if (cell.starts_with('Y')) return countUnquoted(record + 1, placeOfSlot(startColumn_));
  std::optional<float> number = plainColumnNumber(cell);
  if (!number || *number == column + 1) return countUnquoted(record, placeOfSlot(column + 1));
  countUnquoted(record + 1, placeOfSlot(*number));
}

// A piece that is a line of its own holding E, joined to a cell as any other piece is.
void RecordBuilder::noteEndLine(bool pieceOpensLine, bool pieceIsE) {
  ItemReader::Ending ending = reader_.lastEnding();
  joinedEndLine_ |= pieceOpensLine && pieceIsE &&
                    (ending == ItemReader::Ending::LineEnd || ending == ItemReader::Ending::EndOfData);
}

// The slot a number names, for a warning's place only: rounded as a stored cell's is, and
// held to the slots.
std::size_t RecordBuilder::placeOfSlot(float number) {
  double whole = roundHalfToEven(number);
  return whole < 0 ? 0 : whole >= kSlotCount ? kSlotCount - 1 : static_cast<std::size_t>(whole);
}

bool RecordBuilder::atEndLine() const {
  if (item_.size() != 1 || item_[0] != 'E') return false;
  ItemReader::Ending ending = reader_.lastEnding();
  return ending == ItemReader::Ending::LineEnd || ending == ItemReader::Ending::EndOfData;
}

// What follows the line E is not converted; it is read on only to say whether it held more
// than padding.
void RecordBuilder::endAtEndLine() {
  endLineMet_ = true;
  ItemReader::Rest rest = reader_.skipRest();
  if (!rest.onlyPadding && rest.bytes > 0) losses_.note(Loss::BytesAfterEnd, {}, rest.bytes);
}

void RecordBuilder::raiseLongJoin() const {
  raiseFailure("a cell of '" + sourceName_ + "' is longer than " + std::to_string(kMostValueBytes) +
               " bytes");
}

// A piece cut at a comma belongs to the cell even when it ends in a quote (a value such as
// "Paris, " or " ,a"), and a piece that continues a cell is plain text, so that a quote at
// its start cannot swallow the lines after it.
// Most cells are whole in one item: that test stays inline in the record loop.
inline bool RecordBuilder::joinPieces() {
  if (endsInQuote(item_) && reader_.lastEnding() != ItemReader::Ending::Comma) return !reader_.peekAtEnd();
  return joinFurtherPieces();
}

// The item that opens a cell comes here unless it is whole, so this is where the line E is
// looked for: no data is then left.
bool RecordBuilder::joinFurtherPieces() {
  if (atEndLine()) {
    endAtEndLine();
    return false;
  }
  joinedEndLine_ = false;
  while (!endsInQuote(item_) || reader_.lastEnding() == ItemReader::Ending::Comma) {
    if (reader_.peekAtEnd()) return false;
    bool pieceOpensLine = reader_.lastEnding() == ItemReader::Ending::LineEnd;
    // A cell that reaches its line end without a quote held a value without quotes (a
    // number): the next line, a cell of its own, is joined to it all the same.
    if (reader_.lastEnding() != ItemReader::Ending::Comma && !itemUnquoted_ &&
        item_.find('"') == std::string_view::npos) {
      itemUnquoted_ = true;
      if (item_.data() != joined_.data()) joined_.assign(item_);
      item_ = joined_.view();
    }
    // Mostly the cell and the piece lie in the buffer with room for ", " between them, so
    // the reader lays the joined cell there, and it stays a view of the buffer.
    if (std::optional<std::string_view> whole = reader_.joinNextPlainItem(item_)) {
      if (whole->size() > kMostValueBytes) raiseLongJoin();
      item_ = *whole;
      itemGlyphsOnly_ = itemGlyphsOnly_ && reader_.itemHoldsGlyphsOnly();
      noteEndLine(pieceOpensLine, item_.ends_with(", E"));
      continue;
    }
    // The reader's view of the item ends with the next read: the cell is joined in a copy.
    if (item_.data() != joined_.data()) joined_.assign(item_);
    std::string_view piece = reader_.nextPlainItem();
    itemGlyphsOnly_ = itemGlyphsOnly_ && reader_.itemHoldsGlyphsOnly();
    if (joined_.size() + 2 + piece.size() > kMostValueBytes) raiseLongJoin();
    joined_.append(", ");
    joined_.append(piece);
    item_ = joined_.view();
    noteEndLine(pieceOpensLine, piece == "E");
  }
  return !reader_.peekAtEnd();
}

void RecordBuilder::start() {
  item_ = reader_.nextItem();
  itemGlyphsOnly_ = reader_.itemHoldsGlyphsOnly();
  dataLeft_ = joinPieces();  // the first cell is rebuilt like every other
  noRecords_ = endLineMet_;
}

bool RecordBuilder::buildRecord() {
  if (noRecords_) return false;
  storeItem(startColumn_);

  const float fieldCount = static_cast<float>(fields_);
  for (float column = startColumn_; column <= fieldCount; column += 1) {
    if (!dataLeft_) {
      dataEnded_ = true;
      break;
    }
    item_ = reader_.nextItem();
    itemGlyphsOnly_ = reader_.itemHoldsGlyphsOnly();
    dataLeft_ = joinPieces();
    if (!dataLeft_) {
      endOfData(column);
      break;
    }
    // The "C;" goes; an item shorter than that fails.
    if (item_.size() < 2) raiseMalformedCell("is too short to be read");
    item_.remove_prefix(2);
    if (item_.empty()) raiseMalformedCell("is empty");
    if (item_[0] == 'E') return false;  // the end item
    if (item_[0] == 'Y') break;        // a new row begins with the item in hand
    if (item_.size() < 2) raiseMalformedCell("has no column number");
    float number = columnNumber(item_);
    if (number != column + 1) {
      startColumn_ = number;  // a gap: the item opens the next record at its own slot
      break;
    }
    startColumn_ = 1;
    storeItem(column + 1);
  }
  return true;
}

void RecordBuilder::finishRecord() {
  ++recordNumber_;
  for (int k = 1; k <= fields_; ++k) values_[static_cast<std::size_t>(k)] = {};
  valuesGlyphsOnly_ = true;
}

}  // namespace sylk2tav
