#include "driver/CommandLine.h"

#include <string_view>

namespace sylk2tav {

CommandLineAction parseCommandLine(int argc, const char* const* argv) {
  if (argc <= 1) return CommandLineAction::Run;
  if (argc > 2) return CommandLineAction::Misuse;
  std::string_view word = argv[1];
  if (word == "--help" || word == "-h") return CommandLineAction::Help;
  if (word == "--version") return CommandLineAction::Version;
  return CommandLineAction::Misuse;
}

std::string usageText() {
  return "Usage: sylk2tav\n"
         "Converts a SYLK file written by FileMaker's \"Output to...\" into a CONVERT catalog in\n"
         "the TAV format: CONVERT.SET (the field names) and CONVERT.DAT (a header and one\n"
         "fixed-length record per row), written in the current directory.\n"
         "\n"
         "It asks for the SYLK file's path, for a confirmation that the existing catalog may be\n"
         "erased, and for one name per field. The answers may come from standard input:\n"
         "  printf 'data.slk\\nyName\\nCity\\n' | sylk2tav\n"
         "\n"
         "Options:\n"
         "  --help     show this text\n"
         "  --version  show the version\n";
}

std::string versionText() { return std::string("sylk2tav ") + SYLK2TAV_VERSION + "\n"; }

}  // namespace sylk2tav
