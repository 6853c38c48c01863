// The user's charset on the command line: names given with -n are stored in code page 437 as
// typed ones are, and --show --charset writes the catalog's code page 437 in the user's.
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

ProcessOptions inLocale(const std::string& locale) {
  ProcessOptions options;
  options.environment = {"LC_ALL=" + locale};
  return options;
}

struct Catalog {
  std::string set, dat;
  bool operator==(const Catalog&) const = default;
};

Catalog catalogHere() { return {readFile("CONVERT.SET"), readFile("CONVERT.DAT")}; }

// Größe, a dash that code page 437 lacks, and a name of 15 characters (17 bytes of UTF-8):
// the same catalog as the dialogue writes for those names typed, and the same warnings.
TEST(GivenNames, AreStoredInCodePage437AsTypedOnes) {
  TempDirectory directory;
  writeFile("people.slk", kPeople);
  auto typed = runSylk2tav(directory.path(),
                           "people.slk\nyGr\x94\xe1" "e\nCiudad?x\nGr\x94\xe1" "enordnungen\n");
  ASSERT_EQ(typed.exitStatus, 0) << typed.err;
  Catalog expected = catalogHere();
  fs::remove("CONVERT.SET");
  fs::remove("CONVERT.DAT");

  auto given = runSylk2tav(directory.path(), "", inLocale("C.UTF-8"),
                           {"-n", "Gr\u00f6\u00dfe", "-n", "Ciudad\u2014x", "--name",
                            "Gr\u00f6\u00dfenordnungen", "people.slk"});
  EXPECT_EQ(given.exitStatus, 0);
  EXPECT_EQ(given.err,
            "sylk2tav: warning: 1 field name was longer than 14 bytes and was cut to 14: field 3\n"
            "sylk2tav: warning: 1 field name held characters that code page 437 lacks, written "
            "as '?': field 2\n");
  EXPECT_EQ(catalogHere(), expected);
  EXPECT_EQ(readFile("CONVERT.SET").substr(32, 16), "Gr\x94\xe1" "enordnunge\x02" + std::string(1, '\0'));
}

// A dry run shows the names as CONVERT.SET would hold them, in the user's charset.
TEST(GivenNames, AreShownBackInTheUsersCharset) {
  TempDirectory directory;
  writeFile("people.slk", kPeople);
  auto result = runSylk2tav(directory.path(), "", inLocale("C.UTF-8"),
                            {"--dry-run", "-nGr\u00f6\u00dfe", "-nCiudad\u2014x", "-nNote",
                             "people.slk"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out,
            "'people.slk': 4 records of 3 fields, named 'Gr\u00f6\u00dfe', 'Ciudad?x', 'Note'\n");
  EXPECT_TRUE(fs::exists("people.slk"));
  EXPECT_FALSE(fs::exists("CONVERT.SET"));
}

// In the C locale the charset is ASCII: each byte beyond it is one it cannot read.
TEST(GivenNames, InAnAsciiLocaleKeepOnlyAscii) {
  TempDirectory directory;
  writeFile("people.slk", kPeople);
  auto result = runSylk2tav(directory.path(), "", inLocale("C"),
                            {"-n", "Gr\u00f6\u00dfe", "-n", "City", "-n", "Note", "people.slk"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err,
            "sylk2tav: warning: 1 field name held characters that code page 437 lacks, written "
            "as '?': field 1\n");
  EXPECT_EQ(readFile("CONVERT.SET").substr(0, 14), "Gr????e       ");
}

// The catalog's code page 437 as CSV in the charset asked for; the default stays the bytes.
TEST(ShowInACharset, WritesTheCsvInIt) {
  TempDirectory directory;
  writeFile("data.slk", "ID;P\r\nB;Y1;X2\r\nC;Y1;X1;K\"caf\x82\"\r\nC;X2;K\"\xb3 1\"\r\nE\r\n");
  ASSERT_EQ(runSylk2tav(directory.path(), "data.slk\nyID\nGr\x94\xe1" "e\n").exitStatus, 0);
  Catalog before = catalogHere();

  auto stored = runSylk2tav(directory.path(), "", {}, {"--show"});
  EXPECT_EQ(stored.exitStatus, 0);
  EXPECT_EQ(stored.out, "\"ID\",Gr\x94\xe1" "e\r\ncaf\x82,\xb3 1\r\n");

  auto utf8 = runSylk2tav(directory.path(), "", {}, {"--show", "--charset=UTF-8"});
  EXPECT_EQ(utf8.exitStatus, 0);
  EXPECT_EQ(utf8.err, "");
  EXPECT_EQ(utf8.out, "\"ID\",Gr\u00f6\u00dfe\r\ncaf\u00e9,\u2502 1\r\n");

  auto latin1 = runSylk2tav(directory.path(), "", {}, {"--charset", "ISO-8859-1", "--show", "."});
  EXPECT_EQ(latin1.exitStatus, 0);
  EXPECT_EQ(latin1.out, "\"ID\",Gr\xf6\xdf" "e\r\ncaf\xe9,? 1\r\n");
  EXPECT_EQ(latin1.err, "sylk2tav: warning: 1 character that ISO-8859-1 lacks was written as '?'\n");

  auto unknown = runSylk2tav(directory.path(), "", {}, {"--show", "--charset", "NO-SUCH"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "sylk2tav: unknown charset 'NO-SUCH': 'iconv -l' lists the names it knows\n");
  EXPECT_EQ(catalogHere(), before);
}

}  // namespace
}  // namespace sylk2tav
