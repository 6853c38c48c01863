// The record stage: reads the cell items of the SYLK file, gathers the values of one row
// into the field slots, shows them and writes each finished row as one data record.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace sylk2tav {

class Console;
struct ConversionState;

// Cuts the last character off `item` and returns what follows its first double quote (all
// of it when there is none). An empty item fails.
std::string_view takeValue(std::string& item);

// The number after the first character of `text`; nothing after it fails.
float columnNumber(std::string_view text);

// The record number after `recordNumber`. Single precision counts whole numbers exactly
// only up to 2^24; past that, adding 1 changes nothing and every further row would
// overwrite the same record, so that is a failure instead.
float nextRecordNumber(float recordNumber);

class RecordBuilder {
 public:
  static constexpr int kSlots = 22;  // slot 0 is never shown or written
  static constexpr std::size_t kLongestJoin = 32767;

  RecordBuilder(Console& console, ConversionState& state);
  void run();

 private:
  // Builds, shows and writes one record; false once the conversion is finished.
  bool buildRecord();
  // Adds the following items to `item_` with ", " until it ends in a double quote. False
  // when the data ended first.
  bool joinPieces();
  void writeRecord();
  std::string& slot(float number);

  Console& console_;
  ConversionState& state_;
  std::string item_;
  std::string piece_;
  std::array<std::string, kSlots> values_;
  float startColumn_ = 1;
  float recordNumber_ = 1;
  bool endFlag_ = false;
  int fields_ = 0;
};

void runRecordStage(Console& console, ConversionState& state);

}  // namespace sylk2tav
