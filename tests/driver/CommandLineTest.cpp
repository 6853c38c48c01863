#include "driver/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sylk2tav {
namespace {

CommandLine parse(std::vector<const char*> words) {
  words.insert(words.begin(), "sylk2tav");
  return parseCommandLine(static_cast<int>(words.size()), words.data());
}

struct AcceptedCase {
  const char* name;
  std::vector<const char*> words;  // after the program's name
  Action action;
  bool quiet = false;
  std::string showDirectory = ".";
};

void PrintTo(const AcceptedCase& c, std::ostream* out) { *out << c.name; }

class AcceptedLines : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedLines, GiveTheActionAndItsSettings) {
  const AcceptedCase& c = GetParam();
  CommandLine line = parse(c.words);
  EXPECT_EQ(line.action, c.action);
  EXPECT_EQ(line.quiet, c.quiet);
  EXPECT_EQ(line.showDirectory, c.showDirectory);
  EXPECT_EQ(line.error, "");
}

INSTANTIATE_TEST_SUITE_P(
    Words, AcceptedLines,
    ::testing::Values(
        AcceptedCase{"none", {}, Action::Run},
        AcceptedCase{"quiet", {"-q"}, Action::Run, true},
        AcceptedCase{"quietLong", {"--quiet"}, Action::Run, true},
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
        AcceptedCase{"quietThenShow", {"-q", "--show", "d"}, Action::Show, true, "d"},
        AcceptedCase{"showThenQuiet", {"--show", "-q"}, Action::Show, true},
        AcceptedCase{"showDirectoryThenQuiet", {"--show", "d", "-q"}, Action::Show, true, "d"}));

struct MisuseCase {
  const char* name;
  std::vector<const char*> words;
  std::string error;
};

void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }

class Misuses : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(Misuses, SayWhatIsWrong) {
  const MisuseCase& c = GetParam();
  CommandLine line = parse(c.words);
  EXPECT_EQ(line.action, Action::Misuse);
  EXPECT_EQ(line.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Words, Misuses,
    ::testing::Values(
        MisuseCase{"unknownLong", {"--bogus"}, "unrecognized option '--bogus'"},
        MisuseCase{"unknownShort", {"-x"}, "unrecognized option '-x'"},
        MisuseCase{"unknownJoinedLetter", {"-qz"}, "unrecognized option '-z'"},
        MisuseCase{"errorBeforeHelp", {"--bogus", "--help"}, "unrecognized option '--bogus'"},
        MisuseCase{"operand", {"foo.slk"}, "unexpected argument 'foo.slk'"},
        MisuseCase{"operandAfterQuiet", {"-q", "foo.slk"}, "unexpected argument 'foo.slk'"},
        MisuseCase{"emptyOperand", {""}, "unexpected argument ''"},
        MisuseCase{"lonelyDash", {"-"}, "unexpected argument '-'"},
        MisuseCase{"secondShowOperand", {"--show", "a", "b"}, "unexpected argument 'b'"},
        MisuseCase{"operandNotRightAfterShow", {"--show", "-q", "a"}, "unexpected argument 'a'"},
        MisuseCase{"operandAfterDashes", {"--", "a"}, "unexpected argument 'a'"},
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
        MisuseCase{"anEmptyCharset", {"-g", "--charset="},
                   "option '--charset' requires a charset's name"}));

// The general reading and what it is told, in each way of writing it.
TEST(GeneralLines, TakeTheCharsetAndTheColumns) {
  for (const auto& words : std::vector<std::vector<const char*>>{
           {"-g", "--charset", "CP850", "--columns", "4,1-2"},
           {"--charset=CP850", "--columns=4,1-2", "--general"},
           {"-qg", "--columns", "4,1-2", "--charset=CP850"}}) {
    CommandLine line = parse(words);
    EXPECT_EQ(line.action, Action::Run) << line.error;
    EXPECT_TRUE(line.general);
    EXPECT_EQ(line.charset, "CP850");
    EXPECT_EQ(line.columns, (std::vector<int>{4, 1, 2}));
  }
  EXPECT_FALSE(parse({"-q"}).general);
}

}  // namespace
}  // namespace sylk2tav
