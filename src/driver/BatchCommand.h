// The conversion of a FILE named on the command line, without the dialogue: the same stages
// on a console that shows nothing, the names from -n or the first row.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Directory.h"
#include "driver/CommandLine.h"
#include "driver/ConversionDriver.h"

namespace sylk2tav {

// -C's directory, opened and known writable; nullptr without -C, once the current directory
// is known writable. Throws Failure.
std::unique_ptr<Directory> openCatalogDirectory(const std::optional<std::string>& path);

// Converts `commandLine.file`; the outcome is reported as the dialogue's is.
RunOutcome runBatchCommand(const CommandLine& commandLine);

}  // namespace sylk2tav
