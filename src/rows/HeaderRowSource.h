// The rows of a file whose first row holds the field names: the names are read from it
// before the first record, and the records are the rows after it, numbered from 1.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rows/RowSource.h"

namespace sylk2tav {

class HeaderRowSource final : public RowSource {
 public:
  explicit HeaderRowSource(std::unique_ptr<RowSource> rows);

  // Once, in place of start(): the values of the first row, one per field; nullopt when the
  // data ended before any row.
  std::optional<std::vector<std::string>> readNames();

  // The file's count less the names row, which the count of its rows takes in.
  float recordCount() const override;
  int fieldCount() const override { return rows_->fieldCount(); }
  // The file's rows count the names row among them.
  std::uint32_t lastRecordNumber() const override {
    return rows_->lastRecordNumber() - kNamesRows;
  }
  void start() override {}
  bool next(Row& row) override;
  // Places as the records are numbered: a cell outside the fields in the names row is in
  // record 0.
  LossTable losses() const override;
  // Record 0 is the names row, the sheet's first.
  SourcePlace sourcePlace(float record, int field) const override;
  std::uint64_t fileSize() const override { return rows_->fileSize(); }
  FileIdentity identity() const override { return rows_->identity(); }
  void close() override { rows_->close(); }

 private:
  // How far the records' numbers lie below the file's rows': every renumbering is by it.
  static constexpr std::uint32_t kNamesRows = 1;

  std::unique_ptr<RowSource> rows_;
  bool namesRowWasLast_ = false;
  bool namesRowBlank_ = false;  // counted by the rows as a blank row, though no record
};

}  // namespace sylk2tav
