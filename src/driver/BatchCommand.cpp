#include "driver/BatchCommand.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/StandardStreams.h"
#include "base/SystemFile.h"
#include "console/Console.h"
#include "console/HostText.h"
#include "console/SystemConsole.h"
#include "console/Unattended.h"
#include "driver/ProgressLine.h"
#include "driver/Stages.h"

namespace sylk2tav {
namespace {

// Names typed in the dialogue are stored in code page 437, the catalog's, whatever the
// terminal's charset: given on the command line, in the host's charset, they are too.
void takeNames(const std::vector<std::string>& given, BatchRun& batch) {
  HostText host(hostCharset());
  batch.names.emplace();
  for (std::size_t field = 0; field < given.size(); ++field) {
    std::string name;
    if (host.toCp437(given[field], name) > 0) {
      batch.namesLost.note(Loss::NameLackingCp437, {.field = static_cast<int>(field) + 1});
    }
    batch.names->push_back(std::move(name));
  }
}

}  // namespace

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

RunOutcome runBatchCommand(const CommandLine& commandLine) {
  BatchRun batch;
  batch.file = commandLine.file;
  batch.standardInput = commandLine.standardInput;
  batch.dryRun = commandLine.dryRun;
  useEnvironmentLocale();
  try {
    batch.catalogDirectory = openCatalogDirectory(commandLine.catalogDirectory);
    if (commandLine.namesGiven) takeNames(commandLine.names, batch);
  } catch (const Failure& failure) {
    return RunOutcome{1, {failure.what()}, {}};
  }
  installSignalHandlers();
  // Standard output stays empty, so the progress line may go to any terminal on standard error.
  std::optional<TerminalSequences> progressSequences;
  std::unique_ptr<ProgressLine> progress;
  if (!commandLine.quiet && isTerminal(STDERR_FILENO)) {
    progressSequences.emplace(STDERR_FILENO);
    progress = std::make_unique<ProgressLine>(STDERR_FILENO);
  }
  UnattendedDisplay display;
  UnattendedKeyboard keyboard;
  Console console(display, keyboard);
  ConversionDriver driver(console, batchStages(commandLine.header, commandLine.dryRun),
                          progress.get());
  if (commandLine.general) driver.readAsSpreadsheet({commandLine.charset, commandLine.columns});
  return driver.runBatch(std::move(batch));
}

}  // namespace sylk2tav
