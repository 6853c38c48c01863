// The rows of a SYLK file in the line-by-line shape: the cell items after the bounds record,
// gathered into records by the record builder, from a reader that the bounds record was
// read from.
#pragma once

#include <string>

#include "rows/RowSource.h"
#include "sylk/RecordBuilder.h"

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
  bool next(Row& row) override;
  LossTable losses() const override { return builder_.losses(); }
  std::uint64_t fileSize() const override;
  FileIdentity identity() const override;
  void close() override;

 private:
  ItemReader& reader_;
  float recordCount_;
  int fieldCount_;
  RecordBuilder builder_;
  bool gathered_ = false;  // a record was handed out, and is finished only at the next call
  bool over_ = false;      // the data ended: no record follows
};

}  // namespace sylk2tav
