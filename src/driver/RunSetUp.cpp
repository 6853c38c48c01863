#include "driver/RunSetUp.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Directory.h"
#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"
#include "console/HostText.h"
#include "driver/CatalogSink.h"
#include "driver/ConversionState.h"
#include "driver/NameSource.h"
#include "sheet/Charset.h"

namespace sylk2tav {
namespace {

// Names typed in the dialogue are stored in code page 437, the catalog's, whatever the
// terminal's charset: given on the command line, in the host's charset, they are too. Only
// a name beyond plain ASCII asks which charset that is.
std::vector<std::string> namesInCp437(const std::vector<std::string>& given, LossTable& losses) {
  HostText host;
  std::vector<std::string> names;
  for (std::size_t field = 0; field < given.size(); ++field) {
    std::string name;
    if (host.toCp437(given[field], name) > 0) {
      losses.note(Loss::NameLackingCp437, {.field = static_cast<int>(field) + 1});
    }
    names.push_back(std::move(name));
  }
  return names;
}

std::unique_ptr<NameSource> nameSource(const CommandLine& commandLine, LossTable& losses) {
  if (commandLine.header) return std::make_unique<FirstRowNames>();
  if (commandLine.namesGiven) {
    return std::make_unique<GivenNames>(namesInCp437(commandLine.names, losses));
  }
  // A dry run may go without names; a conversion is refused as given none.
  if (commandLine.dryRun) return std::make_unique<NoNames>();
  return std::make_unique<GivenNames>();
}

// -C's directory, opened and known writable; nullptr without -C, once the current directory
// is known writable. Throws Failure.
std::unique_ptr<Directory> openCatalogDirectory(const std::optional<std::string>& path) {
  if (!path) {
    // The catalog goes to the current directory, checked as -C's is: else the dialogue would
    // ask the path and the confirmation only to fail on a file that is not there.
    if (!directoryWritable(".")) raiseSystemFailure("cannot write in the directory '.'", errno);
    return nullptr;
  }
  auto directory = std::make_unique<Directory>(*path);
  directory->checkWritable();
  return directory;
}

}  // namespace

void setUpConversion(const CommandLine& commandLine, ConversionState& state) {
  state.catalogDirectory = openCatalogDirectory(commandLine.catalogDirectory);
  // A charset that the system does not know is refused before the dialogue asks anything,
  // or the file is read.
  if (!commandLine.charset.empty()) TextDecoder known(commandLine.charset);
  if (commandLine.general) state.general = SpreadsheetOptions{commandLine.charset, commandLine.columns};
  if (commandLine.action == Action::Batch) {
    state.sourcePath = state.openPath = commandLine.standardInput ? "standard input" : commandLine.file;
    if (commandLine.standardInput) state.sourceOrigin = SourceOrigin::StandardInput;
    state.names = nameSource(commandLine, state.losses);
    if (commandLine.dryRun) {
      state.catalog = std::make_unique<DryRunReport>(commandLine.namesGiven || commandLine.header);
    }
  }
  installSignalHandlers();
}

}  // namespace sylk2tav
