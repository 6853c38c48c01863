#include "sylk/ReadAheadRowSource.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

// How long the record stage waits for a slot before it looks at the signal flag again.
constexpr std::chrono::milliseconds kSignalLook{20};

}  // namespace

// The thread wrote the next record's slot on another core: fetching it now, while this
// record is shown and written, saves the record stage the wait for it.
void ReadAheadRowSource::prefetch(const Slot& slot) {
  constexpr std::size_t kLine = 64;
  const char* header = reinterpret_cast<const char*>(&slot);
  for (std::size_t at = 0; at < sizeof(Slot); at += kLine) __builtin_prefetch(header + at);
  const char* views = reinterpret_cast<const char*>(slot.views.data());
  std::size_t viewBytes = slot.views.size() * sizeof(std::string_view);
  for (std::size_t at = 0; at < viewBytes; at += kLine) __builtin_prefetch(views + at);
  std::size_t bytes = std::min<std::size_t>(slot.bytes.size(), 1024);
  for (std::size_t at = 0; at < bytes; at += kLine) __builtin_prefetch(slot.bytes.data() + at);
}

ReadAheadRowSource::ReadAheadRowSource(std::unique_ptr<RowSource> rows)
    : rows_(std::move(rows)),
      recordCount_(rows_->recordCount()),
      fieldCount_(rows_->fieldCount()),
      fileSize_(rows_->fileSize()),
      identity_(rows_->identity()),
      slots_(kRingSlots) {}

ReadAheadRowSource::~ReadAheadRowSource() { stopAndJoin(); }

// A thread that cannot be made (a limit on the user's processes, which counts threads) is a
// failure of the run like any other the system reports, with its line: falling back to
// reading on this thread would be a second way through every call for a rare condition.
void ReadAheadRowSource::start() {
  rows_->start();
  try {
    thread_ = std::thread([this] { readAhead(); });
  } catch (const std::system_error& error) {
    raiseFailure("cannot start a thread to read ahead: " + error.code().message());
  }
}

void ReadAheadRowSource::stopAndJoin() const {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  freed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// Both sides meet under the lock only once for every kHandOver slots, and each sleeps only
// on a full ring or an empty one until the other has a batch of slots for it: meeting or
// waking for every record would cost more than reading ahead saves.
bool ReadAheadRowSource::readerMayGo() const {
  return stopping_ || filledCount_ == 0 ||
         (filledCount_ + kBatch <= kRingSlots && heldBytes_ < kHeldBytes);
}

void ReadAheadRowSource::readAhead() {
  blockSignalsOnThisThread();
  std::size_t index = 0;
  std::size_t room = 0;     // slots known to be free
  std::size_t filled = 0;   // filled and not yet handed over, with their bytes
  std::size_t bytes = 0;
  for (bool more = true; more; index = (index + 1) % kRingSlots) {
    if (room == 0) {
      std::unique_lock lock(mutex_);
      readerWaits_ = true;
      freed_.wait(lock, [this] { return readerMayGo(); });
      readerWaits_ = false;
      if (stopping_) break;
      room = kRingSlots - filledCount_;
    }
    Slot& slot = slots_[index];
    more = fill(slot);
    --room;
    ++filled;
    bytes += slot.bytes.size();
    if (filled == kHandOver || room == 0 || !more || bytes >= kHeldBytes / 4) {
      bool wake = false;
      {
        std::lock_guard lock(mutex_);
        filledCount_ += filled;
        heldBytes_ += bytes;
        done_ = !more;
        wake = stageWaits_;
        if (heldBytes_ >= kHeldBytes || stopping_) room = 0;
      }
      filled = bytes = 0;
      if (wake) filled_.notify_one();
    }
  }
}

// Makes the source's calls in the record stage's order; the first that fails is the last.
bool ReadAheadRowSource::fill(Slot& slot) {
  slot.failedAt = FailedAt::nothing;
  slot.failure = nullptr;
  FailedAt step = FailedAt::numberBefore;
  try {
    slot.numberBefore = rows_->recordNumber();
    step = FailedAt::next;
    slot.gathered = rows_->nextRecord();
    if (!slot.gathered) return false;
    std::span<const std::string_view> values = rows_->values();
    std::size_t total = 0;
    for (std::string_view value : values) total += value.size();
    slot.bytes.clear();
    slot.bytes.reserve(total);  // so that the views below stay where they point
    slot.views.clear();
    for (std::string_view value : values) {
      slot.views.emplace_back(slot.bytes.data() + slot.bytes.size(), value.size());
      slot.bytes.append(value);
    }
    slot.glyphsOnly = rows_->valuesHoldGlyphsOnly();
    step = FailedAt::numberAfter;
    slot.numberAfter = rows_->recordNumber();
    step = FailedAt::finish;
    slot.writtenAs = rows_->finishRecord();
    slot.ended = rows_->ended();
    slot.bytesRead = rows_->bytesRead();
    return !slot.ended;
  } catch (...) {
    slot.failedAt = step;
    slot.failure = std::current_exception();
    return false;
  }
}

const ReadAheadRowSource::Slot& ReadAheadRowSource::current() const {
  if (!have_) {
    if (ready_ == 0) {
      std::unique_lock lock(mutex_);
      giveBack();
      stageWaits_ = true;
      while (!filled_.wait_for(lock, kSignalLook,
                               [this] { return filledCount_ > 0 || done_; })) {
        checkForTerminationSignal();
      }
      stageWaits_ = false;
      ready_ = filledCount_;
      if (ready_ == 0) throw std::logic_error("a record asked for after the last");
    }
    --ready_;
    have_ = true;
    if (ready_ > 0) prefetch(slots_[(at_ + 1) % kRingSlots]);
  }
  return slots_[at_];
}

// Under the lock: the slots of the records done with go back to the thread.
void ReadAheadRowSource::giveBack() const {
  filledCount_ -= consumed_;
  heldBytes_ -= consumedBytes_;
  consumed_ = consumedBytes_ = 0;
  if (readerWaits_ && readerMayGo()) freed_.notify_one();
}

void ReadAheadRowSource::moveOnIfFinished() const {
  if (!finished_) return;
  ++consumed_;
  Slot& slot = slots_[at_];
  consumedBytes_ += slot.bytes.size();
  if (slot.bytes.capacity() > kKeptBytes) std::string().swap(slot.bytes);
  if (consumed_ == kHandOver) {
    std::lock_guard lock(mutex_);
    giveBack();
  }
  at_ = (at_ + 1) % kRingSlots;
  have_ = gathered_ = finished_ = false;
}

float ReadAheadRowSource::recordNumber() const {
  moveOnIfFinished();
  const Slot& slot = current();
  FailedAt here = gathered_ ? FailedAt::numberAfter : FailedAt::numberBefore;
  if (slot.failedAt == here) std::rethrow_exception(slot.failure);
  return gathered_ ? slot.numberAfter : slot.numberBefore;
}

bool ReadAheadRowSource::nextRecord() {
  moveOnIfFinished();
  const Slot& slot = current();
  if (slot.failedAt == FailedAt::numberBefore || slot.failedAt == FailedAt::next) {
    std::rethrow_exception(slot.failure);
  }
  gathered_ = true;
  return slot.gathered;
}

std::span<const std::string_view> ReadAheadRowSource::values() const { return current().views; }

bool ReadAheadRowSource::valuesHoldGlyphsOnly() const { return current().glyphsOnly; }

std::uint32_t ReadAheadRowSource::finishRecord() {
  const Slot& slot = current();
  if (slot.failedAt != FailedAt::nothing) std::rethrow_exception(slot.failure);
  finished_ = true;
  return slot.writtenAs;
}

bool ReadAheadRowSource::ended() const { return current().ended; }

std::uint64_t ReadAheadRowSource::bytesRead() const {
  if (!thread_.joinable()) return rows_->bytesRead();
  return current().bytesRead;
}

LossTable ReadAheadRowSource::losses() const {
  stopAndJoin();
  return rows_->losses();
}

SourcePlace ReadAheadRowSource::sourcePlace(float record, int field) const {
  stopAndJoin();
  return rows_->sourcePlace(record, field);
}

void ReadAheadRowSource::close() {
  stopAndJoin();
  rows_->close();
}

}  // namespace sylk2tav
