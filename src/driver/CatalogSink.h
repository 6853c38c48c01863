// Where a conversion's catalog goes: the real files (CONVERT.SET, CONVERT.DAT, under the
// directory's lock), or, for a dry run, a line on standard output that says what they would
// have held. The stages write to a sink and never ask which one it is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileIdentity.h"

namespace sylk2tav {

class CatalogSink {
 public:
  virtual ~CatalogSink() = default;

  // Before the names: refuses, changing nothing, a catalog whose files could not both be
  // written; then CONVERT.DAT is gone and CONVERT.SET open. `source` is the SYLK file, never
  // to be opened or deleted as a catalog file.
  virtual void beginNames(std::optional<FileIdentity> source) = 0;
  // The name of field `slot` (from 1), as typed or given, cut to its width when stored.
  virtual void writeName(int slot, std::string_view name) = 0;
  // After the last name: the slots beyond `fieldCount` marked unused.
  virtual void endNames(int fieldCount) = 0;
  // CONVERT.DAT created with its header, laid out for data records.
  virtual void beginRecords(float recordCount, int fieldCount,
                            std::optional<FileIdentity> source) = 0;
  // Writes `bytes`, made by DataRecord, as data record `record` (from 1), as
  // CatalogDataFile::writeRecord takes it.
  virtual void writeRecord(std::int64_t record, std::span<const std::uint8_t> bytes) = 0;
  // Once the record stage ran to its end, `recordsWritten` of `fieldCount` fields from `file`.
  virtual void finish(const std::string& file, float recordsWritten, int fieldCount) = 0;
  // Closes what is open; a close that fails throws, after the others are closed.
  virtual void close() = 0;
};

class CatalogLock;
class FieldNameFile;
class CatalogDataFile;

// The catalog in the current directory, held under its lock from the first touch to the end.
class CatalogFiles final : public CatalogSink {
 public:
  CatalogFiles();
  ~CatalogFiles() override;

  void beginNames(std::optional<FileIdentity> source) override;
  void writeName(int slot, std::string_view name) override;
  void endNames(int fieldCount) override;
  void beginRecords(float recordCount, int fieldCount, std::optional<FileIdentity> source) override;
  void writeRecord(std::int64_t record, std::span<const std::uint8_t> bytes) override;
  void finish(const std::string&, float, int) override {}
  void close() override;

 private:
  std::unique_ptr<CatalogLock> lock_;
  std::unique_ptr<FieldNameFile> names_;
  std::unique_ptr<CatalogDataFile> data_;
};

// A dry run: the catalog is checked as a conversion would check it, written nowhere, and
// what it would hold said at the end: "'people.slk': 4 records of 3 fields, named 'Name',
// 'City', 'Note'" (the names only when some were given).
class DryRunReport final : public CatalogSink {
 public:
  explicit DryRunReport(bool namesGiven) : namesGiven_(namesGiven) {}

  void beginNames(std::optional<FileIdentity> source) override;
  void writeName(int, std::string_view name) override;
  void endNames(int) override {}
  void beginRecords(float recordCount, int, std::optional<FileIdentity>) override;
  void writeRecord(std::int64_t, std::span<const std::uint8_t>) override {}
  void finish(const std::string& file, float recordsWritten, int fieldCount) override;
  void close() override {}

 private:
  bool namesGiven_;
  std::vector<std::string> names_;  // as CONVERT.SET would hold them
};

}  // namespace sylk2tav
