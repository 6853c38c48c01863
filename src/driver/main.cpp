// sylk2tav: turns a SYLK file into a CONVERT catalog, named on the command line or through a
// short dialogue, or shows a catalog as CSV.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "console/Console.h"
#include "console/Screen.h"
#include "console/TerminalSize.h"
#include "console/StreamDisplay.h"
#include "console/StreamKeyboard.h"
#include "console/SystemConsole.h"
#include "base/Directory.h"
#include "driver/BatchCommand.h"
#include "driver/CommandLine.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
#include "driver/Diagnostic.h"
#include "driver/ProgressLine.h"
#include "driver/RunSetUp.h"
#include "driver/ShowCommand.h"
#include "base/Failure.h"
#include "base/ProgramArguments.h"
#include "base/Signals.h"
#include "base/StandardStreams.h"

namespace {

using namespace sylk2tav;

bool outputIsTerminal() {
  return takesTerminalSequences(STDOUT_FILENO);
}

// A terminal smaller than the screen shows what fits, and the run goes on; said once, since
// the cut rows may hold what is asked.
std::optional<std::string> cutScreenWarning() {
  int rows = Screen::kRows, columns = Screen::kColumns;
  queryTerminalSize(STDOUT_FILENO, rows, columns);
  if (rows >= Screen::kRows && columns >= Screen::kColumns) return std::nullopt;
  return "the terminal has " + std::to_string(columns) + " columns and " + std::to_string(rows) +
         " rows: the screen of 80 x 25 is cut to them";
}

// The dialogue on this process's terminal or streams; `quiet` silences the progress line
// and the warnings, never a failure. Only a terminal asks the host's charset (and so sets
// the locale): the streams pass their bytes as they are.
RunOutcome runDialogue(ConversionState& state, bool quiet) {
  std::unique_ptr<Keyboard> keyboard;
  if (isTerminal(STDIN_FILENO)) {
    keyboard = openTerminalKeyboard(STDIN_FILENO, hostIsUtf8());
  } else {
    keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  std::unique_ptr<Display> display;
  std::optional<std::string> cutScreen;
  if (outputIsTerminal()) {
    display = openTerminalDisplay(STDOUT_FILENO, hostIsUtf8());
    if (!quiet) cutScreen = cutScreenWarning();
    // Said at once where it stays readable; a standard error on a terminal would have it
    // drawn over by the screen, so there it comes with the run's other warnings, at the end.
    if (cutScreen && !isTerminal(STDERR_FILENO)) {
      reportLine(*cutScreen, "warning: ");
      cutScreen.reset();
    }
  } else {
    display = std::make_unique<StreamDisplay>(STDOUT_FILENO);
  }
  // With the screen going to a file, a long conversion shows how far it has come on a
  // standard error that is a terminal; it is erased before the run's last words there.
  std::optional<TerminalSequences> progressSequences;
  std::unique_ptr<ProgressLine> progress;
  // Not when standard output is a terminal too (TERM=dumb): the line would run into the text.
  if (!quiet && !isTerminal(STDOUT_FILENO) && isTerminal(STDERR_FILENO)) {
    progressSequences.emplace(STDERR_FILENO);
    progress = std::make_unique<ProgressLine>(STDERR_FILENO);
  }
  state.progress = progress.get();
  Console console(*display, *keyboard);
  RunOutcome outcome = ConversionDriver(console).run(state);
  if (cutScreen) outcome.warnings.insert(outcome.warnings.begin(), *cutScreen);
  return outcome;
}

// A conversion, with the dialogue or without: the set-up both share, then the run. The
// terminal is restored when this returns or throws.
RunOutcome convert(const CommandLine& commandLine) {
  ConversionState state;
  setUpConversion(commandLine, state);  // before anything is shown
  if (commandLine.action == Action::Batch) return runBatchCommand(state, commandLine.quiet);
  return runDialogue(state, commandLine.quiet);
}

// Writes a --help or --version text; a standard output that takes it only in part (a full
// disk, a closed descriptor) makes the exit status 1, as GNU tools do.
int printAndClose(const std::string& text) {
  errno = 0;
  bool written = std::fputs(text.c_str(), stdout) != EOF;
  written = std::fflush(stdout) == 0 && written;
  int error = errno;
  written = written && !std::ferror(stdout);
  if (std::fclose(stdout) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) return 0;
  std::fprintf(stderr, "sylk2tav: cannot write to standard output: %s\n",
               std::strerror(error != 0 ? error : EIO));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away early (a pipe into head) is a write failure with a line that
  // says so and status 1, in every mode, rather than a silent death by SIGPIPE.
  prepareStandardStreams();
  ProgramArguments arguments(argc, argv);
  CommandLine commandLine = parseCommandLine(arguments.count(), arguments.values());
  switch (commandLine.action) {
    case Action::Help:
      return printAndClose(usageText());
    case Action::Version:
      return printAndClose(versionText());
    case Action::Misuse:
      reportLine(commandLine.error);
      std::fputs("Try 'sylk2tav --help' for more information.\n", stderr);
      return 2;
    case Action::Show:
      try {
        if (commandLine.catalogDirectory) Directory(*commandLine.catalogDirectory).enter();
      } catch (const Failure& failure) {
        reportLine(failure.what());
        return 1;
      }
      return runShowCommand(commandLine.showDirectory, commandLine.charset);
    case Action::Dialogue:
    case Action::Batch:
      break;
  }
  RunOutcome outcome;
  try {
    outcome = convert(commandLine);
  } catch (const SignalExit& exit) {
    outcome.exitStatus = 128 + exit.signalNumber;
  } catch (const Failure& failure) {
    // The run's own failures end in its closing path; one that gets here came in the set-up
    // or while the terminal was being set up, before the dialogue began.
    outcome = RunOutcome{1, {failure.what()}, {}};
  } catch (const std::bad_alloc&) {
    outcome = RunOutcome{1, {"memory exhausted"}, {}};
  } catch (const std::exception& error) {
    outcome = RunOutcome{1, {error.what()}, {}};
  } catch (...) {
    outcome = RunOutcome{1, {"the run ended on an unexpected error"}, {}};
  }
  // A closed standard output fails the run and then the closing path's flush again, with
  // the same words: one line says it.
  const std::string* previous = nullptr;
  for (const std::string& line : outcome.failures) {
    if (previous == nullptr || line != *previous) {
      reportLine(line);
    }
    previous = &line;
  }
  if (!commandLine.quiet) {
    for (const std::string& line : outcome.warnings) {
      reportLine(line, "warning: ");
    }
  }
  return outcome.exitStatus;
}
