#include "driver/BatchCommand.h"

#include <unistd.h>

#include <memory>
#include <optional>

#include "base/StandardStreams.h"
#include "console/Console.h"
#include "console/SystemConsole.h"
#include "console/Unattended.h"
#include "driver/ConversionState.h"
#include "driver/ProgressLine.h"

namespace sylk2tav {

RunOutcome runBatchCommand(ConversionState& state, bool quiet) {
  // Standard output stays empty, so the progress line may go to any terminal on standard error.
  std::optional<TerminalSequences> progressSequences;
  std::unique_ptr<ProgressLine> progress;
  if (!quiet && isTerminal(STDERR_FILENO)) {
    progressSequences.emplace(STDERR_FILENO);
    progress = std::make_unique<ProgressLine>(STDERR_FILENO);
  }
  state.progress = progress.get();
  UnattendedDisplay display;
  UnattendedKeyboard keyboard;
  Console console(display, keyboard);
  return ConversionDriver(console).runBatch(state);
}

}  // namespace sylk2tav
