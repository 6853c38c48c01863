#include "driver/ConversionState.h"

#include <optional>

#include "catalog/CatalogDataFile.h"
#include "catalog/CatalogLock.h"
#include "catalog/FieldNameFile.h"
#include "base/Failure.h"
#include "sylk/ItemReader.h"

namespace sylk2tav {

ConversionState::ConversionState() = default;
ConversionState::~ConversionState() = default;

std::optional<FileIdentity> ConversionState::sourceIdentity() const {
  if (!reader) return std::nullopt;
  return reader->identity();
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
  close(reader);
  close(fieldNames);
  close(dataFile);
  if (first) throw *first;
}

}  // namespace sylk2tav
