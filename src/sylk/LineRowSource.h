// The rows of a SYLK file in the line-by-line shape: the cell items after the bounds record,
// gathered into records by the record builder, from a reader that the bounds record was
// read from.
#pragma once

#include <string>

#include "sylk/RecordBuilder.h"
#include "sylk/RowSource.h"

namespace sylk2tav {

class ItemReader;

class LineRowSource final : public RowSource {
 public:
  // `reader` stands after the bounds record and outlives this source; `fieldCount` is whole,
  // 1 to 21. `sourceName` names the file in failure details.
  LineRowSource(ItemReader& reader, float recordCount, int fieldCount, std::string sourceName);

  float recordCount() const override { return recordCount_; }
  int fieldCount() const override { return fieldCount_; }
  void start() override { builder_.start(); }
  float recordNumber() const override { return builder_.recordNumber(); }
  bool nextRecord() override { return builder_.buildRecord(); }
  std::span<const std::string_view> values() const override { return builder_.values(); }
  bool valuesHoldGlyphsOnly() const override { return builder_.valuesHoldGlyphsOnly(); }
  std::uint32_t finishRecord() override { return builder_.finishRecord(); }
  bool ended() const override { return builder_.dataEnded(); }
  LossTable losses() const override { return builder_.losses(); }
  std::uint64_t bytesRead() const override;
  std::uint64_t fileSize() const override;
  FileIdentity identity() const override;
  void close() override;

 private:
  ItemReader& reader_;
  float recordCount_;
  int fieldCount_;
  RecordBuilder builder_;
};

}  // namespace sylk2tav
