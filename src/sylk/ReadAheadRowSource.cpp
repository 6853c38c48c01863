#include "sylk/ReadAheadRowSource.h"

#include <chrono>
#include <stdexcept>
#include <utility>

#include "base/Signals.h"

namespace sylk2tav {
namespace {

// How long the record stage waits for a slot before it looks at the signal flag again.
constexpr std::chrono::milliseconds kSignalLook{20};

}  // namespace

ReadAheadRowSource::ReadAheadRowSource(std::unique_ptr<RowSource> rows)
    : rows_(std::move(rows)),
      recordCount_(rows_->recordCount()),
      fieldCount_(rows_->fieldCount()),
      fileSize_(rows_->fileSize()),
      identity_(rows_->identity()),
      slots_(kSlots) {}

ReadAheadRowSource::~ReadAheadRowSource() { stopAndJoin(); }

void ReadAheadRowSource::start() {
  rows_->start();
  thread_ = std::thread([this] { readAhead(); });
}

void ReadAheadRowSource::stopAndJoin() const {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  freed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ReadAheadRowSource::readAhead() {
  blockSignalsOnThisThread();
  std::size_t index = 0;
  for (bool more = true; more; index = (index + 1) % kSlots) {
    {
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [this] {
        return stopping_ || (filledCount_ < kSlots && (filledCount_ == 0 || heldBytes_ < kHeldBytes));
      });
      if (stopping_) break;
    }
    Slot& slot = slots_[index];
    more = fill(slot);
    {
      std::lock_guard lock(mutex_);
      ++filledCount_;
      heldBytes_ += slot.bytes.size();
      done_ = !more;
    }
    filled_.notify_one();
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
    if (slot.bytes.capacity() > kKeptBytes && total <= kKeptBytes) std::string().swap(slot.bytes);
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
    std::unique_lock lock(mutex_);
    while (!filled_.wait_for(lock, kSignalLook, [this] { return filledCount_ > 0 || done_; })) {
      checkForTerminationSignal();
    }
    if (filledCount_ == 0) throw std::logic_error("a record asked for after the last");
    have_ = true;
  }
  return slots_[at_];
}

void ReadAheadRowSource::moveOnIfFinished() const {
  if (!finished_) return;
  {
    std::lock_guard lock(mutex_);
    --filledCount_;
    heldBytes_ -= slots_[at_].bytes.size();
  }
  freed_.notify_one();
  at_ = (at_ + 1) % kSlots;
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

ReadLosses ReadAheadRowSource::losses() const {
  stopAndJoin();
  return rows_->losses();
}

void ReadAheadRowSource::close() {
  stopAndJoin();
  rows_->close();
}

}  // namespace sylk2tav
