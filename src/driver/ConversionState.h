// What the steps of a conversion share: the file and how it is read, where its names come
// from and its catalog goes, as the set-up chose them; then what the steps find: the counts
// the file declares, its rows, and what was cut or left out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Directory.h"
#include "base/FileIdentity.h"
#include "driver/CatalogSink.h"
#include "driver/NameSource.h"
#include "rows/Losses.h"
#include "rows/SourcePath.h"
#include "sheet/SpreadsheetOptions.h"

namespace sylk2tav {

class ItemReader;
class RowSource;
class ProgressLine;

struct ConversionState {
  // The dialogue's: typed names, the real catalog, the file read line by line.
  ConversionState();
  ~ConversionState();
  ConversionState(const ConversionState&) = delete;
  ConversionState& operator=(const ConversionState&) = delete;

  // Closes every open file; a close that fails throws, after the others are closed.
  void closeFiles();
  // The SYLK file once it is open: the catalog must never open or delete it.
  std::optional<FileIdentity> sourceIdentity() const;

  // The file, as the set-up or the dialogue named it.
  std::string sourcePath;                       // exactly as typed
  std::string openPath;                         // the typed path as the host names the file;
                                                // failure and warning lines name it so too
  SourceOrigin sourceOrigin = SourceOrigin::NamedFile;  // or standard input, which the
                                                        // paths then name for those lines
  // How the run goes, as the set-up chose.
  std::optional<SpreadsheetOptions> general;    // read as spreadsheets write SYLK, so
  std::unique_ptr<NameSource> names;            // typed, given, or the first row
  std::unique_ptr<CatalogSink> catalog;         // the files, or a dry run's report
  std::unique_ptr<Directory> catalogDirectory;  // where the catalog goes, when not here
  ProgressLine* progress = nullptr;             // shown while records are written, if at all

  // What the steps find.
  std::unique_ptr<ItemReader> reader;           // the SYLK file, read for its bounds item
  std::unique_ptr<RowSource> rows;              // its rows, once the counts are known good;
                                                // it may read through `reader`, so it goes first
  float recordCount = 0;                        // as the bounds item declares
  int fieldCount = 0;                           // 1 to 21 once readCounts is done
  LossTable losses;                             // what the conversion cut or left out
  std::optional<float> recordsWritten;          // once the record stage ran to its end
};

}  // namespace sylk2tav
