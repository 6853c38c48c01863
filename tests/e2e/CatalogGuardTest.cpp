// The whole program where the catalog cannot or must not be written: a run that would fail
// on a catalog file fails before anything on disk changes, and a catalog file that is not a
// regular file (a link, a FIFO, a directory) is never written through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::kClosing;
using testing::kNobody;
using testing::makeReadOnly;
using testing::ProcessOptions;
using testing::readFile;
using testing::runSylk2tav;
using testing::SharedDirectory;
using testing::writeFile;

const std::string kSylk = "ID;PWXL\r\nB;Y1;X2\r\nC;Y1;X1;K\"a\"\r\nC;X2;K\"b\"\r\nE\r\n";
const std::string kOldNames = std::string(336, 'n');
const std::string kOldData = std::string(54 + 117, 'd');

// The directory's entries with what each holds: a file's bytes, a link's target.
std::string listing(const fs::path& directory = ".") {
  std::string text;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(".process-", 0) == 0) continue;
    text += name + ": ";
    if (entry.is_symlink()) {
      text += "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      text += std::to_string(fs::file_size(entry.path())) + " bytes, " +
              std::to_string(std::hash<std::string>{}(readFile(entry.path())));
    } else {
      text += "other";
    }
    text += "\n";
  }
  return text;
}

struct RefusalCase {
  const char* name;
  std::function<void()> setUp;  // in the test's directory, beside data.slk
  std::string err;              // the whole of standard error
  uid_t runAs = 0;              // an ordinary user, for what root could write anyway
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// Refused after the counts and before the names are asked: every file is as it was. The
// batch form and its dry run are refused with the same line, changing nothing either.
TEST_P(Refusals, ChangeNothingOnDisk) {
  const RefusalCase& c = GetParam();
  SharedDirectory directory;
  writeFile("data.slk", kSylk);
  writeFile("outside", "outside the catalog");
  c.setUp();
  std::string before = listing();
  ProcessOptions options{RLIM_INFINITY, false, c.runAs};
  auto result = runSylk2tav(directory.path(), "data.slk\nyone\ntwo\n", options);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(result.out.find("Enter the name of field number"), std::string::npos);
  EXPECT_EQ(result.out.substr(result.out.size() - kClosing.size()), kClosing);
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(readFile("outside"), "outside the catalog");
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"-n", "one", "-n", "two", "data.slk"},
        std::vector<std::string>{"--dry-run", "-n", "one", "-n", "two", "data.slk"}}) {
    auto batch = runSylk2tav(directory.path(), "", options, arguments);
    EXPECT_EQ(batch.exitStatus, 1) << arguments[0];
    EXPECT_EQ(batch.err, c.err) << arguments[0];
    EXPECT_EQ(batch.out, "") << arguments[0];
    EXPECT_EQ(listing(), before) << arguments[0];
  }
}

// Both files writable by every user, as the user's own would be, so that a run as nobody
// meets only what a case takes away.
void oldCatalog() {
  writeFile("CONVERT.SET", kOldNames);
  writeFile("CONVERT.DAT", kOldData);
  for (const char* file : {"CONVERT.SET", "CONVERT.DAT"}) {
    fs::permissions(file, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
  }
}

void readOnlyNames() {
  oldCatalog();
  makeReadOnly("CONVERT.SET");
}

void readOnlyData() {
  oldCatalog();
  makeReadOnly("CONVERT.DAT");
}

INSTANTIATE_TEST_SUITE_P(
    Catalogs, Refusals,
    ::testing::Values(
        // Before: CONVERT.DAT erased, then the failure on CONVERT.SET.
        RefusalCase{"readOnlyNames", readOnlyNames,
                    "sylk2tav: cannot write to 'CONVERT.SET': the file is read-only to this user\n",
                    kNobody},
        // Before: CONVERT.DAT deleted and made anew, writable, exit 0.
        RefusalCase{"readOnlyData", readOnlyData,
                    "sylk2tav: cannot write to 'CONVERT.DAT': the file is read-only to this user\n",
                    kNobody},
        // Run as the files' owner, root when the tests run as root: the mode binds root too,
        // as the read-only attribute binds every user of Windows. Before, for root: the names
        // written through the mode, and CONVERT.DAT made anew.
        RefusalCase{"readOnlyNamesToTheOwner", readOnlyNames,
                    "sylk2tav: cannot write to 'CONVERT.SET': the file is read-only to this user\n"},
        RefusalCase{"readOnlyDataToTheOwner", readOnlyData,
                    "sylk2tav: cannot write to 'CONVERT.DAT': the file is read-only to this user\n"},
        // Before: the new names written over the old ones of the other name too.
        RefusalCase{"namesHardLinked",
                    [] {
                      oldCatalog();
                      fs::create_hard_link("CONVERT.SET", "CONVERT.SET.snapshot");
                    },
                    "sylk2tav: 'CONVERT.SET' has 2 hard links; sylk2tav writes only a file with "
                    "no other name there\n"},
        // Before: CONVERT.DAT parted from its other names, which kept the old records, while
        // the names went through to theirs: a `cp -al` copy of the catalog, and one more.
        RefusalCase{"catalogHardLinked",
                    [] {
                      oldCatalog();
                      fs::create_hard_link("CONVERT.SET", "copy.SET");
                      fs::create_hard_link("CONVERT.DAT", "copy.DAT");
                      fs::create_hard_link("CONVERT.DAT", "again.DAT");
                    },
                    "sylk2tav: 'CONVERT.DAT' has 3 hard links; sylk2tav writes only a file with "
                    "no other name there\n"},
        // Before: the names asked, CONVERT.DAT left empty, and then the failure.
        RefusalCase{"recordCountBeyondTheHeader",
                    [] {
                      oldCatalog();
                      writeFile("data.slk", "ID;PWXL\r\nB;Y3e38;X2\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
                    },
                    "sylk2tav: 'data.slk' declares 3e+38 records, too many for the catalog's "
                    "number format\n"},
        // Before: -5 stored as the header's record count, exit 0.
        RefusalCase{"negativeRecordCount",
                    [] {
                      oldCatalog();
                      writeFile("data.slk", "ID;PWXL\r\nB;Y-5;X2\r\nC;Y1;X1;K\"a\"\r\nE\r\n");
                    },
                    "sylk2tav: 'data.slk' declares -5 records; a record count cannot be "
                    "negative\n"},
        // Before: the first 336 bytes of the link's target overwritten, exit 0.
        RefusalCase{"namesLinkToAFile",
                    [] {
                      writeFile("CONVERT.DAT", kOldData);
                      fs::create_symlink("outside", "CONVERT.SET");
                    },
                    "sylk2tav: 'CONVERT.SET' is a symbolic link; sylk2tav writes only a regular "
                    "file there\n"},
        RefusalCase{"namesLinkToDevNull",
                    [] {
                      writeFile("CONVERT.DAT", kOldData);
                      fs::create_symlink("/dev/null", "CONVERT.SET");
                    },
                    "sylk2tav: 'CONVERT.SET' is a symbolic link; sylk2tav writes only a regular "
                    "file there\n"},
        // Before: the link's target created.
        RefusalCase{"danglingDataLink",
                    [] {
                      writeFile("CONVERT.SET", kOldNames);
                      fs::create_symlink("made-by-the-run", "CONVERT.DAT");
                    },
                    "sylk2tav: 'CONVERT.DAT' is a symbolic link; sylk2tav writes only a regular "
                    "file there\n"},
        // Before: the open waited for a reader for ever.
        RefusalCase{"namesAWriteOnlyFifo",
                    [] {
                      writeFile("CONVERT.DAT", kOldData);
                      ::mkfifo("CONVERT.SET", 0200);
                    },
                    "sylk2tav: 'CONVERT.SET' is a FIFO; sylk2tav writes only a regular file "
                    "there\n"},
        RefusalCase{"dataIsADirectory",
                    [] {
                      writeFile("CONVERT.SET", kOldNames);
                      fs::create_directory("CONVERT.DAT");
                    },
                    "sylk2tav: 'CONVERT.DAT' is a directory; sylk2tav writes only a regular file "
                    "there\n"},
        // Before: CONVERT.DAT erased, then the source refused as CONVERT.SET.
        RefusalCase{"namesAreTheSource",
                    [] {
                      writeFile("CONVERT.DAT", kOldData);
                      fs::create_hard_link("data.slk", "CONVERT.SET");
                    },
                    "sylk2tav: cannot open 'CONVERT.SET': it is the file being converted\n"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// In a directory this user may not write, both forms say so before anything is asked or read,
// with the line -C gives for its directory. Before, the dialogue asked the path and the
// confirmation and then failed with "cannot open 'CONVERT.DAT': Permission denied", a file
// that was not there.
TEST(UnwritableDirectory, IsSaidBeforeTheDialogueAsksAnything) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  for (const Case& c : {Case{"dialogue", {}}, Case{"names", {"-n", "one", "-n", "two", "data.slk"}},
                        Case{"header", {"--header", "data.slk"}},
                        Case{"dryRun", {"--dry-run", "data.slk"}}}) {
    SharedDirectory directory;
    fs::create_directory("here");
    writeFile("here/data.slk", kSylk);
    writeFile("here/CONVERT.SET", kOldNames);
    writeFile("here/CONVERT.DAT", kOldData);
    makeReadOnly("here");
    std::string before = listing("here");
    // Dropped to nobody when run as root, who could write there anyway.
    ProcessOptions options{RLIM_INFINITY, false, kNobody};
    options.workingDirectory = "here";
    auto result = runSylk2tav(directory.path(), "data.slk\nyone\ntwo\n", options, c.arguments);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    EXPECT_EQ(result.err, "sylk2tav: cannot write in the directory '.': Permission denied\n")
        << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_EQ(listing("here"), before) << c.name;
    fs::permissions("here", fs::perms::owner_all);  // so that the directory can be removed
  }
}

}  // namespace
}  // namespace sylk2tav
