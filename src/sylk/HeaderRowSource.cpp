#include "sylk/HeaderRowSource.h"

#include <utility>

namespace sylk2tav {

HeaderRowSource::HeaderRowSource(std::unique_ptr<RowSource> rows) : rows_(std::move(rows)) {}

std::optional<std::vector<std::string>> HeaderRowSource::readNames() {
  rows_->start();
  if (!rows_->nextRecord()) return std::nullopt;
  std::span<const std::string_view> values = rows_->values();
  std::vector<std::string> names(values.begin(), values.end());
  namesRowWasLast_ = rows_->ended();
  namesRowBlank_ = rows_->losses()[Loss::BlankRow].count > 0;
  rows_->finishRecord();
  return names;
}

float HeaderRowSource::recordCount() const {
  float count = rows_->recordCount();
  return count >= 1 ? count - 1 : count;
}

LossTable HeaderRowSource::losses() const {
  LossTable losses = rows_->losses();
  losses.shiftRecords(-1);
  if (namesRowBlank_) losses.takeBack(Loss::BlankRow);
  return losses;
}

SourcePlace HeaderRowSource::sourcePlace(float record, int field) const {
  SourcePlace place = rows_->sourcePlace(record + 1, field);
  place.namesRow = record == 0;
  return place;
}

}  // namespace sylk2tav
