/*
 * Prints a catalog as CSV, the names first and then its records, and turns the outcome into an
 * exit status. A failure while reading is kept, not reported at once, so that the rows gathered
 * before it are flushed first; a reader that goes away ends the run silently.
 */
#include "driver/ShowCommand.h"

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/FdWriter.h"
#include "base/Failure.h"
#include "catalog/CatalogLock.h"
#include "catalog/CatalogReader.h"
#include "console/Cp437Encoder.h"
#include "driver/CsvWriter.h"
#include "driver/Diagnostic.h"

namespace sylk2tav {

int runShowCommand(const std::string& directory, const std::string& charset) {
  std::unique_ptr<Cp437Encoder> encoder;
  try {
    // A charset that the encoder refuses ends the run here, before the catalog is locked or read.
    if (!charset.empty()) encoder = std::make_unique<Cp437Encoder>(charset);
  } catch (const Failure& failure) {
    reportLine(failure.what());
    return 1;
  }
  CsvWriter csv(STDOUT_FILENO, encoder.get());
  std::string problem;
  try {
    // A run writing this catalog would show it half written: none may while it is read.
    CatalogLock lock(CatalogLock::Use::Reading, directory);
    CatalogReader catalog(directory);
    const std::vector<std::string>& names = catalog.fieldNames();
    csv.writeRow(std::vector<std::string_view>(names.begin(), names.end()));
    while (catalog.next()) csv.writeRow(catalog.fields());
  } catch (const ReaderGone&) {
    return kReaderGoneStatus;
  } catch (const Failure& failure) {
    problem = failure.what();
  }
  // The rows before a defect are shown, then the defect.
  try {
    csv.flush(true);
  } catch (const ReaderGone&) {
    return kReaderGoneStatus;
  } catch (const Failure& failure) {
    // The first problem is the one reported: a failed flush does not replace a defect found in the
    // catalog.
    if (problem.empty()) problem = failure.what();
  }
  // Lacking characters only warn: the status is still 0 when nothing else failed.
  if (encoder && encoder->lacking() > 0) {
    std::uint64_t lacking = encoder->lacking();
    reportLine(std::to_string(lacking) + (lacking == 1 ? " character" : " characters") +
                   " that " + charset + " lacks " + (lacking == 1 ? "was" : "were") +
                   " written as '?'",
               "warning: ");
  }
  if (problem.empty()) return 0;
  reportLine(problem);
  return 1;
}

}  // namespace sylk2tav
