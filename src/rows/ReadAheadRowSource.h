// Reads a regular file's rows ahead of the record stage: another row source runs on a
// thread of its own and fills batches of rows with copies of their values, which wait in a
// short queue, so that its reading overlaps the record stage's writes. Given an encoder, the
// thread also makes each row's record, so that the record stage only writes it, and the
// values are copied only for a record stage that shows them. The record stage sees the same
// rows, and the same failure after the same rows, as from the source itself.
//
// Memory: at most kQueuedBatches batches of kBatchRows rows wait, and the thread begins a
// batch only while the values waiting are under kHeldBytes. A batch is handed over once its
// values pass kBatchBytes; a value is at most 32,767 bytes, so a record at most 21 of them,
// 672 KiB, and a batch under kBatchBytes + 672 KiB. The waiting batches, the one being filled
// and the one the record stage reads from so hold under 1 MiB + 2 x 928 KiB (2.8 MiB)
// whatever the input, and about 500 KiB for rows of a few hundred bytes. A batch keeps its
// storage for the next only up to kKeptBytes. The records made take a batch's rows' records
// besides: kBatchRows of them, fewer for long records so that a batch's take at most
// kBatchRecordBytes (6 x 128 KiB for the catalog's longest).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rows/RecordEncoder.h"
#include "rows/RowSource.h"

namespace sylk2tav {

class ReadAheadRowSource final : public RowSource {
 public:
  // A batch is a hand-over between the threads, each of which may wake the other: 256 rows
  // a batch wake them a quarter as often as 64 did, and the dialogue runs 3 to 5 % faster.
  static constexpr std::size_t kBatchRows = 256;
  static constexpr std::size_t kLeastBatchRows = 64;
  static constexpr std::size_t kBatchRecordBytes = std::size_t{128} << 10;
  static constexpr std::size_t kQueuedBatches = 4;
  static constexpr std::size_t kHeldBytes = std::size_t{1} << 20;
  static constexpr std::size_t kBatchBytes = kHeldBytes / 4;
  static constexpr std::size_t kKeptBytes = std::size_t{64} << 10;

  // What the rows handed out hold besides their facts and their records.
  enum class Values { Kept, Dropped };

  // Without an encoder, the rows as the source gives them. With one, the thread also makes
  // each row's record with it (Row::record and Row::cut); with Values::Dropped the rows then
  // come without their values (an empty span), which are never copied. The encoder is
  // shared, as the thread may still use it after the record stage has left through a
  // failure.
  explicit ReadAheadRowSource(std::unique_ptr<RowSource> rows,
                              std::shared_ptr<const RecordEncoder> encoder = nullptr,
                              Values values = Values::Kept);
  // Stops the thread and waits for it.
  ~ReadAheadRowSource() override;
  ReadAheadRowSource(const ReadAheadRowSource&) = delete;
  ReadAheadRowSource& operator=(const ReadAheadRowSource&) = delete;

  float recordCount() const override { return recordCount_; }
  int fieldCount() const override { return fieldCount_; }
  std::uint32_t lastRecordNumber() const override { return lastRecordNumber_; }
  // Calls start() of the source here, then reads on from its first record on the thread;
  // a thread that cannot be started fails.
  void start() override;
  bool next(Row& row) override;
  // After the thread has stopped (it is stopped if it has not): the source's own.
  LossTable losses() const override;
  SourcePlace sourcePlace(float record, int field) const override;
  std::uint64_t fileSize() const override { return fileSize_; }
  FileIdentity identity() const override { return identity_; }
  void close() override;

 private:
  // Rows in the order read: what a Row says, but with its values copied one after another.
  struct Batch {
    struct Facts {
      std::uint32_t number;
      bool glyphsOnly;
      bool last;
      std::uint64_t bytesRead;
      ValuesCut cut;
    };
    std::vector<Facts> rows;
    std::string bytes;
    std::vector<std::uint32_t> sizes;      // of each value, while the batch is filled
    std::vector<std::string_view> views;   // made from them once it is full: field count a row
    std::vector<std::uint8_t> records;     // with an encoder: batchRows_ records, row k's at
                                           // k x the record length
    void makeViews();
  };

  void readAhead();
  // Fills `batch` with the next rows; false once the source has no more. A failure of the
  // source leaves the rows gathered before it in the batch.
  bool fill(Batch& batch);
  // The next batch for the record stage, waited for; false when the rows ended. Once a
  // batch, so kept out of next(), which then saves no registers for it on every row.
  [[gnu::noinline]] bool takeBatch();
  bool readerMayGo() const;
  void stopAndJoin() const;

  std::unique_ptr<RowSource> rows_;  // only the thread touches it until it has stopped
  const std::shared_ptr<const RecordEncoder> encoder_;
  const std::size_t recordLength_;   // 0 without an encoder
  const std::size_t batchRows_;      // the rows a batch takes, for records of that length
  const bool valuesKept_;
  float recordCount_;
  int fieldCount_;
  std::uint32_t lastRecordNumber_;
  std::uint64_t fileSize_;
  FileIdentity identity_;

  mutable std::mutex mutex_;
  mutable std::condition_variable freed_;
  std::condition_variable filled_;
  std::deque<std::unique_ptr<Batch>> queued_;  // under mutex_
  std::vector<std::unique_ptr<Batch>> spare_;  // under mutex_: read, for the thread to reuse
  std::size_t queuedBytes_ = 0;                // under mutex_: the values' bytes of queued_
  std::exception_ptr failure_;                 // under mutex_: what ended the reading, if it failed
  bool done_ = false;                          // under mutex_: the thread queued its last batch
  mutable bool stopping_ = false;              // under mutex_
  bool readerWaits_ = false;                   // under mutex_: the thread sleeps on a full queue
  bool stageWaits_ = false;                    // under mutex_: the record stage on an empty one

  // The record stage's side.
  std::unique_ptr<Batch> current_;
  std::size_t at_ = 0;  // the row of current_ to hand out next
  mutable std::thread thread_;
};

}  // namespace sylk2tav
