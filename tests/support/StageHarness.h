// Runs the conversion steps in-process on a SYLK text, in a fresh directory, with a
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

  // Writes the SYLK file, types the answers and runs every step; Failure propagates.
  void convert(const std::string& sylk, const std::string& answers) {
    convertThrough(kConversionSteps.back(), sylk, answers);
  }
  // The same, but only the steps up to and including `last`, so that a stage's test sees
  // that stage's outcome alone.
  void convertThrough(Step last, const std::string& sylk, const std::string& answers) {
    writeFile("input.slk", sylk);
    state.sourcePath = state.openPath = "input.slk";
    keyboard.type(answers);
    auto end = std::find(kConversionSteps.begin(), kConversionSteps.end(), last);
    for (auto step = kConversionSteps.begin(); step != kConversionSteps.end() && step <= end;
         ++step) {
      (*step)(console, state);
    }
    state.closeFiles();
  }
  std::string dat() const { return readFile(directory.path() / "CONVERT.DAT"); }
  std::string set() const { return readFile(directory.path() / "CONVERT.SET"); }
};

}  // namespace sylk2tav::testing
