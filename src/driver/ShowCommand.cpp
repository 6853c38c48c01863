#include "driver/ShowCommand.h"

#include <unistd.h>

#include <string_view>
#include <vector>

#include "base/Failure.h"
#include "catalog/CatalogLock.h"
#include "catalog/CatalogReader.h"
#include "driver/CsvWriter.h"
#include "driver/Diagnostic.h"

namespace sylk2tav {

int runShowCommand(const std::string& directory) {
  CsvWriter csv(STDOUT_FILENO);
  std::string problem;
  try {
    // A run writing this catalog would show it half written: none may while it is read.
    CatalogLock lock(CatalogLock::Use::Reading, directory);
    CatalogReader catalog(directory);
    const std::vector<std::string>& names = catalog.fieldNames();
    csv.writeRow(std::vector<std::string_view>(names.begin(), names.end()));
    while (catalog.next()) csv.writeRow(catalog.fields());
  } catch (const Failure& failure) {
    problem = failure.what();
  }
  // The rows before a defect are shown, then the defect.
  try {
    csv.flush();
  } catch (const Failure& failure) {
    if (problem.empty()) problem = failure.what();
  }
  if (problem.empty()) return 0;
  reportLine(problem);
  return 1;
}

}  // namespace sylk2tav
