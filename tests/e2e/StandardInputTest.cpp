// FILE "-": the SYLK file on standard input, piped or redirected, read by either reader as a
// named file is; and the dialogue, given a SYLK file where it reads its answers, says how
// standard input is converted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/WholeProgram.h"

namespace sylk2tav {
namespace {

namespace fs = std::filesystem;
using testing::ProcessOptions;
using testing::readFile;
using testing::runSylk2tav;
using testing::TempDirectory;
using testing::writeFile;

const std::string kPeople = readFile(fs::path(SYLK2TAV_SOURCE_DIR) / "examples" / "people.slk");
const std::string kPrices = readFile(fs::path(SYLK2TAV_SOURCE_DIR) / "examples" / "prices.slk");

struct Catalog {
  std::string set, dat;
  bool operator==(const Catalog&) const = default;
};

Catalog catalogHere() { return {readFile("CONVERT.SET"), readFile("CONVERT.DAT")}; }

struct InputCase {
  const char* name;
  std::vector<std::string> options;  // before the FILE
  bool general;
  bool piped;                        // through a pipe, else a file redirected
  bool afterDashes;                  // "-- -"
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class FromStandardInput : public ::testing::TestWithParam<InputCase> {};

// The catalog is the one that the same file, named, gives.
TEST_P(FromStandardInput, ConvertsAsTheNamedFile) {
  const InputCase& c = GetParam();
  TempDirectory directory;
  const std::string& sylk = c.general ? kPrices : kPeople;
  writeFile("data.slk", sylk);
  std::vector<std::string> arguments = c.options;
  arguments.push_back("data.slk");
  auto named = runSylk2tav(directory.path(), "", {}, arguments);
  ASSERT_EQ(named.exitStatus, 0) << named.err;
  Catalog expected = catalogHere();
  fs::remove("CONVERT.SET");
  fs::remove("CONVERT.DAT");

  arguments.pop_back();
  if (c.afterDashes) arguments.push_back("--");
  arguments.push_back("-");
  ProcessOptions options;
  options.inputThroughPipe = c.piped;
  auto result = runSylk2tav(directory.path(), sylk, options, arguments);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(catalogHere(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, FromStandardInput,
    ::testing::Values(InputCase{"linePiped", {"-H"}, false, true, false},
                      InputCase{"lineRedirected", {"-n", "A", "-n", "B", "-n", "C"}, false, false,
                                false},
                      InputCase{"linePipedAfterDashes", {"--header"}, false, true, true},
                      InputCase{"generalPiped", {"-g", "-H"}, true, true, false},
                      InputCase{"generalRedirected", {"-g", "-H"}, true, false, false},
                      InputCase{"generalPipedAfterDashes", {"-g", "-H"}, true, true, true}));

// Lines name it "standard input", as a file's name would stand there.
TEST(StandardInput, IsNamedSoInWhatIsSaid) {
  TempDirectory directory;
  writeFile("data.slk", kPeople);
  ASSERT_EQ(runSylk2tav(directory.path(), "", {}, {"-H", "data.slk"}).exitStatus, 0);
  Catalog before = catalogHere();
  ProcessOptions piped;
  piped.inputThroughPipe = true;

  auto dryRun = runSylk2tav(directory.path(), kPeople, piped, {"--dry-run", "-"});
  EXPECT_EQ(dryRun.exitStatus, 0);
  EXPECT_EQ(dryRun.out, "'standard input': 4 records of 3 fields\n");
  EXPECT_EQ(dryRun.err, "");

  auto empty = runSylk2tav(directory.path(), "ID;P\r\nE\r\n", piped, {"-g", "-H", "-"});
  EXPECT_EQ(empty.exitStatus, 1);
  EXPECT_EQ(empty.err, "sylk2tav: 'standard input' holds no cell with a value\n");
  EXPECT_EQ(catalogHere(), before);
}

// `cat data.slk | sylk2tav`: the SYLK text is taken for the answers, and the run says what
// was meant; the catalog stays as it was.
TEST(StandardInput, GivenToTheDialogueIsExplained) {
  TempDirectory directory;
  writeFile("data.slk", kPeople);
  ASSERT_EQ(runSylk2tav(directory.path(), "", {}, {"-H", "data.slk"}).exitStatus, 0);
  Catalog before = catalogHere();
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{}, {"-g"}}) {
    ProcessOptions piped;
    piped.inputThroughPipe = true;
    auto result = runSylk2tav(directory.path(), kPeople, piped, arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("Conversion aborted.\r\n"), std::string::npos);
    EXPECT_EQ(result.err,
              "sylk2tav: warning: the path read was the first line of a SYLK file ('ID;P'); "
              "to convert a SYLK file on standard input, run sylk2tav [OPTIONS] -\n");
    EXPECT_EQ(catalogHere(), before);
  }
  // A path that only holds "ID;" further on is a path like any other.
  auto other = runSylk2tav(directory.path(), "x/ID;.slk\nn", {}, {});
  EXPECT_EQ(other.err, "");
}

}  // namespace
}  // namespace sylk2tav
