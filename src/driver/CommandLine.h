// The program's command line: no operand runs the dialogue; a FILE converts that file without
// it (FILE "-": standard input); --show prints a catalog; --help and --version tell; -q keeps the warnings off standard
// error; -C puts the catalog in another directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheet/ColumnList.h"

namespace sylk2tav {

// Dialogue asks for the file to convert; Batch converts `file` without it.
enum class Action { Dialogue, Batch, Show, Help, Version, Misuse };

struct CommandLine {
  Action action = Action::Dialogue;
  bool quiet = false;
  std::string showDirectory = ".";  // where --show looks for the catalog, from -C's directory
  std::optional<std::string> catalogDirectory;  // -C: where the catalog is, when not here
  std::string file;                // for Batch: the SYLK file, named from the current directory
  bool standardInput = false;      // FILE is "-": the SYLK file comes on standard input
  std::vector<std::string> names;  // -n, in the order given
  bool namesGiven = false;         // true after one -n, even of an empty name
  bool header = false;             // -H: the first row holds the names
  bool dryRun = false;
  std::string error;                // for Misuse: what was wrong, for "sylk2tav: ..."
  // -g/--general: SYLK as spreadsheets write it, with --charset and --columns.
  bool general = false;
  std::string charset;       // empty: as the file's bytes suggest; with --show, the CSV's
  ColumnList columns;        // empty: every column up to the last that holds a value
};

// Options are read left to right, as GNU tools do: --help or --version ends the reading
// at once, so does the first word that is wrong. Letters of short options may be joined
// ("-qh"); a letter that takes a value takes the rest of its word or the next word ("-nCity",
// "-n City"), a long option its "=" part or the next word.
CommandLine parseCommandLine(int argc, const char* const* argv);

std::string usageText();
std::string versionText();

}  // namespace sylk2tav
