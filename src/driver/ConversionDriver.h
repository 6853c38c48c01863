// The entry point of a conversion and the one place that knows the order of the run: the
// start dialogue, the stages, and the closing, failure and break paths.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Directory.h"
#include "base/Failure.h"
#include "sylk/Losses.h"
#include "sylk/SpreadsheetOptions.h"

namespace sylk2tav {

class Console;
class ProgressLine;
struct ConversionState;

// A misuse of the command line that only the file could show (names that are not one per
// field): the failure path, with the status of a misuse.
class MisuseFailure : public Failure {
 public:
  using Failure::Failure;
};

using Stage = void (*)(Console&, ConversionState&);

// Two lines of 78 characters: shade blocks around the title, then around `subtitle`.
void printBanner(Console& console, std::string_view subtitle);

struct RunOutcome {
  int exitStatus = 0;
  std::vector<std::string> failures;  // what failed, for standard error once the screen is done
  std::vector<std::string> warnings;  // what a run that ended normally cut or left out
};

// A conversion without the dialogue, as the command line asks for it.
struct BatchRun {
  std::string file;                               // named from the current directory
  bool standardInput = false;                     // the file is standard input ("-")
  std::optional<std::vector<std::string>> names;  // none: -H, or a dry run without names;
                                                  // in code page 437, as typed ones are
  LossTable namesLost;  // the names that held characters that CP437 lacks
  bool dryRun = false;
  std::unique_ptr<Directory> catalogDirectory;  // -C, opened and known writable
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
  // The start dialogue, then the stages; the catalog goes into `catalogDirectory` when given.
  RunOutcome run(std::unique_ptr<Directory> catalogDirectory = nullptr);
  // The stages alone: naming the file is the consent that the dialogue asks for.
  RunOutcome runBatch(BatchRun batch);

 private:
  RunOutcome runStages(ConversionState& state, bool dialogue);
  bool runDialogue(ConversionState& state);
  RunOutcome endRun(ConversionState& state, std::vector<std::string> failures, bool closingLines,
                    int failureStatus = 1);
  RunOutcome breakPath(ConversionState& state);

  Console& console_;
  std::vector<Stage> stages_;
  ProgressLine* progress_;
  bool general_ = false;
  SpreadsheetOptions spreadsheet_;
};

}  // namespace sylk2tav
