// The program's command line: no operand runs the dialogue; --show prints a catalog;
// --help and --version tell; -q keeps the warnings off standard error.
#pragma once

#include <string>
#include <vector>

namespace sylk2tav {

enum class Action { Run, Show, Help, Version, Misuse };

struct CommandLine {
  Action action = Action::Run;
  bool quiet = false;
  std::string showDirectory = ".";  // where --show looks for the catalog
  std::string error;                // for Misuse: what was wrong, for "sylk2tav: ..."
  // -g/--general: SYLK as spreadsheets write it, with --charset and --columns.
  bool general = false;
  std::string charset;       // empty: as the file's bytes suggest
  std::vector<int> columns;  // empty: every column up to the last that holds a value
};

// Options are read left to right, as GNU tools do: --help or --version ends the reading
// at once, so does the first word that is wrong. Letters of short options may be joined
// ("-qh").
CommandLine parseCommandLine(int argc, const char* const* argv);

std::string usageText();
std::string versionText();

}  // namespace sylk2tav
