// The command line of the whole program: the texts it prints, what it says to misuse, and
// what it does when its standard output takes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Process.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;

// The second line of a usage error. It holds its own line end because the misuse tests compare the
// whole of standard error, not a part of it.
const std::string kTryHelp = "Try 'sylk2tav --help' for more information.\n";

// The three spellings share one directory, which is checked once at the end: asking for help must
// leave no file behind, whichever spelling was used.
TEST(Options, HelpNamesEveryOptionAndEveryExitStatus) {
  TempDirectory directory;
  // In "-qh" the letter h is the second of a cluster, so help must also be found behind another
  // short option.
  for (const char* word : {"--help", "-h", "-qh"}) {
    auto help = runSylk2tav(directory.path(), "", {}, {word});
    EXPECT_EQ(help.exitStatus, 0) << word;
    EXPECT_EQ(help.err, "") << word;
    // With a start position of 0, rfind can match only at the very beginning, so 0 means that the
    // help opens with these three lines; a match further down gives npos.
    EXPECT_EQ(help.out.rfind("Usage: sylk2tav [OPTIONS] FILE\n"
                             "  or:  sylk2tav [-q] [-g [--charset NAME] [--columns LIST]] [-C DIR]\n"
                             "  or:  sylk2tav [-C DIR] [--charset NAME] --show [DIR]\n",
                             0),
              0u);
    // The exit statuses are looked for with the line feed and the two blanks before them, so that
    // a digit elsewhere in the text does not count as an entry.
    for (const char* part : {"-n, --name=NAME", "-H, --header", "-C, --directory=DIR", "--dry-run",
                             "-g, --general", "--charset=NAME", "--columns=LIST", "-q, --quiet", "--show [DIR]", "-h, --help", "-V, --version", "\n  0 ",
                             "\n  1 ", "\n  2 ", "\n  128+n ", "\n  255 "}) {
      EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    // An 80-column terminal shows every line whole.
    std::istringstream lines(help.out);
    // getline drops the line feed, so the 80 counts just what a terminal has to show.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

TEST(Options, VersionIsOneLine) {
  TempDirectory directory;
  for (const char* word : {"--version", "-V"}) {
    auto version = runSylk2tav(directory.path(), "", {}, {word});
    EXPECT_EQ(version.exitStatus, 0);
    // The expected version comes from a macro, so a new version number needs no change here.
    EXPECT_EQ(version.out, std::string("sylk2tav ") + SYLK2TAV_VERSION + "\n");
  }
}

// The suite below passes no name generator, so gtest numbers these tests; `name` shows up only
// through PrintTo, as the parameter of a failing case.
struct MisuseCase {
  const char* name;
  std::vector<std::string> arguments;
  // Without the "sylk2tav: " in front and the line end behind, both of which the test adds.
  std::string firstLine;
};

// gtest finds this overload by the type of its argument; without it, a failure would print the raw
// bytes of the struct.
void PrintTo(const MisuseCase& c, std::ostream* out) { *out << c.name; }

class Misuse : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(Misuse, SaysWhatIsWrongAndExits2WithoutRunning) {
  const MisuseCase& c = GetParam();
  TempDirectory directory;
  // The input offers a file name and a "y", so a run that wrongly went on would have answers to
  // read; the empty output and the empty directory show that it did not.
  auto result = runSylk2tav(directory.path(), "x.slk\ny", {}, c.arguments);
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err, "sylk2tav: " + c.firstLine + "\n" + kTryHelp);
  EXPECT_EQ(result.out, "");
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

// In "-qx" the q is accepted and the complaint names the x alone, as '-x'. A second word after
// --show counts as a FILE, hence the same message for "a b" as for foo.slk.
INSTANTIATE_TEST_SUITE_P(
    Words, Misuse,
    ::testing::Values(
        MisuseCase{"unknownOption", {"--bogus"}, "unrecognized option '--bogus'"},
        MisuseCase{"unknownLetter", {"-qx"}, "unrecognized option '-x'"},
        MisuseCase{"secondFile", {"foo.slk", "bar.slk"}, "unexpected argument 'bar.slk'"},
        MisuseCase{"fileAndShow",
                   {"foo.slk", "--show"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"nameWithoutFile", {"-n", "Name"}, "option '-n' needs a FILE to convert"},
        MisuseCase{"secondDirectory",
                   {"--show", "a", "b"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"showThenFile",
                   {"--show", "-C", ".", "foo.slk"},
                   "option '--show' cannot be given with a FILE to convert"},
        MisuseCase{"emptyFile", {"--header", ""}, "the file name is empty"},
        MisuseCase{"showWithGeneral", {"--show", "-g"}, "option '-g' cannot be given with --show"},
        MisuseCase{"showWithColumns",
                   {"--columns", "1", "--show"},
                   "option '--columns' cannot be given with --show"},
        MisuseCase{"showWithQuiet", {"-q", "--show"}, "option '-q' cannot be given with --show"},
        MisuseCase{
            "valueForAFlag", {"--version=2"}, "option '--version' doesn't allow an argument"}));

// Runs sylk2tav with its standard output on /dev/full, or closed.
testing::ProcessResult runWithoutOutput(const std::filesystem::path& directory,
                                        std::vector<std::string> arguments, bool closed) {
  // The child opens this path after its chdir, so a relative `directory` would be resolved a
  // second time, from inside itself.
  std::filesystem::path err = directory / ".err";
  pid_t child = ::fork();
  if (child == 0) {
    // 120 here and 127 below differ from the status 1 that the callers expect, so a failed setup
    // cannot pass for a refused write.
    if (::chdir(directory.c_str()) != 0) _exit(120);
    int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int nullFd = ::open("/dev/null", O_RDONLY);
    ::dup2(nullFd, 0);
    ::dup2(errFd, 2);
    // Descriptor 1 is closed only after the other files are open: open takes the lowest free
    // number, so an earlier close would turn the next file opened into standard output.
    if (closed) {
      ::close(1);
    } else {
      // Every write to this device fails with ENOSPC, though opening it succeeds.
      int full = ::open("/dev/full", O_WRONLY);
      ::dup2(full, 1);
    }
    ::alarm(25);
    // execv wants pointers to writable characters and a null pointer at the end. The strings
    // belong to this function's own copy of `arguments`, so they live until the exec.
    std::vector<char*> argv{const_cast<char*>(SYLK2TAV_BINARY)};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    // Reached only when execv fails. _exit, unlike exit, does not flush the stdio buffers or run
    // the exit handlers that the child copied from the test process.
    _exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  testing::ProcessResult result;
  // A death by signal is told as a shell tells it. The alarm outlives the exec, so a run that
  // hangs is ended by SIGALRM (14) after 25 seconds and gives 142.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.err = readFile(err);
  std::filesystem::remove(err);
  return result;
}

TEST(Options, AnOutputThatTakesNothingExits1WithALine) {
  TempDirectory directory;
  testing::writeFile("data.slk", "ID;P\r\nB;Y1;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  // A real conversion comes first, so that --show has a catalog to print and there are bytes to
  // compare at the end.
  ASSERT_EQ(runSylk2tav(directory.path(), "data.slk\nyname\n").err, "");
  std::string set = readFile("CONVERT.SET");
  std::string dat = readFile("CONVERT.DAT");
  // The ends of these two lines are the system's texts for ENOSPC, from the full device, and
  // EBADF, from the closed descriptor.
  const std::string full = "sylk2tav: cannot write to standard output: No space left on device\n";
  const std::string closed = "sylk2tav: cannot write to standard output: Bad file descriptor\n";
  struct Case {
    std::vector<std::string> arguments;
    bool closed;
    std::string err;
  };
  for (const Case& c : {Case{{"--help"}, false, full}, Case{{"--version"}, false, full},
                        Case{{"--show"}, false, full}, Case{{"--help"}, true, closed},
                        Case{{"-V"}, true, closed}, Case{{"--show"}, true, closed},
                        Case{{"--dry-run", "-nname", "data.slk"}, false, full},
                        Case{{"--dry-run", "-nname", "data.slk"}, true, closed}}) {
    // A device that is always full is not on every system; where it is missing, only the
    // closed output is tried.
    if (!c.closed && !std::filesystem::exists("/dev/full")) continue;
    auto result = runWithoutOutput(directory.path(), c.arguments, c.closed);
    EXPECT_EQ(result.exitStatus, 1) << c.arguments[0] << c.closed;
    EXPECT_EQ(result.err, c.err) << c.arguments[0] << c.closed;
  }
  EXPECT_EQ(readFile("CONVERT.SET"), set);
  EXPECT_EQ(readFile("CONVERT.DAT"), dat);
}

// A reader that has gone (a pipe into head) is a write failure like any other, not a
// silent death by SIGPIPE.
TEST(Options, APipeWhoseReaderIsGoneExits1WithALine) {
  TempDirectory directory;
  testing::writeFile("data.slk", "ID;P\r\nB;Y1;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  ASSERT_EQ(runSylk2tav(directory.path(), "data.slk\nyname\n").err, "");
  testing::ProcessOptions closed;
  closed.closedStdout = true;
  for (const char* argument : {"--help", "-V"}) {
    auto result = runSylk2tav(directory.path(), "", closed, {argument});
    EXPECT_EQ(result.exitStatus, 1) << argument;
    // "Broken pipe" is the text of EPIPE, which a write can return only if SIGPIPE has not ended
    // the process first.
    EXPECT_EQ(result.err, "sylk2tav: cannot write to standard output: Broken pipe\n") << argument;
  }
}

// `sylk2tav --show | head -1`: the CSV ends where its reader stopped, with nothing said and
// the status that cat has in that pipeline (128 + SIGPIPE), in either charset.
TEST(Options, ShowIntoAPipeWhoseReaderIsGoneEndsQuietly) {
  TempDirectory directory;
  testing::writeFile("data.slk", "ID;P\r\nB;Y1;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
  ASSERT_EQ(runSylk2tav(directory.path(), "data.slk\nyname\n").err, "");
  std::string set = readFile("CONVERT.SET");
  std::string dat = readFile("CONVERT.DAT");
  testing::ProcessOptions closed;
  closed.closedStdout = true;
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--show"}, {"--show", "--charset", "UTF-8"}}) {
    auto result = runSylk2tav(directory.path(), "", closed, arguments);
    // 141 is 128 + 13, the number of SIGPIPE, where --help and -V give 1 for the same broken pipe.
    // The size printed on a failure tells the runs apart: 1 for the plain one, 3 for the one with
    // a charset.
    EXPECT_EQ(result.exitStatus, 141) << arguments.size();
    EXPECT_EQ(result.err, "") << arguments.size();
  }
  // Being cut off in the middle of its output must not make --show touch the catalog it reads.
  EXPECT_EQ(readFile("CONVERT.SET"), set);
  EXPECT_EQ(readFile("CONVERT.DAT"), dat);
}

}  // namespace
}  // namespace sylk2tav
