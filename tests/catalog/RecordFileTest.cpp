#include "catalog/RecordFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/Failure.h"
#include "base/SystemFile.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

struct RecordFileTest : ::testing::Test {
  // A fixture member outlives the test body, so a RecordFile local to the body is destroyed before
  // the directory is.
  TempDirectory directory;
};

TEST_F(RecordFileTest, BytesNoFieldCoversAreWrittenAsZero) {
  RecordFile file("r.dat", 54);
  // One field of 4 bytes and 24 of 2 cover 52 of the 54 bytes, which leaves bytes 52 and 53 to no
  // field.
  std::vector<int> widths(25, 2);
  widths[0] = 4;
  file.layout(widths);
  file.store(0, "abcd");
  file.put(1);
  file.close();
  std::string bytes = readFile("r.dat");
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(bytes.substr(0, 4), "abcd");
  EXPECT_EQ(bytes.substr(52), std::string(2, '\0'));
}

TEST_F(RecordFileTest, StoreLeftJustifiesCutsAndFills) {
  RecordFile file("r.dat", 20);
  // The widths add up to 17 of 20 bytes. The field of width 0 takes nothing from its text, and the
  // last 3 bytes stay zero rather than blank.
  file.layout({14, 0, 3});
  file.store(0, "abc");
  file.store(1, "ignored");
  file.store(2, "toolong");
  file.put(1);
  file.close();
  EXPECT_EQ(readFile("r.dat"), "abc" + std::string(11, ' ') + "too" + std::string(3, '\0'));
}

TEST_F(RecordFileTest, StoreEachStoresConsecutiveFieldsAndRefusesFieldsBeyondTheLayout) {
  RecordFile file("r.dat", 20);
  file.layout({2, 5, 0, 3});
  file.store(0, "st");
  std::vector<std::string_view> values{"abcdefg", "ignored", ""};
  file.storeEach(1, values);
  // Three values from field 2 would need fields 2 to 4, but the layout ends at field 3. The
  // refusal must come before anything is stored: otherwise "ignored" would leave "ign" in field 3,
  // which the bytes below show blank.
  EXPECT_THROW(file.storeEach(2, values), Failure);
  file.put(1);
  file.close();
  EXPECT_EQ(readFile("r.dat"), "stabcde" + std::string(3, ' ') + std::string(10, '\0'));
}

TEST_F(RecordFileTest, PutWritesAtTheRecordsOffsetAndKeepsTheBuffer) {
  RecordFile file("r.dat", 16);
  file.layout({16});
  file.store(0, "first");
  file.put(1);
  // Record 3 starts at (3 - 1) * 16 = 32, so the file grows to 48 bytes and the skipped record 2
  // reads as zeros.
  file.put(3);
  file.close();
  std::string bytes = readFile("r.dat");
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes.substr(0, 16), bytes.substr(32, 16));
  EXPECT_EQ(bytes.substr(16, 16), std::string(16, '\0'));  // never written
}

TEST_F(RecordFileTest, ReopeningKeepsTheBytesAndCountsWithTheNewLength) {
  writeFile("r.dat", std::string(100, 'x'));
  RecordFile file("r.dat", 10);
  file.layout({10});
  file.store(0, "0123456789");
  // Opening does not truncate, so only bytes 10 to 19 change.
  file.put(2);
  file.close();
  EXPECT_EQ(readFile("r.dat"), std::string(10, 'x') + "0123456789" + std::string(80, 'x'));
}

// A new record length on the open file leaves it as a close and an open with that length
// would: records counted with it, the buffer 00h again, no field laid out.
TEST_F(RecordFileTest, ANewRecordLengthIsAsAReopenWithIt) {
  std::string bytes[2];
  for (int reopened = 0; reopened < 2; ++reopened) {
    const std::string path = reopened ? "reopened.dat" : "kept.dat";
    auto file = std::make_unique<RecordFile>(path, 54);
    file->layout({4, 50});
    file->store(0, "head");
    file->put(1);
    if (reopened) {
      file->close();
      file = std::make_unique<RecordFile>(path, 117);
    } else {
      file->changeRecordLength(117);
    }
    EXPECT_THROW(file->store(0, "x"), Failure);
    file->put(3);
    file->layout({5});
    file->store(0, "data");
    file->put(2);
    file->close();
    bytes[reopened] = readFile(path);
  }
  EXPECT_EQ(bytes[0], bytes[1]);
  ASSERT_EQ(bytes[0].size(), 117u * 3);
  EXPECT_EQ(bytes[0].substr(117, 5), std::string("data "));
  EXPECT_EQ(bytes[0].substr(234), std::string(117, '\0'));
  RecordFile file("r.dat", 16);
  EXPECT_THROW(file.changeRecordLength(0), Failure);
  EXPECT_THROW(file.changeRecordLength(32768), Failure);
  file.close();
  EXPECT_THROW(file.changeRecordLength(16), Failure);
}

TEST_F(RecordFileTest, BadNumbersAndLayoutsFail) {
  RecordFile file("r.dat", 16);
  EXPECT_THROW(file.put(0), Failure);
  EXPECT_THROW(file.put(-3), Failure);
  // 10 + 7 = 17 bytes do not fit a record of 16.
  EXPECT_THROW(file.layout({10, 7}), Failure);
  EXPECT_THROW(file.layout({-1}), Failure);
  EXPECT_THROW(RecordFile("r.dat", 0), Failure);
  EXPECT_THROW(RecordFile("r.dat", 32768), Failure);
  EXPECT_THROW(RecordFile("missing/r.dat", 16), Failure);
  EXPECT_THROW(RecordFile("r*.dat", 16), Failure);
}

TEST_F(RecordFileTest, AnOffsetBeyond32BitsFails) {
  RecordFile file("r.dat", 1067);
  file.layout({});
  // 5,000,000 * 1,067 is about 5.3 * 10^9, past 2^32. The next record number does not itself fit
  // 32 bits, so it must be refused before any narrowing.
  EXPECT_THROW(file.put(5'000'000), Failure);
  EXPECT_THROW(file.put(std::int64_t{1} << 40), Failure);
}

// A record must end within the 4 GiB that 32-bit offsets address; where it starts is not
// enough. The file is sparse, so this writes two records only.
TEST_F(RecordFileTest, TheLastRecordEndsWithinFourGibibytes) {
  constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
  for (int length : {1067, 16, 4096}) {
    RecordFile file("r.dat", length);
    file.layout({});
    // Rounding down gives the last record that fits whole. Lengths 16 and 4096 divide 2^32
    // exactly, so their last record ends right at the limit, which is still allowed.
    auto last = static_cast<std::int64_t>(kFourGiB / static_cast<std::uint64_t>(length));
    file.put(last);  // ends at or before 2^32
    try {
      file.put(last + 1);  // record 4,025,274 of 1,067 bytes starts below 2^32, ends 62 past
      ADD_FAILURE() << length;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), "record " + std::to_string(last + 1) +
                                    " of 'r.dat' would end beyond the 4 GiB a catalog can address");
    }
    file.close();
    EXPECT_EQ(std::filesystem::file_size("r.dat"), static_cast<std::uint64_t>(last) * length);
    EXPECT_LE(std::filesystem::file_size("r.dat"), kFourGiB);
    std::filesystem::remove("r.dat");
  }
}

// A run of records written at once stops where record by record would: the records that end
// within 4 GiB are written, the first beyond fails. The file is sparse.
TEST_F(RecordFileTest, ARunOfRecordsIsWrittenUpToFourGibibytes) {
  constexpr std::int64_t kLast = std::int64_t{1} << 28;  // of 16 bytes, ends at 2^32
  RecordFile file("r.dat", 16);
  file.layout({16});
  file.store(0, "run");
  file.putRun(5, 0);
  EXPECT_EQ(std::filesystem::file_size("r.dat"), 0u);
  try {
    file.putRun(kLast - 1, 3);
    ADD_FAILURE() << "the run beyond 4 GiB was written";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.what(), "record " + std::to_string(kLast + 1) +
                                  " of 'r.dat' would end beyond the 4 GiB a catalog can address");
  }
  file.close();
  EXPECT_EQ(std::filesystem::file_size("r.dat"), std::uint64_t{1} << 32);
  std::ifstream in("r.dat", std::ios::binary);
  in.seekg(static_cast<std::streamoff>((kLast - 2) * 16));
  std::string lastTwo(32, '\0');
  in.read(lastTwo.data(), 32);
  EXPECT_EQ(lastTwo, "run" + std::string(13, ' ') + "run" + std::string(13, ' '));
}

TEST_F(RecordFileTest, EraseDeletesWhetherOrNotTheFileExists) {
  writeFile("old.dat", "old");
  RecordFile::erase("old.dat");
  EXPECT_FALSE(std::filesystem::exists("old.dat"));
  RecordFile::erase("never.dat");
  EXPECT_FALSE(std::filesystem::exists("never.dat"));
}

TEST_F(RecordFileTest, TheGuardedFileIsNeitherOpenedNorErased) {
  writeFile("source.slk", "precious");
  // A hard link is a second name for the same file, so only a comparison of identities, not of
  // names, can refuse it.
  std::filesystem::create_hard_link("source.slk", "link.dat");
  int fd = openForReading("source.slk");
  ASSERT_GE(fd, 0);
  FileStatus status;
  ASSERT_TRUE(fileStatus(fd, status));
  closeFile(fd);
  FileIdentity source = status.identity;
  EXPECT_THROW(RecordFile("source.slk", 16, source), Failure);
  EXPECT_THROW(RecordFile::erase("link.dat", source), Failure);
  EXPECT_EQ(readFile("link.dat"), "precious");
}

// Beyond 2 GiB, where a 32-bit off_t stops: the record lands at its offset, and the file
// opens again.
TEST_F(RecordFileTest, ARecordBeyond2GiBIsWrittenAtItsOffset) {
  constexpr std::uintmax_t kRecord = 3'000'000, kLength = 1067;
  {
    RecordFile file("r.dat", static_cast<int>(kLength));
    file.layout({4});
    file.store(0, "last");
    // There is no close() here: the end of the block destroys the object, and the checks below
    // need the record written by then. It starts at 2,999,999 * 1,067 = 3,200,998,933.
    file.put(kRecord);
  }
  EXPECT_EQ(std::filesystem::file_size("r.dat"), kRecord * kLength);
  std::ifstream in("r.dat", std::ios::binary);
  in.seekg(static_cast<std::streamoff>((kRecord - 1) * kLength));
  char start[4] = {};
  in.read(start, sizeof start);
  EXPECT_EQ(std::string(start, sizeof start), "last");
  EXPECT_NO_THROW(RecordFile("r.dat", static_cast<int>(kLength)));
}

TEST_F(RecordFileTest, TheChecksChangeNothing) {
  writeFile("old.dat", std::string(400, 'o'));
  RecordFile::checkWritable("old.dat", std::nullopt);
  RecordFile::checkReplaceable("old.dat", std::nullopt);
  RecordFile::checkWritable("new.dat", std::nullopt);
  RecordFile::checkReplaceable("new.dat", std::nullopt);
  EXPECT_EQ(readFile("old.dat"), std::string(400, 'o'));
  EXPECT_FALSE(std::filesystem::exists("new.dat"));

  writeFile("source.slk", "precious");
  FileStatus status;
  ASSERT_TRUE(pathStatus("source.slk", status));
  FileIdentity source = status.identity;
  EXPECT_THROW(RecordFile::checkWritable("source.slk", source), Failure);
  EXPECT_THROW(RecordFile::checkReplaceable("source.slk", source), Failure);
}

// The ways a catalog file is touched: opened, erased, and the two checks made before it.
enum class Way { Open, Erase, CheckWritable, CheckReplaceable };

// The failure `way` on `path` ends in, or "" when it succeeds.
std::string failureOf(Way way, const std::string& path) {
  try {
    switch (way) {
      case Way::Open: RecordFile(path, 16); break;
      case Way::Erase: RecordFile::erase(path); break;
      case Way::CheckWritable: RecordFile::checkWritable(path, std::nullopt); break;
      case Way::CheckReplaceable: RecordFile::checkReplaceable(path, std::nullopt); break;
    }
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "";
}

// A file of two names (a snapshot or `cp -al` copy shares its bytes) is neither written
// through nor parted from its other name.
TEST_F(RecordFileTest, AFileOfTwoNamesIsRefusedEveryWay) {
  writeFile("c.dat", "shared");
  std::filesystem::create_hard_link("c.dat", "copy.dat");
  for (Way way : {Way::Open, Way::Erase, Way::CheckWritable, Way::CheckReplaceable}) {
    EXPECT_EQ(failureOf(way, "c.dat"),
              "'c.dat' has 2 hard links; sylk2tav writes only a file with no other name there")
        << static_cast<int>(way);
  }
  EXPECT_EQ(readFile("c.dat"), "shared");
  EXPECT_EQ(readFile("copy.dat"), "shared");
  std::filesystem::remove("copy.dat");
  for (Way way : {Way::Open, Way::CheckWritable, Way::CheckReplaceable, Way::Erase}) {
    EXPECT_EQ(failureOf(way, "c.dat"), "") << static_cast<int>(way);
  }
  EXPECT_FALSE(std::filesystem::exists("c.dat"));
}

// A read-only file is not erased to be made anew, as it is not written: on every system and
// for every user (root too, whom the mode does not stop), so that a catalog kept from
// writing stays whole. Open alone lets it be read.
TEST_F(RecordFileTest, AReadOnlyFileIsNeitherWrittenNorErased) {
  namespace fs = std::filesystem;
  writeFile("c.dat", "kept");
  fs::permissions("c.dat", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::string refused = "cannot write to 'c.dat': the file is read-only to this user";
  EXPECT_EQ(failureOf(Way::Open, "c.dat"), "");
  EXPECT_EQ(failureOf(Way::Erase, "c.dat"), refused);
  EXPECT_EQ(failureOf(Way::CheckWritable, "c.dat"), refused);
  EXPECT_EQ(failureOf(Way::CheckReplaceable, "c.dat"), refused);
  EXPECT_EQ(readFile("c.dat"), "kept");
  fs::permissions("c.dat", fs::perms::owner_write, fs::perm_options::add);
}

TEST(Int16Bytes, IsLittleEndianTwosComplement) {
  // The length is given because the zero byte would otherwise end the literal.
  EXPECT_EQ(int16Bytes(2), std::string("\x02\x00", 2));
  EXPECT_EQ(int16Bytes(1067), std::string("\x2b\x04", 2));
  EXPECT_EQ(int16Bytes(-1), std::string("\xff\xff", 2));
}

}  // namespace
}  // namespace sylk2tav
