// The entry point of a conversion and the one place that knows the order of the run: the
// start dialogue, the stages, and the closing, failure and break paths.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sylk/SpreadsheetOptions.h"

namespace sylk2tav {

class Console;
class ProgressLine;
struct ConversionState;

using Stage = void (*)(Console&, ConversionState&);

// Two lines of 78 characters: shade blocks around the title, then around `subtitle`.
void printBanner(Console& console, std::string_view subtitle);

struct RunOutcome {
  int exitStatus = 0;
  std::vector<std::string> failures;  // what failed, for standard error once the screen is done
  std::vector<std::string> warnings;  // what a run that ended normally cut or left out
};

class ConversionDriver {
 public:
  // `progress`, when given, is shown while the records are written.
  ConversionDriver(Console& console, std::vector<Stage> stages, ProgressLine* progress = nullptr);
  // Reads the SYLK file as spreadsheets write it, rather than line by line.
  void readAsSpreadsheet(SpreadsheetOptions options) {
    general_ = true;
    spreadsheet_ = std::move(options);
  }
  RunOutcome run();

 private:
  bool runDialogue(ConversionState& state);
  RunOutcome endRun(ConversionState& state, std::vector<std::string> failures, bool closingLines);
  RunOutcome breakPath(ConversionState& state);

  Console& console_;
  std::vector<Stage> stages_;
  ProgressLine* progress_;
  bool general_ = false;
  SpreadsheetOptions spreadsheet_;
};

}  // namespace sylk2tav
