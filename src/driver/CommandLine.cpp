#include "driver/CommandLine.h"

#include <string_view>
#include <utility>

namespace sylk2tav {
namespace {

bool isOperand(std::string_view word) {
  return word.empty() || word[0] != '-' || word == "-";
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  auto misuse = [&line](std::string error) {
    line.action = Action::Misuse;
    line.error = std::move(error);
    return line;
  };
  auto ending = [&line](Action action) {
    line.action = action;
    return line;
  };
  bool directoryMayFollow = false;  // the word right after --show may name its directory
  bool optionsEnded = false;        // after "--" every word is an operand
  for (int at = 1; at < argc; ++at) {
    std::string_view word = argv[at];
    bool directoryHere = std::exchange(directoryMayFollow, false);
    if (optionsEnded || isOperand(word)) {
      if (!directoryHere) return misuse("unexpected argument '" + std::string(word) + "'");
      line.showDirectory = word;
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      directoryMayFollow = directoryHere;
      continue;
    }
    if (word.starts_with("--")) {
      std::size_t equals = word.find('=');
      std::string name(word.substr(0, equals));
      bool hasValue = equals != std::string_view::npos;
      if (name == "--show") {
        if (line.action == Action::Show) return misuse("option '--show' given twice");
        line.action = Action::Show;
        if (hasValue) line.showDirectory = word.substr(equals + 1);
        directoryMayFollow = !hasValue;
        continue;
      }
      if (name != "--help" && name != "--version" && name != "--quiet") {
        return misuse("unrecognized option '" + std::string(word) + "'");
      }
      if (hasValue) return misuse("option '" + name + "' doesn't allow an argument");
      if (name == "--help") return ending(Action::Help);
      if (name == "--version") return ending(Action::Version);
      line.quiet = true;
      continue;
    }
    for (char letter : word.substr(1)) {
      switch (letter) {
        case 'h':
          return ending(Action::Help);
        case 'V':
          return ending(Action::Version);
        case 'q':
          line.quiet = true;
          break;
        default:
          return misuse(std::string("unrecognized option '-") + letter + "'");
      }
    }
  }
  return line;
}

std::string usageText() {
  return "Usage: sylk2tav [-q]\n"
         "  or:  sylk2tav --show [DIR]\n"
         "Converts a SYLK file written by FileMaker's \"Output to...\" into a CONVERT catalog in\n"
         "the TAV format: CONVERT.SET (the field names) and CONVERT.DAT (a header and one\n"
         "fixed-length record per row), written in the current directory.\n"
         "\n"
         "It asks for the SYLK file's path, for a confirmation that the existing catalog may be\n"
         "erased, and for one name per field. The answers may come from standard input:\n"
         "  printf 'data.slk\\nyName\\nCity\\n' | sylk2tav\n"
         "\n"
         "Options:\n"
         "  -q, --quiet       write no warnings and no progress line to standard error\n"
         "      --show [DIR]  write the catalog in DIR (default: the current directory) to\n"
         "                    standard output as CSV, checking it and changing nothing;\n"
         "                    also --show=DIR\n"
         "  -h, --help        show this text and exit\n"
         "  -V, --version     show the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0      a normal run, \"Conversion aborted.\" and a break (Ctrl-C)\n"
         "  1      a run that failed; a catalog that --show could not trust; an output\n"
         "         that --help, --version or --show could not write\n"
         "  2      misuse of the command line\n"
         "  128+n  ended by signal n\n"
         "  255    a failure while the run was being closed\n";
}

std::string versionText() {
  return std::string("sylk2tav ") + SYLK2TAV_VERSION + "\n";
}

}  // namespace sylk2tav
