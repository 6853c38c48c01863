// The batch form, `sylk2tav [OPTIONS] FILE`: the same catalog as the dialogue's, byte for
// byte; each refusal said in one line that leaves every file as it was; a dry run that
// changes nothing and says what the conversion says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Fifo.h"
#include "support/Process.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::kAsNobody;
using testing::makeReadOnly;
using testing::ProcessResult;
using testing::readFile;
using testing::runSylk2tav;
using testing::SharedDirectory;
using testing::TempDirectory;
using testing::writeFile;

const std::string kPeople = readFile(fs::path(SYLK2TAV_SOURCE_DIR) / "examples" / "people.slk");

// Every file under `root` with its bytes, so that a run can be shown to have changed nothing.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry :
       fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied)) {
    std::string name = fs::relative(entry.path(), root).string();
    files[name] = entry.is_directory() ? "(directory)" : readFile(entry.path());
  }
  return files;
}

std::vector<std::string> nameOptions(const std::vector<std::string>& names) {
  std::vector<std::string> arguments;
  for (const std::string& name : names) arguments.push_back("--name=" + name);
  return arguments;
}

std::string dialogueAnswers(const std::string& path, const std::vector<std::string>& names) {
  std::string answers = path + "\ny";
  for (const std::string& name : names) answers += name + "\n";
  return answers;
}

struct SameBytesCase {
  const char* name;
  std::string sylk;
  std::vector<std::string> names;
  int exitStatus = 0;
  std::string oldSet;  // a CONVERT.SET there before the run, when not empty
  std::string oldDat;
};

void PrintTo(const SameBytesCase& c, std::ostream* out) {
  *out << c.name;
}

class SameBytes : public ::testing::TestWithParam<SameBytesCase> {};

// The dialogue in one directory, the batch form in a second and, with -C, in a third; the
// two catalog files, the exit status and standard error are the same in all three.
TEST_P(SameBytes, AsTheDialogue) {
  const SameBytesCase& c = GetParam();
  TempDirectory directory;
  fs::create_directory("source");
  for (const char* place : {"dialogue", "batch", "source/catalog"}) {
    fs::create_directory(place);
    if (!c.oldSet.empty()) writeFile(fs::path(place) / "CONVERT.SET", c.oldSet);
    if (!c.oldDat.empty()) writeFile(fs::path(place) / "CONVERT.DAT", c.oldDat);
  }
  writeFile("data.slk", c.sylk);

  ProcessResult dialogue =
      runSylk2tav(directory.path() / "dialogue", dialogueAnswers("../data.slk", c.names));
  std::vector<std::string> arguments = nameOptions(c.names);
  arguments.push_back("../data.slk");
  ProcessResult batch = runSylk2tav(directory.path() / "batch", "", {}, arguments);
  arguments.insert(arguments.begin(), {"-C", "catalog"});
  ProcessResult elsewhere = runSylk2tav(directory.path() / "source", "", {}, arguments);

  EXPECT_EQ(dialogue.exitStatus, c.exitStatus) << dialogue.err;
  for (const ProcessResult* run : {&batch, &elsewhere}) {
    EXPECT_EQ(run->exitStatus, dialogue.exitStatus);
    EXPECT_EQ(run->err, dialogue.err);
    EXPECT_EQ(run->out, "");
  }
  for (const char* file : {"CONVERT.SET", "CONVERT.DAT"}) {
    std::string expected = readFile(fs::path("dialogue") / file);
    EXPECT_FALSE(expected.empty()) << file;
    EXPECT_EQ(readFile(fs::path("batch") / file), expected) << file;
    EXPECT_EQ(readFile(fs::path("source") / "catalog" / file), expected) << file;
    EXPECT_FALSE(fs::exists(fs::path("source") / file)) << file;
  }
}

const std::string kHead = "ID;P\r\nB;Y2;X2\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SameBytes,
    ::testing::Values(
        SameBytesCase{"ordinary",
                      kHead + "C;Y1;X1;K\"Ada\"\r\nC;X2;K\"London\"\r\n"
                              "C;Y2;X1;K\"Alan\"\r\nC;X2;K\"Manchester\"\r\nE\r\n",
                      {"Name", "City"}},
        SameBytesCase{"commasAndQuotes", kPeople, {"Name", "City", "Note"}},
        SameBytesCase{"longValuesAndNames",
                      kHead + "C;Y1;X1;K\"" + std::string(70, 'v') +
                          "\"\r\nC;X2;K\"b\"\r\n"
                          "C;Y2;X1;K\"c\"\r\nC;X2;K\"" +
                          std::string(51, 'w') + "\"\r\nE\r\n",
                      {"A name of many bytes", "Two"}},
        SameBytesCase{"emptyNames", kHead + "C;Y1;X1;K\"a\"\r\nC;Y2;X2;K\"b\"\r\nE\r\n", {"", ""}},
        SameBytesCase{
            "declaredCountUnlikeTheRows", "ID;P\r\nB;Y5;X1\r\nC;Y1;X1;K\"only\"\r\nE\r\n", {"One"}},
        SameBytesCase{"anOldLongerCatalog",
                      kHead + "C;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nE\r\n",
                      {"First", "Second"},
                      0,
                      std::string(21 * 16 + 40, 'S'),
                      std::string(4000, 'D')},
        SameBytesCase{"aFailureMidFile",
                      "ID;P\r\nB;Y3;X1\r\nC;Y1;X1;K\"one\"\r\nC;Y2;X1;K\"two\"\r\nC;Y3;X1;K\"" +
                          std::string(40000, 'x') + "\"\r\nE\r\n",
                      {"n"},
                      1}));

// -H takes the first row as the names; the catalog is the one that the dialogue writes for
// the file without that row, its declared count one less, and the names typed.
TEST(Batch, HeaderTakesTheFirstRowAsTheNames) {
  TempDirectory directory;
  fs::create_directory("dialogue");
  writeFile("people.slk", kPeople);
  std::string withoutHeader = kPeople;
  std::size_t firstRecord = withoutHeader.find("C;Y2;");
  withoutHeader.erase(withoutHeader.find("C;Y1;"), firstRecord - withoutHeader.find("C;Y1;"));
  withoutHeader.replace(withoutHeader.find("B;Y4;"), 5, "B;Y3;");
  writeFile("dialogue/people.slk", withoutHeader);

  ProcessResult dialogue = runSylk2tav(directory.path() / "dialogue",
                                       dialogueAnswers("people.slk", {"Name", "City", "Note"}));
  ASSERT_EQ(dialogue.exitStatus, 0) << dialogue.err;
  for (const char* option : {"-H", "--header"}) {
    ProcessResult batch = runSylk2tav(directory.path(), "", {}, {option, "people.slk"});
    EXPECT_EQ(batch.exitStatus, 0) << option;
    EXPECT_EQ(batch.err, "") << option;
    EXPECT_EQ(batch.out, "") << option;
    EXPECT_EQ(readFile("CONVERT.SET"), readFile("dialogue/CONVERT.SET")) << option;
    EXPECT_EQ(readFile("CONVERT.DAT"), readFile("dialogue/CONVERT.DAT")) << option;
  }
}

// A names row alone is a catalog of no records: the dialogue's header, with the names.
TEST(Batch, HeaderOfAFileWithoutRecords) {
  TempDirectory directory;
  fs::create_directory("dialogue");
  writeFile("dialogue/empty.slk", "ID;P\r\nB;Y0;X2\r\nC;Y1;X1;K\"x\"\r\nE\r\n");
  ASSERT_EQ(runSylk2tav(directory.path() / "dialogue", "empty.slk\nya\nb\n").exitStatus, 0);
  writeFile("names.slk", "ID;P\r\nB;Y1;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nE\r\n");
  ProcessResult names = runSylk2tav(directory.path(), "", {}, {"-H", "names.slk"});
  EXPECT_EQ(names.exitStatus, 0);
  EXPECT_EQ(names.err, "");
  EXPECT_EQ(readFile("CONVERT.SET"), readFile("dialogue/CONVERT.SET"));
  EXPECT_EQ(readFile("CONVERT.DAT"), readFile("dialogue/CONVERT.DAT").substr(0, 54));
}

// -C for the dialogue and --show: the typed path is named from the current directory.
TEST(Batch, DirectoryServesTheDialogueAndShowToo) {
  TempDirectory directory;
  writeFile("people.slk", kPeople);
  fs::create_directory("catalog");
  ProcessResult dialogue =
      runSylk2tav(directory.path(), "people.slk\nyName\nCity\nNote\n", {}, {"-C", "catalog"});
  ASSERT_EQ(dialogue.exitStatus, 0) << dialogue.err;
  EXPECT_FALSE(fs::exists("CONVERT.SET"));
  EXPECT_FALSE(fs::exists("CONVERT.DAT"));
  fs::create_directory("plain");
  writeFile("plain/people.slk", kPeople);
  ProcessResult plain = runSylk2tav(directory.path() / "plain", "people.slk\nyName\nCity\nNote\n");
  EXPECT_EQ(dialogue.out, plain.out);  // the screen is the same
  EXPECT_EQ(readFile("catalog/CONVERT.DAT"), readFile("plain/CONVERT.DAT"));
  ProcessResult show = runSylk2tav(directory.path(), "", {}, {"--directory=catalog", "--show"});
  EXPECT_EQ(show.exitStatus, 0) << show.err;
  EXPECT_EQ(show.out.rfind("Name,City,Note\r\nName,City,Note\r\nAda Lovelace,London,", 0), 0u)
      << show.out;
  ProcessResult missing = runSylk2tav(directory.path(), "", {}, {"-C", "nowhere", "--show"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.err,
            "sylk2tav: cannot open the directory 'nowhere': No such file or directory\n");
  EXPECT_EQ(missing.out, "");
}

// With -C the lock is taken in the catalog's directory: a run there stops this one, a run in
// the current directory does not.
TEST(Batch, TheLockIsTakenInTheCatalogDirectory) {
  TempDirectory directory;
  writeFile("people.slk", kPeople);
  fs::create_directory("catalog");
  writeFile("catalog/CONVERT.DAT", std::string(300, 'D'));
  auto before = snapshot(directory.path());
  int here = ::open(".", O_RDONLY | O_DIRECTORY);
  int there = ::open("catalog", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(there, LOCK_EX | LOCK_NB), 0);
  ProcessResult locked =
      runSylk2tav(directory.path(), "", {}, {"-C", "catalog", "-H", "people.slk"});
  EXPECT_EQ(locked.exitStatus, 1);
  EXPECT_EQ(locked.err,
            "sylk2tav: another sylk2tav run is writing the catalog in this directory\n");
  EXPECT_EQ(snapshot(directory.path()), before);
  ::close(there);
  ASSERT_EQ(::flock(here, LOCK_EX | LOCK_NB), 0);
  ProcessResult free = runSylk2tav(directory.path(), "", {}, {"-C", "catalog", "-H", "people.slk"});
  ::close(here);
  EXPECT_EQ(free.exitStatus, 0) << free.err;
  EXPECT_EQ(readFile("catalog/CONVERT.DAT").size(), 4u * 167);  // the header, 3 records
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string err;
  int exitStatus;
  std::string input = "people.slk\ny";  // for a dialogue that must never start
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

const std::string kTryHelp = "Try 'sylk2tav --help' for more information.\n";

// In a directory that holds a catalog, a subdirectory for -C with one too, and one that
// this user may not write in; nothing of it changes.
TEST_P(Refusal, SaysOneLineAndLeavesEveryFileAsItWas) {
  const RefusalCase& c = GetParam();
  SharedDirectory directory;
  writeFile("people.slk", kPeople);
  writeFile("CONVERT.SET", std::string(400, 'S'));
  writeFile("CONVERT.DAT", std::string(300, 'D'));
  fs::create_directory("catalog");
  fs::permissions("catalog", fs::perms::all);
  writeFile("catalog/CONVERT.SET", std::string(336, 's'));
  fs::create_directory("locked");
  makeReadOnly("locked");
  // A directory that may be written in but not listed or entered, and one that may be
  // listed and written in but not entered: neither can hold a catalog.
  fs::create_directory("writeOnly");
  fs::permissions("writeOnly", fs::perms::owner_write);
  fs::create_directory("notEnterable");
  fs::permissions("notEnterable", fs::perms::all & ~(fs::perms::owner_exec |
                                                       fs::perms::group_exec |
                                                       fs::perms::others_exec));
  auto before = snapshot(directory.path());
  ProcessResult result = runSylk2tav(directory.path(), c.input, kAsNobody, c.arguments);
  EXPECT_EQ(result.exitStatus, c.exitStatus);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(snapshot(directory.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Refusal,
    ::testing::Values(
        RefusalCase{"tooFewNames",
                    {"-n", "Name", "-n", "City", "people.slk"},
                    "sylk2tav: 'people.slk' has 3 fields; 2 names were given: give one -n NAME "
                    "per field, or take them from the first row with --header\n",
                    2},
        RefusalCase{"tooManyNames",
                    {"-nA", "-nB", "-nC", "-nD", "-C", "catalog", "people.slk"},
                    "sylk2tav: 'people.slk' has 3 fields; 4 names were given: give one -n NAME "
                    "per field, or take them from the first row with --header\n",
                    2},
        RefusalCase{"noNames",
                    {"people.slk"},
                    "sylk2tav: 'people.slk' has 3 fields; 0 names were given: give one -n NAME "
                    "per field, or take them from the first row with --header\n",
                    2},
        RefusalCase{"noFileOperand",
                    {"-n", "Name"},
                    "sylk2tav: option '-n' needs a FILE to convert\n" + kTryHelp,
                    2},
        RefusalCase{"aFileThatIsNotThere",
                    {"-H", "missing.slk"},
                    "sylk2tav: cannot open 'missing.slk': No such file or directory\n",
                    1},
        RefusalCase{"fileAndShow",
                    {"--show", "catalog", "people.slk"},
                    "sylk2tav: option '--show' cannot be given with a FILE to convert\n" + kTryHelp,
                    2},
        RefusalCase{"fileThenShow",
                    {"people.slk", "--show"},
                    "sylk2tav: option '--show' cannot be given with a FILE to convert\n" + kTryHelp,
                    2},
        RefusalCase{"directoryNotThere",
                    {"-C", "nowhere", "-H", "people.slk"},
                    "sylk2tav: cannot open the directory 'nowhere': No such file or directory\n",
                    1},
        RefusalCase{"directoryIsAFile",
                    {"-C", "people.slk", "-H", "people.slk"},
                    "sylk2tav: cannot open the directory 'people.slk': Not a directory\n",
                    1},
        RefusalCase{"directoryNotWritable",
                    {"-H", "--directory=locked", "people.slk"},
                    "sylk2tav: cannot write in the directory 'locked': Permission denied\n",
                    1},
        RefusalCase{"directoryOfMode0200",
                    {"-C", "writeOnly", "-H", "people.slk"},
                    "sylk2tav: cannot open the directory 'writeOnly': Permission denied\n",
                    1},
        RefusalCase{"directoryNotEnterable",
                    {"-C", "notEnterable", "-H", "people.slk"},
                    "sylk2tav: cannot write in the directory 'notEnterable': Permission denied\n",
                    1},
        RefusalCase{"directoryNotWritableForADryRun",
                    {"--dry-run", "-C", "locked", "people.slk"},
                    "sylk2tav: cannot write in the directory 'locked': Permission denied\n",
                    1},
        RefusalCase{"directoryNotThereForTheDialogue",
                    {"-C", "nowhere"},
                    "sylk2tav: cannot open the directory 'nowhere': No such file or directory\n",
                    1,
                    "people.slk\nyName\nCity\nNote\n"}));

// The records, the fields and the names as the one line on standard output; every warning
// and failure line as the conversion has them; no file touched, and no lock taken.
TEST(Batch, DryRunChangesNothingAndSaysWhatTheConversionSays) {
  TempDirectory directory;
  // Every kind of loss that a warning names.
  std::string lossy =
      readFile(fs::path(SYLK2TAV_SOURCE_DIR) / "tests" / "e2e" / "golden" / "losses.slk");
  std::string failing = "ID;P\r\nB;Y2;X1\r\nC;Y1;X1;K\"one\"\r\nC;Y2;X1;K\"" +
                        std::string(40000, 'x') + "\"\r\nE\r\n";
  struct Case {
    std::string sylk;
    std::vector<std::string> arguments;  // before the file's name
    std::string out;
    int exitStatus;
    bool saysMore = false;  // warnings or a failure on standard error
    bool refusedFirst = false;  // the conversion fails before the catalog changes
  };
  for (const Case& c : {
           Case{kPeople,
                {"-H"},
                "'data.slk': 3 records of 3 fields, named 'Name', 'City', 'Note'\n",
                0},
           Case{kPeople, {}, "'data.slk': 4 records of 3 fields\n", 0},
           Case{lossy,
                {"-n", "Full name of the person", "-n", "City"},
                "'data.slk': 4 records of 2 fields, named 'Full name of t', 'City'\n",
                0,
                true},
           Case{failing, {"-n", "n"}, "", 1, true},
           // A declared count that the header's number cannot hold.
           Case{"ID;P\r\nB;Y3E38;X1\r\nC;Y1;X1;K\"a\"\r\nE\r\n", {"-n", "n"}, "", 1, true, true},
       }) {
    TempDirectory dry;
    writeFile("data.slk", c.sylk);
    writeFile("CONVERT.SET", std::string(400, 'S'));
    writeFile("CONVERT.DAT", std::string(300, 'D'));
    auto before = snapshot(dry.path());
    // Another run's lock on the directory does not stop a dry run, which takes none.
    int lockHolder = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(lockHolder, LOCK_EX | LOCK_NB), 0);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "--dry-run");
    arguments.push_back("data.slk");
    ProcessResult result = runSylk2tav(dry.path(), "", {}, arguments);
    ::close(lockHolder);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(snapshot(dry.path()), before);

    arguments.erase(arguments.begin());
    if (c.arguments.empty()) arguments.insert(arguments.begin(), {"-nName", "-nCity", "-nNote"});
    ProcessResult conversion = runSylk2tav(dry.path(), "", {}, arguments);
    EXPECT_EQ(conversion.exitStatus, c.exitStatus);
    EXPECT_EQ(result.err, conversion.err);
    EXPECT_EQ(result.err.empty(), !c.saysMore) << result.err;
    if (c.refusedFirst) {
      EXPECT_EQ(snapshot(dry.path()), before);
    } else {
      EXPECT_NE(readFile("CONVERT.DAT"), before["CONVERT.DAT"]);
    }
  }
}

// A signal ends a batch run as it ends the dialogue: 128 + its number, what was written kept.
TEST(Batch, ASignalEndsARunThatWaitsForItsSource) {
  TempDirectory directory;
  testing::Fifo source("data.slk");
  source.feed("ID;P\r\nB;Y1;X1\r\n");  // then nothing: the run waits for its first cell
  std::atomic<pid_t> child{0};
  std::atomic<bool> done{false};
  ProcessResult result;
  ProcessOptions options;
  options.onStart = [&child](pid_t pid) { child = pid; };
  std::thread run([&] {
    result = runSylk2tav(directory.path(), "", options, {"-n", "A", "data.slk"});
    done = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto headerWritten = [] {
    std::error_code ignored;
    return fs::file_size("CONVERT.DAT", ignored) >= 54 && !ignored;
  };
  while (!done && !headerWritten() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Sent again until the run ends, so that a signal that came just before the run's read
  // began cannot leave it waiting.
  while (!done && std::chrono::steady_clock::now() < deadline) {
    if (child != 0) ::kill(child, SIGTERM);  // never 0: that is this test's process group
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  source.close();
  run.join();
  EXPECT_EQ(result.exitStatus, 128 + SIGTERM) << result.err;
  EXPECT_EQ(readFile("CONVERT.DAT").size(), 54u);
  EXPECT_EQ(readFile("CONVERT.SET").substr(0, 2), "A ");
}

// The example of the README, as it is typed there.
TEST(Batch, TheReadmeExampleRuns) {
  TempDirectory directory;
  fs::path examples = fs::path(SYLK2TAV_SOURCE_DIR) / "examples";
  EXPECT_NE(kPeople.find("\r\n"), std::string::npos);
  ProcessResult run =
      runSylk2tav(directory.path(), "", {}, {"--header", (examples / "people.slk").string()});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ProcessResult show = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(show.out,
            "Name,City,Note\r\n"
            "Ada Lovelace,London,\"mathematician, writer\"\r\n"
            "Grace Hopper,New York,\"called it a \"\"bug\"\"\"\r\n"
            "Alan Turing,Manchester,codebreaker\r\n");
}

}  // namespace
}  // namespace sylk2tav
