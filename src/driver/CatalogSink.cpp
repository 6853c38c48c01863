#include "driver/CatalogSink.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "base/FdWriter.h"
#include "base/Failure.h"
#include "catalog/CatalogDataFile.h"
#include "catalog/CatalogFormat.h"
#include "catalog/CatalogLock.h"
#include "catalog/FieldNameFile.h"
#include "catalog/MbfSingle.h"
#include "console/HostText.h"
#include "driver/Diagnostic.h"

namespace sylk2tav {

CatalogFiles::CatalogFiles() = default;
CatalogFiles::~CatalogFiles() = default;

void CatalogFiles::beginNames(std::optional<FileIdentity> source) {
  lock_ = std::make_unique<CatalogLock>();  // one writer per catalog
  // Nothing is erased unless both files can then be written.
  CatalogDataFile::checkReplaceable(source);
  FieldNameFile::checkWritable(source);
  CatalogDataFile::erase(source);
  names_ = std::make_unique<FieldNameFile>(source);
}

void CatalogFiles::writeName(int slot, std::string_view name) { names_->writeName(slot, name); }

void CatalogFiles::endNames(int fieldCount) { names_->writeUnusedAfter(fieldCount); }

void CatalogFiles::beginRecords(float recordCount, int fieldCount,
                                std::optional<FileIdentity> source) {
  data_ = std::make_unique<CatalogDataFile>(recordCount, fieldCount, source);
}

void CatalogFiles::writeRecord(std::int64_t record, std::span<const std::uint8_t> bytes) {
  data_->writeRecord(record, bytes);
}

void CatalogFiles::close() { closeEach(names_, data_); }

void DryRunReport::beginNames(std::optional<FileIdentity> source) {
  // A dry run takes no lock, but says as a conversion would that a file could not be written.
  CatalogDataFile::checkReplaceable(source);
  FieldNameFile::checkWritable(source);
}

void DryRunReport::writeName(int, std::string_view name) {
  names_.emplace_back(name.substr(0, catalog::kNameWidth));
}

void DryRunReport::beginRecords(float recordCount, int, std::optional<FileIdentity>) {
  // No header is written, but the count must fit it as a conversion's would.
  MbfSingle::fromFloat(recordCount);
}

void DryRunReport::finish(const std::string& file, float recordsWritten, int fieldCount) {
  char records[32];
  std::snprintf(records, sizeof records, "%.0f", static_cast<double>(recordsWritten));
  std::string line = "'" + printable(file) + "': " + records +
                     (recordsWritten == 1 ? " record" : " records") + " of " +
                     std::to_string(fieldCount) + (fieldCount == 1 ? " field" : " fields");
  if (namesGiven_) {
    // Each name in code page 437, as stored, shown in the host's charset.
    HostText host;
    const char* separator = ", named '";
    for (const std::string& name : names_) {
      line += separator + printable(host.fromCp437(name)) + "'";
      separator = ", '";
    }
  }
  writeAll(STDOUT_FILENO, line + "\n", "standard output");
}

}  // namespace sylk2tav
