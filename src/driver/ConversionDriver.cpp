#include "driver/ConversionDriver.h"

#include <new>
#include <optional>
#include <utility>

#include "base/Failure.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "driver/Warnings.h"
#include "sheet/SpreadsheetFile.h"

namespace sylk2tav {
namespace {

constexpr std::uint8_t kShade = 177;
constexpr int kShadeWidth = 23;
constexpr int kRuleWidth = 79;
constexpr std::size_t kLongestShownPath = 60;

// A SYLK file piped into the dialogue gives its first line as the path: say what was meant.
std::optional<std::string> sylkOnInputNote(const std::string& path) {
  if (path.rfind("ID;", 0) != 0) return std::nullopt;
  std::string shown = path.size() <= kLongestShownPath ? path : path.substr(0, kLongestShownPath) + "...";
  return "the path read was the first line of a SYLK file ('" + shown +
         "'); to convert a SYLK file on standard input, run sylk2tav [OPTIONS] -";
}

// The general reading reads its file more than once; a file that another program cut short,
// added to or wrote over in between would give other rows than the counts already written.
std::string describeChange(const SourceChanged& changed) {
  std::string text = "'" + changed.path + "' changed while it was read: ";
  if (changed.sizeNow == changed.sizeFound) {
    return text + "it was written to after it was opened; convert it once no program writes to it";
  }
  return text + "it held " + std::to_string(changed.sizeFound) + " bytes when it was opened and " +
         std::to_string(changed.sizeNow) + " later; convert it once no program writes to it";
}

}  // namespace

// The title is 32 characters with its outer spaces, so `subtitle` has to be padded to 32 as well
// for the right-hand shades to line up: 23 + 32 + 23 = 78 columns.
void printBanner(Console& console, std::string_view subtitle) {
  std::string shade = Console::repeat(kShadeWidth, kShade);
  console.printLine(shade + " Filemaker + Conversion Utility " + shade);
  console.printLine(shade + std::string(subtitle) + shade);
}

ConversionDriver::ConversionDriver(Console& console)
    : ConversionDriver(console, {kConversionSteps.begin(), kConversionSteps.end()}) {}

ConversionDriver::ConversionDriver(Console& console, std::vector<Step> steps)
    : console_(console), steps_(std::move(steps)) {}

RunOutcome ConversionDriver::run(ConversionState& state) {
  RunOutcome outcome = runSteps(state, true);
  // Said however the run ended (mostly "Conversion aborted.", at the file's second line).
  if (auto note = sylkOnInputNote(state.sourcePath)) outcome.warnings.push_back(*note);
  return outcome;
}

RunOutcome ConversionDriver::runBatch(ConversionState& state) { return runSteps(state, false); }

RunOutcome ConversionDriver::runSteps(ConversionState& state, bool dialogue) {
  std::vector<std::string> failures;
  int failureStatus = 1;
  try {
    if (dialogue && !runDialogue(state)) return endRun(state, {}, false);
    for (Step step : steps_) step(console_, state);
  } catch (const MisuseFailure& misuse) {
    failures.push_back(misuse.what());
    failureStatus = 2;
  } catch (const SourceChanged& changed) {
    failures.push_back(describeChange(changed));
  } catch (const Failure& failure) {
    failures.push_back(failure.what());
  } catch (const std::bad_alloc&) {
    failures.push_back("memory exhausted");
  } catch (const BreakRequest&) {
    return breakPath(state);
  }
  return endRun(state, std::move(failures), true, failureStatus);
}

bool ConversionDriver::runDialogue(ConversionState& state) {
  console_.clear();
  printBanner(console_, "    Mac Format To IBM Format    ");
  console_.printLine(Console::repeat(kRuleWidth, '_'));
  console_.printLine("Start by having FILEMAKER + create an output file. Use the");
  console_.printLine("'OUTPUT TO...' option on the File Menu. Output the file to");
  console_.printLine("SYLK file. Then copy that file to an IBM formated disk and");
  console_.printLine("use this utility to convert it to the TAV format.");
  console_.printLine(Console::repeat(kRuleWidth, '-'));
  console_.moveTo(10, 1);
  console_.printLine("Enter drive, path, and the name of the file to be");
  console_.print("converted (include the filebname extension): ");
  state.sourcePath = console_.readLine();
  state.openPath = console_.hostText(state.sourcePath);
  console_.printLine();
  console_.printLine();
  console_.print("Existing CONVERT catalog will be erased. OK to continue? (Y/N)? ");
  std::uint8_t answer = console_.readKey();
  // Any key but y or Y aborts, so a stray key cannot erase the catalog.
  if (answer != 'y' && answer != 'Y') {
    console_.printLine();
    console_.printLine();
    console_.printLine("Conversion aborted.");
    return false;
  }
  console_.moveTo(14, 1);
  console_.print(Console::spaces(kRuleWidth));
  return true;
}

// The closing path: what follows the last step, any failure, and the abort. A run that
// failed ends with status 1, so that a script can tell it from a conversion. A failure in
// here is not caught again: the run ends with status 255.
RunOutcome ConversionDriver::endRun(ConversionState& state, std::vector<std::string> failures,
                                    bool closingLines, int failureStatus) {
  try {
    // False only after the abort in the dialogue; a failed stage still gets these lines.
    if (closingLines) {
      console_.printLine();
      console_.printLine();
      console_.printLine("The entry numbers above have been converted.");
    }
    state.closeFiles();
    console_.show();
  } catch (const Failure& failure) {
    // Added at the end, so that the failure of a stage, which came first, is reported first.
    failures.push_back(failure.what());
    return RunOutcome{255, std::move(failures), {}};
  }
  if (!failures.empty()) return RunOutcome{failureStatus, std::move(failures), {}};
  // Warnings are gathered only when the stages all finished; a failed run has returned above
  // without them.
  return RunOutcome{0, {}, closingLines ? warningLines(state) : std::vector<std::string>{}};
}

RunOutcome ConversionDriver::breakPath(ConversionState& state) {
  try {
    // The files are closed before the wait for a key, which may last as long as the user likes.
    state.closeFiles();
    if (console_.bothEndsAreTerminal()) {
      console_.printLine();
      console_.print("Hit any key to return to system");
      console_.pauseBriefly();
      // Keys typed before the prompt would otherwise answer it at once.
      console_.discardTypeAhead();
      console_.readKey();
      console_.discardTypeAhead();
      console_.printLine();
    }
    console_.show();
  } catch (const Failure& failure) {
    return RunOutcome{255, {failure.what()}, {}};
  }
  return RunOutcome{0, {}, {}};
}

}  // namespace sylk2tav
