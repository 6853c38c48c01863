#include "rows/HeaderRowSource.h"

#include <utility>

namespace sylk2tav {

HeaderRowSource::HeaderRowSource(std::unique_ptr<RowSource> rows) : rows_(std::move(rows)) {}

std::optional<std::vector<std::string>> HeaderRowSource::readNames() {
  rows_->start();
  Row names;
  if (!rows_->next(names)) return std::nullopt;
  namesRowWasLast_ = names.last;
  namesRowBlank_ = rows_->losses()[Loss::BlankRow].count > 0;
  return std::vector<std::string>(names.values.begin(), names.values.end());
}

float HeaderRowSource::recordCount() const {
  float count = rows_->recordCount();
  return count >= kNamesRows ? count - kNamesRows : count;
}

bool HeaderRowSource::next(Row& row) {
  if (namesRowWasLast_ || !rows_->next(row)) return false;
  row.number -= kNamesRows;
  return true;
}

LossTable HeaderRowSource::losses() const {
  LossTable losses = rows_->losses();
  losses.shiftRecords(-static_cast<float>(kNamesRows));
  if (namesRowBlank_) losses.takeBack(Loss::BlankRow);
  return losses;
}

SourcePlace HeaderRowSource::sourcePlace(float record, int field) const {
  SourcePlace place = rows_->sourcePlace(record + kNamesRows, field);
  place.namesRow = record == 0;
  return place;
}

}  // namespace sylk2tav
