// sylk2tav: turns a SYLK file into a CONVERT catalog through a short dialogue.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/Console.h"
#include "console/StreamDisplay.h"
#include "console/StreamKeyboard.h"
#include "console/TerminalDisplay.h"
#include "console/TerminalKeyboard.h"
#include "driver/CommandLine.h"
#include "driver/ConversionDriver.h"
#include "base/Failure.h"
#include "base/Signals.h"

namespace {

using namespace sylk2tav;

bool outputIsTerminal() {
  const char* term = std::getenv("TERM");
  return ::isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
         std::strcmp(term, "dumb") != 0;
}

RunOutcome convert() {
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  installSignalHandlers();

  std::unique_ptr<Keyboard> keyboard;
  if (::isatty(STDIN_FILENO)) {
    keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, utf8);
  } else {
    keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  std::unique_ptr<Display> display;
  if (outputIsTerminal()) {
    display = std::make_unique<TerminalDisplay>(STDOUT_FILENO, utf8);
  } else {
    display = std::make_unique<StreamDisplay>(STDOUT_FILENO);
  }
  Console console(*display, *keyboard);
  ConversionDriver driver(console, conversionStages());
  return driver.run();
}

}  // namespace

int main(int argc, char** argv) {
  switch (parseCommandLine(argc, argv)) {
    case CommandLineAction::Help:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case CommandLineAction::Version:
      std::fputs(versionText().c_str(), stdout);
      return 0;
    case CommandLineAction::Misuse:
      std::fputs(usageText().c_str(), stderr);
      return 2;
    case CommandLineAction::Run:
      break;
  }
  RunOutcome outcome;
  try {
    outcome = convert();  // the terminal is restored when this returns or throws
  } catch (const SignalExit& exit) {
    outcome.exitStatus = 128 + exit.signalNumber;
  } catch (const Failure& failure) {
    outcome = RunOutcome{255, {failure.what()}};
  }
  // A closed standard output fails the run and then the closing path's flush again, with
  // the same words: one line says it.
  const std::string* previous = nullptr;
  for (const std::string& line : outcome.failures) {
    if (previous == nullptr || line != *previous) {
      std::fprintf(stderr, "sylk2tav: %s\n", line.c_str());
    }
    previous = &line;
  }
  return outcome.exitStatus;
}
