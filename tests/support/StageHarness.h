// Runs the conversion stages in-process on a SYLK text, in a fresh directory, with a
// scripted keyboard and an in-memory display.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "console/Console.h"
#include "driver/ConversionState.h"
#include "driver/Stages.h"
#include "support/FakeConsole.h"
#include "support/TempDirectory.h"

namespace sylk2tav::testing {

struct StageHarness {
  TempDirectory directory;
  RecordingDisplay display{false};
  ScriptedKeyboard keyboard{false};
  Console console{display, keyboard};
  ConversionState state;

  // Writes the SYLK file, types the answers and runs every stage; Failure propagates.
  void convert(const std::string& sylk, const std::string& answers) {
    convertThrough(runRecordStage, sylk, answers);
  }
  // The same, but only the stages up to and including `last`, so that a stage's test sees
  // that stage's outcome alone.
  void convertThrough(Stage last, const std::string& sylk, const std::string& answers) {
    writeFile("input.slk", sylk);
    state.sourcePath = state.openPath = "input.slk";
    keyboard.type(answers);
    std::vector<Stage> stages = conversionStages();
    auto end = std::find(stages.begin(), stages.end(), last);
    for (auto stage = stages.begin(); stage != stages.end() && stage <= end; ++stage) {
      (*stage)(console, state);
    }
    state.closeFiles();
  }
  std::string dat() const { return readFile(directory.path() / "CONVERT.DAT"); }
  std::string set() const { return readFile(directory.path() / "CONVERT.SET"); }
};

}  // namespace sylk2tav::testing
