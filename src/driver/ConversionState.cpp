#include "driver/ConversionState.h"

#include <memory>
#include <optional>

#include "base/Failure.h"
#include "rows/RowSource.h"
#include "sylk/ItemReader.h"

namespace sylk2tav {

ConversionState::ConversionState()
    : names(std::make_unique<TypedNames>()), catalog(std::make_unique<CatalogFiles>()) {}
ConversionState::~ConversionState() = default;

std::optional<FileIdentity> ConversionState::sourceIdentity() const {
  if (rows) return rows->identity();
  if (reader) return reader->identity();
  return std::nullopt;
}

void ConversionState::closeFiles() {
  std::optional<Failure> first;
  auto close = [&first](auto& file) {
    if (!file) return;
    try {
      file->close();
    } catch (const Failure& failure) {
      if (!first) first = failure;
    }
  };
  close(rows);
  close(reader);
  close(catalog);
  if (first) throw *first;
}

}  // namespace sylk2tav
