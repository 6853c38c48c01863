/*
 * Gives a conversion's state the dialogue's defaults, tells which SYLK file is open and closes
 * everything in one call.
 */
#include "driver/ConversionState.h"

#include <memory>
#include <optional>

#include "base/Failure.h"
#include "rows/RowSource.h"
#include "sylk/ItemReader.h"

namespace sylk2tav {

ConversionState::ConversionState()
    : names(std::make_unique<TypedNames>()), catalog(std::make_unique<CatalogFiles>()) {}
// Defined here because unique_ptr needs ItemReader and RowSource complete to delete them.
ConversionState::~ConversionState() = default;

std::optional<FileIdentity> ConversionState::sourceIdentity() const {
  if (rows) return rows->identity();
  if (reader) return reader->identity();
  return std::nullopt;
}

void ConversionState::closeFiles() {
  closeEach(rows, reader, catalog);
}

}  // namespace sylk2tav
