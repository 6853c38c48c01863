#include "sylk/RecordBuilder.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
#include "base/Failure.h"
#include "sylk/ItemReader.h"
#include "base/TextOps.h"

namespace sylk2tav {
namespace {

constexpr int kNumberRow = 3;
constexpr int kFirstValueRow = 4;
constexpr int kBlankWidth = 79;

bool endsInQuote(const std::string& text) { return !text.empty() && text.back() == '"'; }

}  // namespace

std::string_view takeValue(std::string& item) {
  int length = static_cast<int>(item.size());
  item.resize(firstChars(item, length - 1).size());
  std::size_t quote = item.find('"');
  int quotePosition = quote == std::string::npos ? 0 : static_cast<int>(quote) + 1;
  return lastChars(item, length - quotePosition - 1);
}

float columnNumber(std::string_view text) {
  if (text.size() < 2) raiseFailure(FailureKind::Text, "a cell of the file has no column number");
  return toSingle(leadingNumber(text.substr(1)));
}

float nextRecordNumber(float recordNumber) {
  float next = recordNumber + 1;
  if (next == recordNumber) {
    raiseFailure(FailureKind::Number,
                 "the file holds more rows than a record number counts (16,777,216)");
  }
  return next;
}

RecordBuilder::RecordBuilder(Console& console, ConversionState& state)
    : console_(console), state_(state) {
  fields_ = static_cast<int>(roundHalfEven(state.fieldCount));
}

std::string& RecordBuilder::slot(float number) {
  double whole = roundHalfEven(number);
  if (!(whole >= 0 && whole < kSlots)) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
    raiseFailure(FailureKind::Record, "a cell of '" + state_.sourcePath + "' names column " +
                                          text + ", outside the catalog's 21 fields");
  }
  return values_[static_cast<std::size_t>(whole)];
}

bool RecordBuilder::joinPieces() {
  while (!endsInQuote(item_)) {
    if (state_.reader->atEnd()) return false;
    state_.reader->readItem(piece_);
    if (item_.size() + 2 + piece_.size() > kLongestJoin) {
      raiseFailure(FailureKind::Text,
                   "a cell of '" + state_.sourcePath + "' is longer than 32767 bytes");
    }
    item_ += ", ";
    item_ += piece_;
  }
  return !state_.reader->atEnd();
}

void RecordBuilder::run() {
  console_.clear();
  printBanner(console_, "      Converting The Files      ");
  state_.reader->readItem(item_);
  joinPieces();  // the first cell is rebuilt like every other
  while (buildRecord()) {
  }
}

bool RecordBuilder::buildRecord() {
  console_.moveTo(kNumberRow, 1);
  console_.printTemplate("Record number: #######, of #######,",
                         {recordNumber_, state_.recordCount}, true);
  slot(startColumn_).assign(takeValue(item_));

  const float fieldCount = state_.fieldCount;
  for (float column = startColumn_; column <= fieldCount; column += 1) {
    if (state_.reader->atEnd()) {
      endFlag_ = true;
      break;
    }
    state_.reader->readItem(item_);
    if (!joinPieces()) {
      endFlag_ = true;
      break;
    }
    // The "C;" goes; an item shorter than that fails.
    std::size_t kept = lastChars(item_, static_cast<int>(item_.size()) - 2).size();
    item_.erase(0, item_.size() - kept);
    if (item_.empty()) raiseFailure(FailureKind::Text, "a cell of the file is empty");
    if (item_[0] == 'E') return false;  // the end item: this record is neither shown nor written
    if (item_[0] == 'Y') break;        // a new row begins with the item in hand
    float number = columnNumber(item_);
    if (number != column + 1) {
      startColumn_ = number;  // a gap: the item opens the next record at its own slot
      break;
    }
    startColumn_ = 1;
    slot(column + 1).assign(takeValue(item_));
  }
  writeRecord();
  return !endFlag_;
}

void RecordBuilder::writeRecord() {
  static const std::string kBlankRow(kBlankWidth, ' ');
  CatalogDataFile& dataFile = *state_.dataFile;
  for (int k = 1; k <= fields_; ++k) {
    console_.moveTo(k + kFirstValueRow - 1, 1);
    console_.print(kBlankRow);
    console_.moveTo(k + kFirstValueRow - 1, 1);
    console_.printLine(values_[static_cast<std::size_t>(k)]);
    dataFile.setField(k, values_[static_cast<std::size_t>(k)]);
  }
  dataFile.setStatus();
  recordNumber_ = nextRecordNumber(recordNumber_);
  dataFile.writeRecord(recordNumber_);
  for (int k = 1; k <= fields_; ++k) values_[static_cast<std::size_t>(k)].clear();
}

void runRecordStage(Console& console, ConversionState& state) {
  RecordBuilder(console, state).run();
}

}  // namespace sylk2tav
