// Reads a regular file's rows ahead of the record stage: another row source runs on a
// thread of its own and fills a ring of slots with its records' values, so that its reading
// overlaps the record stage's writes. The record stage sees the same numbers, values and
// failures, at the same calls, as from the source itself.
//
// Memory: at most kRingSlots records are held ahead, and their values stop the thread once they
// pass kHeldBytes (it looks every kHandOver records or kHeldBytes / 4 bytes; a value is at
// most 32,767 bytes, so a record at most 21 of them, 672 KiB). A slot keeps its buffer for
// the next record only up to kKeptBytes. So the ring holds under 3.2 MiB whatever the input,
// and about 64 KiB for rows of a few hundred bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sylk/RowSource.h"

namespace sylk2tav {

class ReadAheadRowSource final : public RowSource {
 public:
  static constexpr std::size_t kRingSlots = 256;
  static constexpr std::size_t kHeldBytes = std::size_t{1} << 20;
  static constexpr std::size_t kKeptBytes = std::size_t{4} << 10;
  // How many free slots a thread that waits on a full ring is woken for, and how many slots
  // each side hands to the other at a time.
  static constexpr std::size_t kBatch = 128;
  static constexpr std::size_t kHandOver = 8;

  explicit ReadAheadRowSource(std::unique_ptr<RowSource> rows);
  // Stops the thread and waits for it.
  ~ReadAheadRowSource() override;
  ReadAheadRowSource(const ReadAheadRowSource&) = delete;
  ReadAheadRowSource& operator=(const ReadAheadRowSource&) = delete;

  float recordCount() const override { return recordCount_; }
  int fieldCount() const override { return fieldCount_; }
  // Calls start() of the source here, then reads on from its first record on the thread;
  // a thread that cannot be started fails.
  void start() override;
  float recordNumber() const override;
  bool nextRecord() override;
  std::span<const std::string_view> values() const override;
  bool valuesHoldGlyphsOnly() const override;
  std::uint32_t finishRecord() override;
  bool ended() const override;
  // After the thread has stopped (the data ended or a call failed): the source's own.
  LossTable losses() const override;
  SourcePlace sourcePlace(float record, int field) const override;
  std::uint64_t bytesRead() const override;
  std::uint64_t fileSize() const override { return fileSize_; }
  FileIdentity identity() const override { return identity_; }
  void close() override;

 private:
  // Where in a record's calls the source failed, so that the same call fails here.
  enum class FailedAt { nothing, numberBefore, next, numberAfter, finish };
  struct Slot {
    float numberBefore = 0;
    bool gathered = false;  // false: the data ended instead of this record
    std::string bytes;      // the values, one after another
    std::vector<std::string_view> views;
    bool glyphsOnly = false;
    float numberAfter = 0;
    std::uint32_t writtenAs = 0;
    bool ended = false;
    std::uint64_t bytesRead = 0;
    FailedAt failedAt = FailedAt::nothing;
    std::exception_ptr failure;
  };

  static void prefetch(const Slot& slot);
  void readAhead();
  bool fill(Slot& slot);
  // The slot of the record the record stage is at, waited for when the thread has not yet
  // filled it.
  const Slot& current() const;
  // Gives the slot of a finished record back to the thread, before the next is asked for.
  void moveOnIfFinished() const;
  void giveBack() const;
  bool readerMayGo() const;
  void stopAndJoin() const;

  std::unique_ptr<RowSource> rows_;  // only the thread touches it until it has stopped
  float recordCount_;
  int fieldCount_;
  std::uint64_t fileSize_;
  FileIdentity identity_;

  mutable std::vector<Slot> slots_;  // a slot is the thread's until handed over, then the stage's
  mutable std::mutex mutex_;
  mutable std::condition_variable filled_;
  mutable std::condition_variable freed_;
  mutable std::size_t filledCount_ = 0;  // under mutex_: slots handed over, not given back
  mutable std::size_t heldBytes_ = 0;    // under mutex_: their values' bytes
  mutable bool stopping_ = false;  // under mutex_
  bool done_ = false;            // under mutex_: the thread has filled its last slot
  mutable bool readerWaits_ = false;  // under mutex_: the thread sleeps on a full ring
  mutable bool stageWaits_ = false;   // under mutex_: the record stage sleeps on an empty one

  // The record stage's side, the main thread's alone.
  mutable std::size_t at_ = 0;   // the slot of the record being built
  mutable bool have_ = false;    // it has been taken from the ring
  mutable bool gathered_ = false;  // nextRecord has been called on it
  mutable bool finished_ = false;  // and finishRecord
  mutable std::size_t ready_ = 0;     // filled slots after it, known to the record stage
  mutable std::size_t consumed_ = 0;  // slots done with, not yet given back, and their bytes
  mutable std::size_t consumedBytes_ = 0;
  mutable std::thread thread_;
};

}  // namespace sylk2tav
