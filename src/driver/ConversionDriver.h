// The entry point of a conversion: the start dialogue, the steps, and the closing, failure
// and break paths.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Failure.h"

namespace sylk2tav {

class Console;
struct ConversionState;

// A misuse of the command line that only the file could show (names that are not one per
// field): the failure path, with the status of a misuse.
class MisuseFailure : public Failure {
 public:
  using Failure::Failure;
};

// One step of a conversion: it shows itself through the console and works on the state.
using Step = void (*)(Console&, ConversionState&);

// Two lines of 78 characters: shade blocks around the title, then around `subtitle`.
void printBanner(Console& console, std::string_view subtitle);

struct RunOutcome {
  int exitStatus = 0;
  std::vector<std::string> failures;  // what failed, for standard error once the screen is done
  std::vector<std::string> warnings;  // what a run that ended normally cut or left out
};

class ConversionDriver {
 public:
  // Runs the steps of a conversion (Stages.h).
  explicit ConversionDriver(Console& console);
  // Runs `steps` in their place: for the tests alone, which see the dialogue and the closing
  // and break paths around steps of their own.
  ConversionDriver(Console& console, std::vector<Step> steps);
  // The start dialogue, then the steps on `state` as the set-up left it.
  RunOutcome run(ConversionState& state);
  // The steps alone: naming the file is the consent that the dialogue asks for.
  RunOutcome runBatch(ConversionState& state);

 private:
  RunOutcome runSteps(ConversionState& state, bool dialogue);
  bool runDialogue(ConversionState& state);
  RunOutcome endRun(ConversionState& state, std::vector<std::string> failures, bool closingLines,
                    int failureStatus = 1);
  RunOutcome breakPath(ConversionState& state);

  Console& console_;
  std::vector<Step> steps_;
};

}  // namespace sylk2tav
