#include "driver/CommandLine.h"

#include <optional>
#include <string_view>
#include <utility>

#include "sylk/ColumnList.h"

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
      if (name == "--charset" || name == "--columns") {
        std::string value;
        if (hasValue) {
          value = word.substr(equals + 1);
        } else if (at + 1 < argc) {
          value = argv[++at];
        } else {
          return misuse("option '" + name + "' requires an argument");
        }
        if (name == "--charset") {
          if (value.empty()) return misuse("option '--charset' requires a charset's name");
          line.charset = value;
          continue;
        }
        std::optional<std::vector<int>> columns = parseColumnList(value);
        if (!columns) {
          return misuse("invalid column list '" + value +
                        "' (numbers and ranges from 1 to 16384, as in 1,3,5-9)");
        }
        line.columns = std::move(*columns);
        continue;
      }
      if (name != "--help" && name != "--version" && name != "--quiet" && name != "--general") {
        return misuse("unrecognized option '" + std::string(word) + "'");
      }
      if (hasValue) return misuse("option '" + name + "' doesn't allow an argument");
      if (name == "--help") return ending(Action::Help);
      if (name == "--version") return ending(Action::Version);
      if (name == "--general") {
        line.general = true;
        continue;
      }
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
        case 'g':
          line.general = true;
          break;
        default:
          return misuse(std::string("unrecognized option '-") + letter + "'");
      }
    }
  }
  if (!line.general && line.action == Action::Run && (!line.charset.empty() || !line.columns.empty())) {
    return misuse(std::string(line.charset.empty() ? "--columns" : "--charset") +
                  " reads SYLK as spreadsheets write it: give --general too");
  }
  return line;
}

std::string usageText() {
  return "Usage: sylk2tav [-q]\n"
         "  or:  sylk2tav --show [DIR]\n"
         "  or:  sylk2tav --general [--charset NAME] [--columns LIST] [-q]\n"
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
         "  -g, --general     read SYLK as spreadsheets write it (Excel, LibreOffice, ...):\n"
         "                    row y is record y, column x field x, values as shown there\n"
         "      --charset NAME  the file's charset (CP1252, MACINTOSH, UTF-8, ...); without\n"
         "                    it, UTF-8 when the file is valid UTF-8, else CP1252\n"
         "      --columns LIST  the columns that become fields, in order (1,3,5-9)\n"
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
