// What the stages of a conversion share: the typed path, the counts the SYLK file declares,
// and the files that stay open until the end of the run.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Directory.h"
#include "base/FileIdentity.h"
#include "sylk/Losses.h"
#include "sylk/SourcePath.h"
#include "sylk/SpreadsheetOptions.h"

namespace sylk2tav {

class ItemReader;
class RowSource;
class CatalogLock;
class FieldNameFile;
class CatalogDataFile;
class ProgressLine;

struct ConversionState {
  ConversionState();
  ~ConversionState();
  ConversionState(const ConversionState&) = delete;
  ConversionState& operator=(const ConversionState&) = delete;

  // Closes every open file; a close that fails throws, after the others are closed.
  void closeFiles();
  // The SYLK file once it is open: the catalog must never open or delete it.
  std::optional<FileIdentity> sourceIdentity() const;

  std::string sourcePath;                       // exactly as typed
  std::string openPath;                         // the typed path as the host names the file;
                                                // failure and warning lines name it so too
  SourceOrigin sourceOrigin = SourceOrigin::NamedFile;  // or standard input, which the
                                                        // paths then name for those lines
  std::unique_ptr<ItemReader> reader;           // the SYLK file, read for its bounds item
  std::unique_ptr<RowSource> rows;              // its rows, once the counts are known good;
                                                // it may read through `reader`, so it goes first
  float recordCount = 0;                        // as the bounds item declares
  int fieldCount = 0;                           // 1 to 21 once the dimension stage is done
  std::unique_ptr<CatalogLock> catalogLock;     // held from the first touch of the catalog
  std::unique_ptr<FieldNameFile> fieldNames;    // CONVERT.SET
  std::unique_ptr<CatalogDataFile> dataFile;    // CONVERT.DAT, laid out for data records
  LossTable losses;                             // what the conversion cut or left out
  std::optional<float> recordsWritten;          // once the record stage ran to its end
  // Without the dialogue: the names of fields 1 on, from the command line or the first row,
  // taken in place of typed ones; none for a dry run that was given none.
  std::optional<std::vector<std::string>> givenNames;
  bool writesCatalog = true;                    // false for a dry run: nothing is written
  std::unique_ptr<Directory> catalogDirectory;  // where the catalog goes, when not here
  ProgressLine* progress = nullptr;             // shown while records are written, if at all
  bool general = false;                         // read as spreadsheets write SYLK
  SpreadsheetOptions spreadsheet;               // how, when `general`
};

}  // namespace sylk2tav
