#include "rows/ReadAheadRowSource.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

// How long the record stage waits for a batch before it looks at the signal flag again.
constexpr std::chrono::milliseconds kSignalLook{20};

}  // namespace

ReadAheadRowSource::ReadAheadRowSource(std::unique_ptr<RowSource> rows,
                                       std::shared_ptr<const RecordEncoder> encoder,
                                       Values values)
    : rows_(std::move(rows)),
      encoder_(std::move(encoder)),
      recordLength_(encoder_ ? encoder_->recordLength() : 0),
      batchRows_(recordLength_ == 0
                     ? kBatchRows
                     : std::clamp(kBatchRecordBytes / recordLength_, kLeastBatchRows, kBatchRows)),
      valuesKept_(!encoder_ || values == Values::Kept),
      recordCount_(rows_->recordCount()),
      fieldCount_(rows_->fieldCount()),
      lastRecordNumber_(rows_->lastRecordNumber()),
      fileSize_(rows_->fileSize()),
      identity_(rows_->identity()),
      current_(std::make_unique<Batch>()) {}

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

// Once the queue is full, the thread sleeps until half of it is free (or all of it, for
// batches of large values): waking it for every batch would cost more than reading ahead
// saves.
bool ReadAheadRowSource::readerMayGo() const {
  return stopping_ || queued_.empty() ||
         (queued_.size() <= kQueuedBatches / 2 && queuedBytes_ < kHeldBytes / 2);
}

void ReadAheadRowSource::readAhead() {
  blockSignalsOnThisThread();
  std::unique_ptr<Batch> batch;
  for (bool more = true; more;) {
    {
      std::unique_lock lock(mutex_);
      if (queued_.size() >= kQueuedBatches || queuedBytes_ >= kHeldBytes) {
        readerWaits_ = true;
        freed_.wait(lock, [this] { return readerMayGo(); });
        readerWaits_ = false;
      }
      if (stopping_) return;
      if (!spare_.empty()) {
        batch = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    if (!batch) batch = std::make_unique<Batch>();
    std::exception_ptr failure;
    try {
      more = fill(*batch);
    } catch (...) {
      failure = std::current_exception();
      more = false;  // the rows gathered before the failure are whole
    }
    batch->makeViews();
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      if (!batch->rows.empty()) {
        queuedBytes_ += batch->bytes.size();
        queued_.push_back(std::move(batch));
      }
      failure_ = failure;
      done_ = !more;
      wake = stageWaits_;
    }
    batch.reset();
    if (wake) filled_.notify_one();
  }
}

bool ReadAheadRowSource::fill(Batch& batch) {
  batch.rows.clear();
  batch.bytes.clear();
  batch.sizes.clear();
  batch.records.resize(batchRows_ * recordLength_);  // once: a batch keeps its records' room
  Row row;
  while (batch.rows.size() < batchRows_ && batch.bytes.size() < kBatchBytes) {
    if (!rows_->next(row)) return false;
    ValuesCut cut;
    if (encoder_) {
      cut = encoder_->encode(row.values, batch.records.data() + batch.rows.size() * recordLength_);
    }
    if (valuesKept_) {
      for (std::string_view value : row.values) {
        batch.bytes.append(value);
        batch.sizes.push_back(static_cast<std::uint32_t>(value.size()));
      }
    }
    batch.rows.push_back({row.number, row.glyphsOnly, row.last, row.bytesRead, cut});
    if (row.last) return false;
  }
  return true;
}

// Once the bytes stop growing, which may move them.
void ReadAheadRowSource::Batch::makeViews() {
  views.resize(sizes.size());
  const char* at = bytes.data();
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    views[k] = {at, sizes[k]};
    at += sizes[k];
  }
}

bool ReadAheadRowSource::takeBatch() {
  std::unique_lock lock(mutex_);
  stageWaits_ = true;
  while (queued_.empty() && !done_) {
    if (!filled_.wait_for(lock, kSignalLook, [this] { return !queued_.empty() || done_; })) {
      checkForTerminationSignal();
    }
  }
  stageWaits_ = false;
  if (queued_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return false;
  }
  // The batch read last goes back for the thread to fill again.
  if (current_->bytes.capacity() > kKeptBytes) std::string().swap(current_->bytes);
  spare_.push_back(std::move(current_));
  current_ = std::move(queued_.front());
  queued_.pop_front();
  queuedBytes_ -= current_->bytes.size();
  at_ = 0;
  if (readerWaits_ && readerMayGo()) freed_.notify_one();
  return true;
}

bool ReadAheadRowSource::next(Row& row) {
  if (at_ == current_->rows.size() && !takeBatch()) return false;
  const Batch::Facts& facts = current_->rows[at_];
  const auto fields = static_cast<std::size_t>(fieldCount_);
  row.number = facts.number;
  row.values = valuesKept_
                   ? std::span<const std::string_view>(current_->views).subspan(at_ * fields, fields)
                   : std::span<const std::string_view>();
  row.glyphsOnly = facts.glyphsOnly;
  row.last = facts.last;
  row.bytesRead = facts.bytesRead;
  row.record = std::span<const std::uint8_t>(current_->records).subspan(at_ * recordLength_,
                                                                        recordLength_);
  row.cut = facts.cut;
  ++at_;
  // The batch was made on the reading thread's core: the record after this one is fetched
  // into this core's cache while this one is written.
  if (at_ < current_->rows.size()) {
    const std::uint8_t* next = current_->records.data() + at_ * recordLength_;
    for (std::size_t line = 0; line < recordLength_; line += 64) __builtin_prefetch(next + line);
  }
  return true;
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
