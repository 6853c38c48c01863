#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <thread>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "base/Failure.h"
#include "rows/ReadAheadRowSource.h"
#include "rows/RecordEncoder.h"

namespace sylk2tav {
namespace {

// Where in the reading of a record a made-up source fails: before it is gathered (as a
// record past the last number does), while it is gathered, or in the next call, which
// finishes it.
enum class Call { none, before, gathering, finishing };

// Made-up rows of a given size, whose source fails at one point of one record, if asked to.
class MadeRows final : public RowSource {
 public:
  MadeRows(int records, std::size_t valueBytes, int failingRecord = 0, Call failingCall = Call::none)
      : records_(records),
        valueBytes_(valueBytes),
        failingRecord_(failingRecord),
        failingCall_(failingCall) {}

  float recordCount() const override { return static_cast<float>(records_); }
  int fieldCount() const override { return 3; }
  void start() override {}
  bool next(Row& row) override {
    if (ended_) return false;
    if (gathered_) {
      failAt(Call::finishing);
      ++number_;
      gathered_ = false;
    }
    failAt(Call::before);
    if (number_ > records_) return false;
    values_.clear();
    for (int field = 0; field < 3; ++field) {
      std::string value = std::to_string(number_) + ":" + std::to_string(field);
      value.resize(valueBytes_ * static_cast<std::size_t>(field), static_cast<char>('a' + number_ % 26));
      values_.push_back(value);
    }
    failAt(Call::gathering);
    views_.assign(values_.begin(), values_.end());
    gathered_ = true;
    // A source of an odd number of records learns the end only when it gathers no more.
    ended_ = records_ % 2 == 0 && number_ == records_;
    row = {.number = static_cast<std::uint32_t>(number_), .values = views_,
           .glyphsOnly = number_ % 3 == 0, .last = ended_,
           .bytesRead = static_cast<std::uint64_t>(number_) * 100};
    return true;
  }
  LossTable losses() const override {
    LossTable losses;
    losses.note(Loss::CellOutside, {}, static_cast<std::uint64_t>(number_));
    return losses;
  }
  std::uint64_t fileSize() const override { return 12345; }
  FileIdentity identity() const override { return {}; }
  void close() override {}

 private:
  void failAt(Call call) const {
    if (number_ == failingRecord_ && call == failingCall_) {
      raiseFailure("record " + std::to_string(number_) + " fails");
    }
  }

  int records_;
  std::size_t valueBytes_;
  int failingRecord_;
  Call failingCall_;
  int number_ = 1;
  bool gathered_ = false;
  bool ended_ = false;
  std::vector<std::string> values_;
  std::vector<std::string_view> views_;
};

// What the record stage sees of a source, row by row, and where it failed.
std::vector<std::string> transcript(RowSource& rows) {
  std::vector<std::string> seen;
  try {
    rows.start();
    for (Row row; rows.next(row);) {
      std::string line = "number " + std::to_string(row.number) + (row.glyphsOnly ? " glyphs" : " any");
      for (std::string_view value : row.values) line += "|" + std::string(value);
      seen.push_back(line);
      seen.push_back("read " + std::to_string(row.bytesRead) + (row.last ? " last" : ""));
    }
    seen.push_back("lost " + std::to_string(rows.losses()[Loss::CellOutside].count));
  } catch (const Failure& failure) {
    seen.push_back(std::string("failed: ") + failure.what());
  }
  return seen;
}

// A made-up encoder for rows of three values: each value's first four bytes, filled with
// dots; a longer value is cut.
class FourBytesAValue final : public RecordEncoder {
 public:
  std::size_t recordLength() const override { return 12; }
  ValuesCut encode(std::span<const std::string_view> values, std::uint8_t* record) const override {
    ValuesCut cut;
    for (std::size_t k = 0; k < 3; ++k) {
      std::string field(values[k].substr(0, 4));
      field.resize(4, '.');
      std::memcpy(record + 4 * k, field.data(), 4);
      if (values[k].size() > 4 && cut.count++ == 0) cut.firstField = static_cast<int>(k) + 1;
    }
    return cut;
  }
};

// The rows' records as transcript lines, with their values or without: made by `encoder`
// here, or as the rows carry them when it is null.
std::vector<std::string> recordTranscript(RowSource& rows, const RecordEncoder* encoder,
                                          bool withValues) {
  std::vector<std::string> seen;
  try {
    rows.start();
    std::vector<std::uint8_t> made(12);
    for (Row row; rows.next(row);) {
      std::string line = "number " + std::to_string(row.number) + (row.glyphsOnly ? " glyphs" : " any");
      if (withValues) {
        for (std::string_view value : row.values) line += "|" + std::string(value);
      } else if (encoder == nullptr && !row.values.empty()) {
        line += " with values";  // which the read-ahead was told to drop
      }
      std::span<const std::uint8_t> record = row.record;
      ValuesCut cut = row.cut;
      if (encoder != nullptr) {
        cut = encoder->encode(row.values, made.data());
        record = made;
      }
      seen.push_back(line);
      seen.push_back("record " + std::string(record.begin(), record.end()) + " cut " +
                     std::to_string(cut.count) + " from " + std::to_string(cut.firstField));
      seen.push_back("read " + std::to_string(row.bytesRead) + (row.last ? " last" : ""));
    }
    seen.push_back("lost " + std::to_string(rows.losses()[Loss::CellOutside].count));
  } catch (const Failure& failure) {
    seen.push_back(std::string("failed: ") + failure.what());
  }
  return seen;
}

struct Case {
  const char* name;
  int records;
  std::size_t valueBytes;
  int failingRecord;
  Call failingCall;
};

class ReadAhead : public testing::TestWithParam<Case> {};

TEST_P(ReadAhead, TheRecordStageSeesWhatTheSourceGivesAndFailsAfterTheSameRows) {
  const Case& c = GetParam();
  MadeRows direct(c.records, c.valueBytes, c.failingRecord, c.failingCall);
  ReadAheadRowSource ahead(
      std::make_unique<MadeRows>(c.records, c.valueBytes, c.failingRecord, c.failingCall));
  EXPECT_EQ(ahead.recordCount(), static_cast<float>(c.records));
  EXPECT_EQ(ahead.fileSize(), 12345u);
  std::vector<std::string> expected = transcript(direct);
  EXPECT_EQ(transcript(ahead), expected);
  if (c.failingCall != Call::none) {
    EXPECT_EQ(expected.back().rfind("failed: ", 0), 0u);
  }
}

// Given an encoder, the thread makes each row's record as the encoder makes it from the
// source's row here, with the values or without them, and fails after the same rows. The
// encoder is the read-ahead's alone once given.
TEST_P(ReadAhead, MakesEachRecordAsTheEncoderMakesItHereAndFailsAfterTheSameRows) {
  const Case& c = GetParam();
  for (auto values : {ReadAheadRowSource::Values::Kept, ReadAheadRowSource::Values::Dropped}) {
    const bool withValues = values == ReadAheadRowSource::Values::Kept;
    MadeRows direct(c.records, c.valueBytes, c.failingRecord, c.failingCall);
    FourBytesAValue here;
    std::vector<std::string> expected = recordTranscript(direct, &here, withValues);
    ReadAheadRowSource ahead(
        std::make_unique<MadeRows>(c.records, c.valueBytes, c.failingRecord, c.failingCall),
        std::make_shared<FourBytesAValue>(), values);
    EXPECT_EQ(recordTranscript(ahead, nullptr, withValues), expected) << withValues;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAhead,
    testing::Values(Case{"none", 0, 4, 0, Call::none}, Case{"one", 1, 4, 0, Call::none},
                    Case{"manyQueuesFull", 5000, 4, 0, Call::none},
                    // values of 20 KiB and 40 KiB: the held bytes, not the rows, hold it back
                    Case{"large", 300, 20000, 0, Call::none},
                    Case{"firstNumber", 10, 4, 1, Call::before},
                    Case{"laterNumber", 1000, 4, 700, Call::before},
                    Case{"gathering", 1000, 4, 300, Call::gathering},
                    Case{"gatheringFirstOfABatch", 1000, 4, 129, Call::gathering},
                    Case{"finishing", 1000, 4, 999, Call::finishing},
                    Case{"endOnlyWhenGathering", 777, 4, 0, Call::none},
                    Case{"gatheringAfterTheLast", 777, 4, 778, Call::before}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(ReadAhead, ASourceLeftAfterAFewRecordsStopsItsThread) {
  for (int taken = 0; taken < 4; ++taken) {
    ReadAheadRowSource ahead(std::make_unique<MadeRows>(100000, 8));
    ahead.start();
    Row row;
    for (int k = 0; k < taken; ++k) ASSERT_TRUE(ahead.next(row));
  }  // each destructor returns: the thread stopped, with the queue full or not
}

#ifndef _WIN32
// A user that runs no other process, for a child of a test run as root, whom the limit
// below would not bind.
constexpr uid_t kUserOfNoProcess = 54321;

// Under a limit of one process for its user, which counts threads, the read-ahead thread
// cannot be made: start() fails as the other calls fail, with the line the run closes with,
// rather than with a std::system_error that no one catches. In a child, whose limit is its own.
TEST(ReadAhead, AThreadThatCannotBeStartedIsAFailureWithItsLine) {
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    ::alarm(20);  // a hang ends the child, and the test then fails on what it said
    rlimit one{1, 1};
    bool limited = (::geteuid() != 0 ||
                    (::setgid(kUserOfNoProcess) == 0 && ::setuid(kUserOfNoProcess) == 0)) &&
                   ::setrlimit(RLIMIT_NPROC, &one) == 0;
    std::string seen = "the limit could not be set";
    if (limited) {
      try {
        ReadAheadRowSource ahead(std::make_unique<MadeRows>(10, 4));
        ahead.start();
        seen = "the thread started";
      } catch (const Failure& failure) {
        seen = failure.what();
      } catch (const std::exception& other) {
        seen = std::string("not a Failure: ") + other.what();
      }
    }
    ssize_t written = ::write(report[1], seen.data(), seen.size());
    ::_exit(written == static_cast<ssize_t>(seen.size()) ? 0 : 1);
  }
  ::close(report[1]);
  std::string seen;
  char bytes[256];
  for (ssize_t count; (count = ::read(report[0], bytes, sizeof bytes)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    ASSERT_GT(count, 0) << std::strerror(errno);
    seen.append(bytes, static_cast<std::size_t>(count));
  }
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(seen, std::string("cannot start a thread to read ahead: ") + std::strerror(EAGAIN));
}
#endif

// Rows of 21 values of one size, that note how far the reading runs ahead of the records
// finished: every record it has gathered and the record stage has not yet finished is held.
class WatchedRows final : public RowSource {
 public:
  WatchedRows(int records, std::size_t valueBytes)
      : records_(records), value_(valueBytes, 'v'), views_(21, value_) {}

  std::atomic<int> gathered{0};
  std::atomic<int> finished{0};  // told by the record stage's side
  std::atomic<int> mostAhead{0};
  std::size_t recordBytes() const { return views_.size() * value_.size(); }

  float recordCount() const override { return static_cast<float>(records_); }
  int fieldCount() const override { return 21; }
  void start() override {}
  bool next(Row& row) override {
    if (number_ > records_) return false;
    int ahead = ++gathered - finished;
    if (ahead > mostAhead) mostAhead = ahead;
    row = {.number = static_cast<std::uint32_t>(number_), .values = views_, .glyphsOnly = true,
           .last = number_ == records_, .bytesRead = 0};
    ++number_;
    return true;
  }
  LossTable losses() const override { return {}; }
  std::uint64_t fileSize() const override { return 1; }
  FileIdentity identity() const override { return {}; }
  void close() override {}

 private:
  int records_;
  int number_ = 1;
  std::string value_;
  std::vector<std::string_view> views_;
};

// The read-ahead's promise: under 3.2 MiB of values held, whatever their size, up to records of
// 21 values of 32,767 bytes. The record stage waits before it takes its first record, which
// gives a queue without that bound the time to overfill; a sound one never does, however
// the two threads are scheduled.
TEST(ReadAhead, HoldsUnderItsBoundOfBytesWhateverTheValues) {
  constexpr std::size_t kBound = 32 * 1024 * 1024 / 10;
  for (std::size_t valueBytes : {32767u, 12000u, 3000u}) {
    auto owned = std::make_unique<WatchedRows>(400, valueBytes);
    WatchedRows& rows = *owned;
    const int beyondTheBound = static_cast<int>(kBound / rows.recordBytes()) + 2;
    ReadAheadRowSource ahead(std::move(owned));
    ahead.start();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (rows.gathered < beyondTheBound && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (Row row; ahead.next(row);) {
      ASSERT_EQ(row.values.size(), 21u);
      ++rows.finished;
    }
    EXPECT_EQ(rows.finished, 400);
    EXPECT_LT(static_cast<std::size_t>(rows.mostAhead) * rows.recordBytes(), kBound)
        << valueBytes << "-byte values: " << rows.mostAhead << " records held";
  }
}


// Records of the catalog's longest length, every byte 'r'.
class LongRecords final : public RecordEncoder {
 public:
  static constexpr std::size_t kLength = 21 * 50 + 17;
  std::size_t recordLength() const override { return kLength; }
  ValuesCut encode(std::span<const std::string_view>, std::uint8_t* record) const override {
    std::memset(record, 'r', kLength);
    return {};
  }
};

// The records made ahead are bounded as the values are: short values let a batch take its
// most rows, and long records make it take fewer, so that the batches waiting, the one
// being filled and the one being read hold at most kBatchRecordBytes of records each.
TEST(ReadAhead, HoldsUnderItsBoundOfRecordsWhateverTheirLength) {
  constexpr std::size_t kBound =
      (ReadAheadRowSource::kQueuedBatches + 2) * ReadAheadRowSource::kBatchRecordBytes;
  auto owned = std::make_unique<WatchedRows>(4000, 1);
  WatchedRows& rows = *owned;
  const int beyondTheBound = static_cast<int>(kBound / LongRecords::kLength) + 2;
  ReadAheadRowSource ahead(std::move(owned), std::make_shared<LongRecords>(),
                           ReadAheadRowSource::Values::Dropped);
  ahead.start();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (rows.gathered < beyondTheBound && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (Row row; ahead.next(row);) {
    ASSERT_EQ(row.record.size(), LongRecords::kLength);
    ++rows.finished;
  }
  EXPECT_EQ(rows.finished, 4000);
  EXPECT_LT(static_cast<std::size_t>(rows.mostAhead) * LongRecords::kLength, kBound)
      << rows.mostAhead << " records held";
}

}  // namespace
}  // namespace sylk2tav
