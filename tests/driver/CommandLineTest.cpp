/*
 * Checks how the words of a command line become a CommandLine: an action, its settings and, for
 * misuse, a message. A table row's words go through parse, which puts a program name in front and
 * calls parseCommandLine, and a parameterised test compares the result with the row. One table
 * holds accepted lines, one refused lines with their exact messages, and one pairs of lines that
 * must be read alike. The GeneralLines tests cover the charset and the column list, which the
 * tables' tests do not compare.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "driver/CommandLine.h"

namespace sylk2tav {
namespace {

// Takes the words by value, so putting the program's name in front leaves the caller's case as it
// was. No null pointer follows the last word, unlike in the argv of main: the count alone tells
// the parser where to stop.
CommandLine parse(std::vector<const char*> words) {
  words.insert(words.begin(), "sylk2tav");
  return parseCommandLine(static_cast<int>(words.size()), words.data());
}

// The defaults are what a line that says nothing about a setting must give, so a case states only
// what differs. The order of the fields matters: some cases fill them by position, and the
// designated initialisers must follow the order of declaration too.
struct AcceptedCase {
  const char* name;
  std::vector<const char*> words;  // after the program's name
  Action action;
  bool quiet = false;
  // Expected as "." also for lines without --show, since the test compares it for every action.
  std::string showDirectory = ".";
  std::string file;
  std::vector<std::string> names;
  bool header = false;
  bool dryRun = false;
  // Empty when no directory was given, which differs from a directory given as an empty string:
  // emptyShowDirectory expects the latter.
  std::optional<std::string> catalogDirectory;
  bool standardInput = false;
};

// The table is instantiated without a name function, so its tests are only numbered; the name
// printed here tells which case a number stands for.
void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }

class AcceptedLines : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedLines, GiveTheActionAndItsSettings) {
  const AcceptedCase& c = GetParam();
  CommandLine line = parse(c.words);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.quiet, c.quiet);
  EXPECT_EQ(line.showDirectory, c.showDirectory);
  EXPECT_EQ(line.file, c.file);
  EXPECT_EQ(line.names, c.names);
  // Names count as given even when they are empty strings: emptyNames expects two of them, so the
  // list is not empty and the flag must be set.
  EXPECT_EQ(line.namesGiven, !c.names.empty());
  EXPECT_EQ(line.header, c.header);
  EXPECT_EQ(line.dryRun, c.dryRun);
  EXPECT_EQ(line.catalogDirectory, c.catalogDirectory);
  EXPECT_EQ(line.standardInput, c.standardInput);
  EXPECT_EQ(line.error, "");
}

// A FILE makes the action Batch; without one the line is for the dialogue, unless an option
// chooses otherwise. Reading goes from left to right and --help ends it, so the --bogus after it
// does no harm. An option that needs a value takes the next word whatever it looks like: in
// namesEveryWay the -q after --name is the fourth name, and quiet stays false. In -qnName the
// letters are read one by one until n, which takes the rest, "Name". A lone "-" is standard input,
// while "./-" is a file.
INSTANTIATE_TEST_SUITE_P(
    Words, AcceptedLines,
    ::testing::Values(
        AcceptedCase{"none", {}, Action::Dialogue},
        AcceptedCase{"quiet", {"-q"}, Action::Dialogue, true},
        AcceptedCase{"quietLong", {"--quiet"}, Action::Dialogue, true},
        AcceptedCase{"help", {"--help"}, Action::Help},
        AcceptedCase{"helpShort", {"-h"}, Action::Help},
        AcceptedCase{"version", {"--version"}, Action::Version},
        AcceptedCase{"versionShort", {"-V"}, Action::Version},
        AcceptedCase{"helpEndsTheReading", {"--help", "--bogus"}, Action::Help},
        AcceptedCase{"joinedLetters", {"-qV"}, Action::Version, true},
        AcceptedCase{"show", {"--show"}, Action::Show},
        AcceptedCase{"showDirectory", {"--show", "old/x"}, Action::Show, false, "old/x"},
        AcceptedCase{"showDirectoryJoined", {"--show=old"}, Action::Show, false, "old"},
        AcceptedCase{"showDirectoryAfterDashes", {"--show", "--", "-d"}, Action::Show, false, "-d"},
        AcceptedCase{"showDirectoryThenDirectory", {"--show", "d", "-C", "c"}, Action::Show,
                     false, "d", "", {}, false, false, "c"},
        AcceptedCase{.name = "file", .words = {"a.slk"}, .action = Action::Batch, .file = "a.slk"},
        AcceptedCase{.name = "quietFile",
                     .words = {"-q", "a.slk"},
                     .action = Action::Batch,
                     .quiet = true,
                     .file = "a.slk"},
        AcceptedCase{.name = "namesEveryWay",
                     .words = {"-n", "Name", "-nCity", "--name=Zip code", "--name", "-q", "a"},
                     .action = Action::Batch,
                     .file = "a",
                     .names = {"Name", "City", "Zip code", "-q"}},
        AcceptedCase{.name = "emptyNames",
                     .words = {"a", "-n", "", "--name="},
                     .action = Action::Batch,
                     .file = "a",
                     .names = {"", ""}},
        AcceptedCase{.name = "nameJoinedAfterLetters",
                     .words = {"-qnName", "a"},
                     .action = Action::Batch,
                     .quiet = true,
                     .file = "a",
                     .names = {"Name"}},
        AcceptedCase{.name = "header",
                     .words = {"-H", "--dry-run", "a"},
                     .action = Action::Batch,
                     .file = "a",
                     .header = true,
                     .dryRun = true},
        AcceptedCase{.name = "headerLong",
                     .words = {"a", "--header"},
                     .action = Action::Batch,
                     .file = "a",
                     .header = true},
        AcceptedCase{.name = "fileAfterDashes",
                     .words = {"--", "-a.slk"},
                     .action = Action::Batch,
                     .file = "-a.slk"},
        AcceptedCase{.name = "standardInput",
                     .words = {"-H", "-"},
                     .action = Action::Batch,
                     .file = "-",
                     .header = true,
                     .standardInput = true},
        AcceptedCase{.name = "standardInputAfterDashes",
                     .words = {"-g", "--", "-"},
                     .action = Action::Batch,
                     .file = "-",
                     .standardInput = true},
        AcceptedCase{.name = "fileNamedDash",
                     .words = {"./-"},
                     .action = Action::Batch,
                     .file = "./-"},
        AcceptedCase{.name = "showInACharset",
                     .words = {"--show", "d", "--charset", "UTF-8"},
                     .action = Action::Show,
                     .showDirectory = "d"},
        AcceptedCase{.name = "directoryForAFile",
                     .words = {"-C", "out", "a"},
                     .action = Action::Batch,
                     .file = "a",
                     .catalogDirectory = "out"},
        AcceptedCase{.name = "directoryForTheDialogue",
                     .words = {"--directory=out/x"},
                     .action = Action::Dialogue,
                     .catalogDirectory = "out/x"},
        AcceptedCase{.name = "directoryJoinedForShow",
                     .words = {"-Cout", "--show", "sub"},
                     .action = Action::Show,
                     .showDirectory = "sub",
                     .catalogDirectory = "out"},
        AcceptedCase{.name = "emptyShowDirectory",
                     .words = {"--show=", "--directory", ""},
                     .action = Action::Show,
                     .showDirectory = "",
                     .catalogDirectory = ""}));

struct MisuseCase {
  const char* name;
  std::vector<const char*> words;
  // Compared whole, so a change to the wording of a message must be made here as well.
  std::string error;
};

void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }

class Misuses : public ::testing::TestWithParam<MisuseCase> {};

// Only the action and the message are checked, so a case promises nothing about the settings that
// were read before the mistake.
TEST_P(Misuses, SayWhatIsWrong) {
  const MisuseCase& c = GetParam();
  CommandLine line = parse(c.words);
  EXPECT_EQ(line.action, Action::Misuse);
  EXPECT_EQ(line.error, c.error);
}

// The first mistake in reading order wins: --bogus before --help is refused, though --help before
// --bogus is accepted. Conflicts between options name the one that was typed, -g or --general, and
// a bad letter in a joined group is named alone, so -qz reports '-z'. Only the word right after
// --show is its directory; in "--show -C c a" the a counts as a FILE, which --show refuses.
// Columns are counted as listed, repeats included: 1-20,5,5 makes 20 + 1 + 1 = 22, one more than
// the catalog's 21.
INSTANTIATE_TEST_SUITE_P(
    Words, Misuses,
    ::testing::Values(
        MisuseCase{"unknownLong", {"--bogus"}, "unrecognized option '--bogus'"},
        MisuseCase{"unknownShort", {"-x"}, "unrecognized option '-x'"},
        MisuseCase{"unknownJoinedLetter", {"-qz"}, "unrecognized option '-z'"},
        MisuseCase{"errorBeforeHelp", {"--bogus", "--help"}, "unrecognized option '--bogus'"},
        MisuseCase{"secondFile", {"a.slk", "b.slk"}, "unexpected argument 'b.slk'"},
        MisuseCase{"emptyFile", {""}, "the file name is empty"},
        MisuseCase{"emptyFileWithHeader", {"--header", ""}, "the file name is empty"},
        MisuseCase{"emptyFileAfterDashes", {"-H", "--", ""}, "the file name is empty"},
        MisuseCase{"emptySecondOperand", {"a.slk", ""}, "unexpected argument ''"},
        MisuseCase{"secondStandardInput", {"-", "-"}, "unexpected argument '-'"},
        MisuseCase{"fileAfterStandardInput", {"-", "a.slk"}, "unexpected argument 'a.slk'"},
        MisuseCase{"standardInputAndShow",
                   {"-", "--show"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"secondShowOperand",
                   {"--show", "a", "b"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"operandNotRightAfterShow",
                   {"--show", "-C", "c", "a"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"fileThenShow",
                   {"a.slk", "--show"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"fileAfterShowDirectory",
                   {"--show", "d", "-C", "c", "a.slk"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"fileAfterShowAndDashes",
                   {"--show", "d", "--", "a.slk"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"showWithGeneral", {"--show", "-g"}, "option '-g' cannot be given with --show"},
        MisuseCase{"generalWithShow",
                   {"--general", "--show", "d"},
                   "option '--general' cannot be given with --show"},
        MisuseCase{"showWithColumns",
                   {"--show", "--columns=1-2"},
                   "option '--columns' cannot be given with --show"},
        MisuseCase{"showWithQuiet", {"--show", "-q"}, "option '-q' cannot be given with --show"},
        MisuseCase{"quietWithShow",
                   {"--quiet", "--show", "d"},
                   "option '--quiet' cannot be given with --show"},
        MisuseCase{"showWithJoinedQuiet",
                   {"-qC", "c", "--show"},
                   "option '-q' cannot be given with --show"},
        MisuseCase{"showWithTheFilesCharset",
                   {"--show", "-g", "--charset", "CP850"},
                   "option '-g' cannot be given with --show"},
        MisuseCase{"showWithName", {"--show", "-n", "A"}, "option '-n' needs a FILE to convert"},
        MisuseCase{"nameWithoutFile", {"-n", "Name"}, "option '-n' needs a FILE to convert"},
        MisuseCase{
            "headerWithShow", {"--show", "--header"}, "option '--header' needs a FILE to convert"},
        MisuseCase{
            "dryRunAlone", {"-q", "--dry-run"}, "option '--dry-run' needs a FILE to convert"},
        MisuseCase{
            "namesAndHeader",
            {"-n", "A", "-H", "a"},
            "give the names with -n or take them from the first row with --header, not both"},
        MisuseCase{"nameWithoutValue", {"a", "-n"}, "option requires an argument -- 'n'"},
        MisuseCase{
            "directoryWithoutValue", {"--directory"}, "option '--directory' requires an argument"},
        MisuseCase{"directoryTwice", {"-C", "a", "-Cb"}, "option '--directory' given twice"},
        MisuseCase{
            "valueForHeader", {"--header=yes", "a"}, "option '--header' doesn't allow an argument"},
        MisuseCase{"showTwice", {"--show", "--show"}, "option '--show' given twice"},
        MisuseCase{"valueForAFlag", {"--help=all"}, "option '--help' doesn't allow an argument"},
        MisuseCase{"valueForGeneral", {"--general=yes"},
                   "option '--general' doesn't allow an argument"},
        MisuseCase{"columnsWithoutGeneral", {"--columns=1-3"},
                   "--columns reads SYLK as spreadsheets write it: give --general too"},
        MisuseCase{"charsetWithoutGeneral", {"--charset", "UTF-8"},
                   "--charset reads SYLK as spreadsheets write it: give --general too"},
        MisuseCase{"columnsWithoutList", {"-g", "--columns"},
                   "option '--columns' requires an argument"},
        MisuseCase{"aWrongColumnList", {"-g", "--columns=2,0"},
                   "invalid column list '2,0' (numbers and ranges from 1 to 16384, as in 1,3,5-9)"},
        MisuseCase{"moreColumnsThanTheCatalogHolds", {"-g", "--columns", "1-22"},
                   "--columns 1-22 chooses 22 columns; the catalog holds 1 to 21"},
        MisuseCase{"moreColumnsOneByOne", {"-g", "--columns=1-20,5,5"},
                   "--columns 1-20,5,5 chooses 22 columns; the catalog holds 1 to 21"},
        MisuseCase{"anEmptyCharset", {"-g", "--charset="},
                   "option '--charset' requires a charset's name"}));

struct AlikeCase {
  const char* name;
  std::vector<const char*> words;
  std::vector<const char*> sameAs;  // another way of writing the same
  // Stated besides the other line, so that two lines which go wrong in the same way do not pass as
  // alike.
  Action action;
};

void PrintTo(const AlikeCase& c, std::ostream* out) { *out << c.name; }

class AlikeLines : public ::testing::TestWithParam<AlikeCase> {};

// "--" ends the options and nothing else: "-" after it is still standard input, as cat and
// cut take it; a directory joined to --show is the one given after it, and what comes next
// is read alike.
TEST_P(AlikeLines, AreReadAsTheOtherWayOfWritingThem) {
  const AlikeCase& c = GetParam();
  CommandLine line = parse(c.words);
  CommandLine other = parse(c.sameAs);
  EXPECT_EQ(line.action, c.action) << line.error;
  EXPECT_EQ(line.action, other.action);
  // For the pairs that are misuse this carries the weight: both ways of writing must be refused
  // with the same message, not merely refused.
  EXPECT_EQ(line.error, other.error);
  EXPECT_EQ(line.file, other.file);
  EXPECT_EQ(line.showDirectory, other.showDirectory);
  EXPECT_EQ(line.names, other.names);
  EXPECT_EQ(line.quiet, other.quiet);
  EXPECT_EQ(line.catalogDirectory, other.catalogDirectory);
}

// In the two cases with "other", d is already the directory, so that word is a FILE beside --show
// and both lines are misuse, with or without "--" between. The function at the end names each test
// after its case instead of numbering it, so the names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Words, AlikeLines,
    ::testing::Values(
        AlikeCase{"dashAfterDashes", {"-H", "--", "-"}, {"-H", "-"}, Action::Batch},
        AlikeCase{"dashAfterNamesAndDashes", {"-n", "A", "--", "-"}, {"-n", "A", "-"},
                  Action::Batch},
        AlikeCase{"operandAfterAJoinedShowDirectory", {"--show=d", "other"},
                  {"--show", "d", "other"}, Action::Misuse},
        AlikeCase{"dashesAfterAJoinedShowDirectory", {"--show=d", "--", "other"},
                  {"--show", "d", "--", "other"}, Action::Misuse},
        // -q with --show is misuse, in either way of writing the directory.
        AlikeCase{"quietAfterAJoinedShowDirectory", {"--show=d", "-q"}, {"--show", "d", "-q"},
                  Action::Misuse}),
    [](const auto& param) { return std::string(param.param.name); });

// The general reading and what it is told, in each way of writing it.
TEST(GeneralLines, TakeTheCharsetAndTheColumns) {
  // The same settings with --general first, last and joined to -q: --charset and --columns may
  // come before the option they need, so that need can be judged only once the whole line is read.
  for (const auto& words : std::vector<std::vector<const char*>>{
           {"-g", "--charset", "CP850", "--columns", "4,1-2"},
           {"--charset=CP850", "--columns=4,1-2", "--general"},
           {"-qg", "--columns", "4,1-2", "--charset=CP850"}}) {
    CommandLine line = parse(words);
    EXPECT_EQ(line.action, Action::Dialogue) << line.error;
    EXPECT_TRUE(line.general);
    EXPECT_EQ(line.charset, "CP850");
    // The columns stay in the order of the list, 4 before 1 and 2, and are not sorted.
    EXPECT_EQ(line.columns, (std::vector<int>{4, 1, 2}));
  }
  EXPECT_FALSE(parse({"-q"}).general);
}

// "-3" after --columns is its list, not an option; a list that runs to the sheet's last
// column may be any length until the sheet is read, and 21 columns are the catalog's own.
TEST(GeneralLines, TakeColumnListsOpenAtEitherEnd) {
  CommandLine fromTheFirst = parse({"-g", "--columns", "-3"});
  EXPECT_EQ(fromTheFirst.action, Action::Dialogue) << fromTheFirst.error;
  EXPECT_EQ(fromTheFirst.columns, (std::vector<int>{1, 2, 3}));
  // "2-" and "1-21,2-" reach past 21 columns if the sheet is wide enough, yet they are accepted
  // here because their end is still open. "1-21" is the longest closed list that passes; 1-22 is
  // among the misuses above.
  for (const char* list : {"2-", "1-21,2-", "1-21"}) {
    CommandLine line = parse({"-g", "--columns", list});
    EXPECT_EQ(line.action, Action::Dialogue) << list << ": " << line.error;
    // Compared with parseColumnList itself, so this checks that the list arrives unchanged and not
    // how an open end is represented.
    EXPECT_EQ(line.columns, parseColumnList(list)) << list;
  }
}

}  // namespace
}  // namespace sylk2tav
