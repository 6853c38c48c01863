// Runs the conversion stages in-process on a SYLK text, in a fresh directory, with a
// scripted keyboard and an in-memory display.
#pragma once

#include <string>

#include "console/Console.h"
#include "console/FakeConsole.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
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
    writeFile("input.slk", sylk);
    state.sourcePath = state.openPath = "input.slk";
    keyboard.type(answers);
    for (Stage stage : conversionStages()) stage(console, state);
    state.closeFiles();
  }
  std::string dat() const { return readFile(directory.path() / "CONVERT.DAT"); }
  std::string set() const { return readFile(directory.path() / "CONVERT.SET"); }
};

}  // namespace sylk2tav::testing
