// The stages that the command line adds to a conversion: the names from the first row, the
// check of the names given against the fields, the move into the catalog's directory and
// what a dry run found.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Failure.h"
#include "base/FdWriter.h"
#include "catalog/CatalogFormat.h"
#include "base/StandardStreams.h"
#include "console/Console.h"
#include "console/HostText.h"
#include "driver/ConversionState.h"
#include "driver/Diagnostic.h"
#include "driver/Stages.h"
#include "sylk/HeaderRowSource.h"

namespace sylk2tav {
namespace {

std::string counted(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What a dry run found: "'people.slk': 4 records of 3 fields, named 'Name', 'City', 'Note'",
// each name as CONVERT.SET would hold it, its code page 437 shown in the host's charset.
std::string dryRunReport(const ConversionState& state) {
  char records[32];
  const float written = state.recordsWritten.value_or(0);
  std::snprintf(records, sizeof records, "%.0f", static_cast<double>(written));
  std::string line = "'" + printable(state.openPath) + "': " + records +
                     (written == 1 ? " record" : " records") + " of " +
                     std::to_string(state.fieldCount) +
                     (state.fieldCount == 1 ? " field" : " fields");
  if (state.givenNames) {
    HostText host(hostCharset());
    const char* separator = ", named '";
    for (const std::string& name : *state.givenNames) {
      std::string_view stored = std::string_view(name).substr(0, catalog::kNameWidth);
      line += separator + printable(host.fromCp437(stored)) + "'";
      separator = ", '";
    }
  }
  return line;
}

}  // namespace

void runFirstRowNamesStage(Console&, ConversionState& state) {
  auto rows = std::make_unique<HeaderRowSource>(std::move(state.rows));
  std::optional<std::vector<std::string>> names = rows->readNames();
  state.rows = std::move(rows);
  if (!names) raiseFailure("'" + state.openPath + "' has no first row to take the names from");
  state.givenNames = std::move(names);
  state.recordCount = state.rows->recordCount();
}

void runGivenNamesStage(Console&, ConversionState& state) {
  if (!state.givenNames && !state.writesCatalog) return;  // a dry run may go without names
  std::size_t given = state.givenNames ? state.givenNames->size() : 0;
  auto fields = static_cast<std::size_t>(state.fieldCount);
  if (given == fields) return;
  throw MisuseFailure("'" + state.openPath + "' has " + counted(fields, "field", "fields") + "; " +
                      counted(given, "name was", "names were") +
                      " given: give one -n NAME per field, or take them from the first row "
                      "with --header");
}

void runDryRunReportStage(Console&, ConversionState& state) {
  writeAll(STDOUT_FILENO, dryRunReport(state) + "\n", "standard output");
}

void runCatalogDirectoryStage(Console&, ConversionState& state) {
  if (state.catalogDirectory) state.catalogDirectory->enter();
}

}  // namespace sylk2tav
