/*
 * Turns the argument words into a CommandLine in one pass from left to right, driven by a table of
 * options. Each table entry pairs an option's spellings with a small function that stores its
 * value or returns an error text, where an empty text means success. The pass itself decides
 * whether a word is an option, a value or an operand, so no entry looks at argv. Combinations that
 * depend on the whole line, such as --charset without --general, are checked after the last word,
 * which lets options and FILE come in either order.
 */
#include "driver/CommandLine.h"

#include <optional>
#include <string_view>
#include <utility>

#include "catalog/CatalogFormat.h"
#include "sheet/ColumnList.h"

namespace sylk2tav {
namespace {

enum class Takes {
  Nothing,
  Value,          // a required value: "-nX", "-n X", "--name=X" or "--name X"
  ShowDirectory,  // --show: "--show=DIR", or the next word when it is no option
};

// Applies an option, with its value when it was given one, to the line read so far; returns
// what is wrong, or nothing.
using Value = std::optional<std::string_view>;
using Apply = std::string (*)(CommandLine& line, Value value);

struct Option {
  char letter;            // '\0' for an option with a long name only
  std::string_view name;  // the long name, after "--"
  Takes takes;
  bool needsFile;  // only for the conversion of a FILE
  // A plain function pointer, which lambdas without captures convert to, so the table can be
  // constexpr.
  Apply apply;
};

// Every option, in the order --help lists them.
constexpr Option kOptions[] = {
    {'n', "name", Takes::Value, true,
     [](CommandLine& line, Value value) {
       // The value is read unchecked: for Takes::Value the parser reports a missing argument
       // before it applies the option.
       line.names.emplace_back(*value);
       line.namesGiven = true;
       return std::string();
     }},
    {'H', "header", Takes::Nothing, true,
     [](CommandLine& line, Value) {
       line.header = true;
       return std::string();
     }},
    {'C', "directory", Takes::Value, false,
     [](CommandLine& line, Value value) {
       // Tests whether a value is present, not its text, so an empty first DIR counts as given
       // too.
       if (line.catalogDirectory) return std::string("option '--directory' given twice");
       line.catalogDirectory = std::string(*value);
       return std::string();
     }},
    {'\0', "dry-run", Takes::Nothing, true,
     [](CommandLine& line, Value) {
       line.dryRun = true;
       return std::string();
     }},
    {'g', "general", Takes::Nothing, false,
     [](CommandLine& line, Value) {
       line.general = true;
       return std::string();
     }},
    {'\0', "charset", Takes::Value, false,
     [](CommandLine& line, Value value) {
       // An empty charset in the line means that none was given, so an empty name would pass for
       // no option at all.
       if (value->empty()) return std::string("option '--charset' requires a charset's name");
       line.charset = std::string(*value);
       return std::string();
     }},
    {'\0', "columns", Takes::Value, false,
     [](CommandLine& line, Value value) {
       std::optional<ColumnList> columns = parseColumnList(*value);
       if (!columns) {
         return "invalid column list '" + std::string(*value) +
                "' (numbers and ranges from 1 to " + std::to_string(kLastSheetColumn) +
                ", as in 1,3,5-9)";
       }
       // A list that chooses too many whatever the sheet holds is known wrong before reading.
       if (std::size_t count = columns->columns(0).size();
           !columns->runsToTheLast() && count > static_cast<std::size_t>(catalog::kSlots)) {
         return "--columns " + std::string(*value) + " chooses " + std::to_string(count) +
                " columns; the catalog holds 1 to " + std::to_string(catalog::kSlots);
       }
       // A list such as 2- gets here uncounted, since only the sheet tells how many columns it
       // takes. A second --columns replaces the first.
       line.columns = std::move(*columns);
       return std::string();
     }},
    {'q', "quiet", Takes::Nothing, false,
     [](CommandLine& line, Value) {
       line.quiet = true;
       return std::string();
     }},
    {'\0', "show", Takes::ShowDirectory, false,
     [](CommandLine& line, Value value) {
       // While words are read, the action is Dialogue or Show, because --help, --version and an
       // error each end the reading. Finding Show here therefore means a second --show.
       if (line.action == Action::Show) return std::string("option '--show' given twice");
       line.action = Action::Show;
       // Without "=DIR" the default stays, and the parser may still replace it with the next word.
       if (value) line.showDirectory = *value;
       return std::string();
     }},
    {'h', "help", Takes::Nothing, false,
     [](CommandLine& line, Value) {
       line.action = Action::Help;
       return std::string();
     }},
    {'V', "version", Takes::Nothing, false,
     [](CommandLine& line, Value) {
       line.action = Action::Version;
       return std::string();
     }},
};

// Entries without a letter hold '\0', which cannot match: the letters come from argv words, and
// those end at their first '\0'.
const Option* byLetter(char letter) {
  for (const Option& option : kOptions) {
    if (option.letter == letter) return &option;
  }
  return nullptr;
}

// The whole name must match, so --head is not taken for --header.
const Option* byName(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The empty test must come first, since word[0] needs a character to read.
bool isOperand(std::string_view word) {
  return word.empty() || word[0] != '-' || word == "-";
}

bool endsTheReading(Action action) {
  return action == Action::Help || action == Action::Version;
}

// What only a conversion heeds: with --show, whose output is the catalog as it is, these
// would be ignored, so they are refused (its --charset is the CSV's own).
bool onlyForAConversion(const Option& option) {
  // -n, -H and --dry-run are left out because they need a FILE, and --show refuses one, so they
  // fail with it either way.
  return option.letter == 'g' || option.letter == 'q' || option.name == "columns";
}

constexpr const char* kShowWithFile = "option '--show' cannot be given with a FILE to convert";

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // Returns a copy that still holds what earlier options stored, so a caller must look at the
  // action before it uses the other fields.
  auto misuse = [&line](std::string error) {
    line.action = Action::Misuse;
    line.error = std::move(error);
    return line;
  };
  bool directoryMayFollow = false;  // the word right after --show may name its directory
  bool optionsEnded = false;        // after "--" every word is an operand
  bool fileGiven = false;
  std::string firstFileOption;  // as typed, for the line that says it needs a FILE
  std::string firstConversionOption;  // as typed, for the line that refuses it with --show
  int at = 1;
  // The value of an option that takes one: `attached` when the word holds it, else the next
  // word. False when there is none.
  auto takeValue = [&](Value attached) -> Value {
    // An attached value counts even when empty: "--name=" gives an empty name and leaves the next
    // word alone.
    if (attached || at + 1 >= argc) return attached;
    // Moves the main loop's own index, so the word is not read again as an option or operand. It
    // is taken whatever it looks like: "-n -H" names a field "-H".
    return std::string_view(argv[++at]);
  };
  // Applies `option`, typed as `spelled`; what is wrong, or nothing.
  auto use = [&](const Option& option, const std::string& spelled, Value value) {
    // Only the first such option is kept, and it is noted as typed, so the later error line says
    // "-n" or "--name" as the user did.
    if (option.needsFile && firstFileOption.empty()) firstFileOption = spelled;
    if (onlyForAConversion(option) && firstConversionOption.empty()) {
      firstConversionOption = spelled;
    }
    // Any option other than a bare --show withdraws the offer, so in "--show -q DIR" the last word
    // is refused as a FILE.
    directoryMayFollow = option.takes == Takes::ShowDirectory && !value;
    return option.apply(line, value);
  };
  for (; at < argc; ++at) {
    std::string_view word = argv[at];
    // Reads the flag and clears it at once, so the offer lasts for exactly one word.
    bool directoryHere = std::exchange(directoryMayFollow, false);
    if (optionsEnded || isOperand(word)) {
      if (directoryHere) {
        line.showDirectory = word;
      } else if (line.action == Action::Show) {
        // Not right after --show, a word can only be a FILE: said as when it comes first.
        return misuse(kShowWithFile);
      } else if (fileGiven) {
        return misuse("unexpected argument '" + std::string(word) + "'");
      } else if (word.empty()) {
        return misuse("the file name is empty");
      } else {
        line.file = word;
        fileGiven = true;
        // "-" is standard input, after "--" too, as cat and cut take it; ./- names a file.
        line.standardInput = word == "-";
      }
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      // Passes the offer on across the "--", so that "--show -- -old" can name a directory that
      // begins with a dash.
      directoryMayFollow = directoryHere;
      continue;
    }
    if (word.starts_with("--")) {
      std::size_t equals = word.find('=');
      // With no '=' the position is npos, and substr then takes the whole word.
      std::string spelled(word.substr(0, equals));
      Value value;
      // Set only when there is an '=', which keeps "--quiet=" (an empty value, refused below)
      // apart from "--quiet".
      if (equals != std::string_view::npos) value = word.substr(equals + 1);
      const Option* option = byName(std::string_view(spelled).substr(2));
      if (option == nullptr) return misuse("unrecognized option '" + std::string(word) + "'");
      if (option->takes == Takes::Nothing && value) {
        return misuse("option '" + spelled + "' doesn't allow an argument");
      }
      // The condition tests whether a value was found, not whether it is empty. --show is not
      // handled here, because its directory is optional and must not swallow an option that
      // follows.
      if (option->takes == Takes::Value && !(value = takeValue(value))) {
        return misuse("option '" + spelled + "' requires an argument");
      }
      std::string error = use(*option, spelled, value);
      if (!error.empty()) return misuse(error);
      if (endsTheReading(line.action)) return line;
      continue;
    }
    // Reads joined letters one by one: in "-qnCity", q is applied, then n takes "City" and the
    // word is done.
    for (std::size_t letterAt = 1; letterAt < word.size(); ++letterAt) {
      char letter = word[letterAt];
      const Option* option = byLetter(letter);
      if (option == nullptr) return misuse(std::string("unrecognized option '-") + letter + "'");
      Value value;
      if (option->takes == Takes::Value) {
        // The rest is taken as it stands, so "-n=X" gives the name "=X".
        if (letterAt + 1 < word.size()) value = word.substr(letterAt + 1);
        if (!(value = takeValue(value))) {
          return misuse(std::string("option requires an argument -- '") + letter + "'");
        }
        letterAt = word.size();  // the value took the rest of the word
      }
      std::string error = use(*option, std::string("-") + letter, value);
      if (!error.empty()) return misuse(error);
      // Letters after h or V are not looked at: "-hz" shows the help, while "-zh" is an error.
      if (endsTheReading(line.action)) return line;
    }
  }
  // Catches a FILE that came before --show; the loop has already refused one that came after it.
  if (line.action == Action::Show && fileGiven) return misuse(kShowWithFile);
  if (!fileGiven && !firstFileOption.empty()) {
    return misuse("option '" + firstFileOption + "' needs a FILE to convert");
  }
  if (line.action == Action::Show && !firstConversionOption.empty()) {
    return misuse("option '" + firstConversionOption + "' cannot be given with --show");
  }
  if (line.namesGiven && line.header) {
    return misuse("give the names with -n or take them from the first row with --header, not both");
  }
  // Show with a FILE was refused above, so only Dialogue can be replaced here.
  if (fileGiven) line.action = Action::Batch;
  bool converts = line.action == Action::Dialogue || line.action == Action::Batch;
  // --show is let through because its --charset is for the CSV and needs no --general.
  if (!line.general && converts && (!line.charset.empty() || !line.columns.empty())) {
    // When both options were given, the line names --charset.
    return misuse(std::string(line.charset.empty() ? "--columns" : "--charset") +
                  " reads SYLK as spreadsheets write it: give --general too");
  }
  return line;
}

// Written by hand, not built from kOptions, so a change to the table has to be repeated here. The
// doubled backslashes print as single ones, for the shell's printf to read.
std::string usageText() {
  return "Usage: sylk2tav [OPTIONS] FILE\n"
         "  or:  sylk2tav [-q] [-g [--charset NAME] [--columns LIST]] [-C DIR]\n"
         "  or:  sylk2tav [-C DIR] [--charset NAME] --show [DIR]\n"
         "Converts a SYLK file written by FileMaker's \"Output to...\" into a CONVERT\n"
         "catalog in the TAV format: CONVERT.SET (the field names) and CONVERT.DAT (a\n"
         "header and one fixed-length record per row), written in the current directory\n"
         "or in -C's DIR.\n"
         "\n"
         "With a FILE, it converts FILE at once, asking nothing, and replaces the catalog\n"
         "there; FILE - is standard input. Give one -n NAME per field, in order, or take\n"
         "the names from the file's first row:\n"
         "  sylk2tav -n Name -n City data.slk\n"
         "  sylk2tav --header people.slk\n"
         "\n"
         "Without a FILE, it asks for the SYLK file's path, for a confirmation that the\n"
         "existing catalog may be erased, and for one name per field. The answers may\n"
         "come from standard input:\n"
         "  printf 'data.slk\\nyName\\nCity\\n' | sylk2tav\n"
         "\n"
         "Options:\n"
         "  -n, --name=NAME      the name of the next field; once per field, in order\n"
         "  -H, --header         take the names from the first row, then no record\n"
         "  -C, --directory=DIR  the catalog is in DIR; FILE is still named from here\n"
         "      --dry-run        read FILE as a conversion would and say what it would\n"
         "                       write, writing and deleting nothing\n"
         "  -g, --general        read SYLK as spreadsheets write it (Excel, LibreOffice):\n"
         "                       row y is record y, column x field x, values as shown\n"
         "      --charset=NAME   the file's charset (CP1252, MACINTOSH, UTF-8, ...);\n"
         "                       without it, UTF-8 when the file is valid UTF-8, else\n"
         "                       CP1252; with --show, the charset to write the CSV in\n"
         "      --columns=LIST   the columns that become fields, in order (1,3,5-9;\n"
         "                       2- to the last column, -3 from the first)\n"
         "  -q, --quiet          write no warnings and no progress line to standard error\n"
         "      --show [DIR]     write the catalog in DIR (default: the current\n"
         "                       directory) to standard output as CSV, checking it and\n"
         "                       changing nothing; also --show=DIR\n"
         "  -h, --help           show this text and exit\n"
         "  -V, --version        show the version and exit\n"
         "\n"
         "Exit status:\n"
         "  0      a normal run, \"Conversion aborted.\" and a break (Ctrl-C)\n"
         "  1      a run that failed; a catalog that --show could not trust; an output\n"
         "         that --help, --version, --show or --dry-run could not write\n"
         "  2      misuse of the command line, names that do not fit the file's fields,\n"
         "         or --columns that names a column the sheet lacks\n"
         "  128+n  ended by signal n; 141 also when the reader of --show's CSV went away\n"
         "  255    a failure while the run was being closed\n";
}

std::string versionText() {
  return std::string("sylk2tav ") + SYLK2TAV_VERSION + "\n";
}

}  // namespace sylk2tav
