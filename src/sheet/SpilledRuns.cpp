#include "sheet/SpilledRuns.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"

namespace sylk2tav {
namespace {

// A row in a run: its number and the size of its records, then the records.
constexpr std::size_t kRowHead = 8;
// How much of a run is read at once, and how much of one is written at once.
constexpr std::size_t kRunRead = 16 * 1024;
constexpr std::size_t kRunWrite = 256 * 1024;

constexpr const char* kWhat = "the temporary file of cells out of row order";

void writeFully(int fd, const char* bytes, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    checkForTerminationSignal();
    std::ptrdiff_t put = writeAt(fd, bytes, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) raiseSystemFailure(std::string("cannot write ") + kWhat, errno);
    bytes += put;
    size -= static_cast<std::size_t>(put);
    offset += static_cast<std::uint64_t>(put);
  }
}

void readFully(int fd, char* into, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    checkForTerminationSignal();
    std::ptrdiff_t got = readAt(fd, into, size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) raiseSystemFailure(std::string("cannot read ") + kWhat, errno);
    if (got == 0) raiseFailure(std::string("cannot read ") + kWhat + ": it ended early");
    into += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

using Head = std::pair<std::uint32_t, std::uint32_t>;
constexpr std::greater<Head> kLaterHead;  // the heap's order puts the lowest first

}  // namespace

SpilledRuns::SpilledRuns(void (*keepLast)(std::string& records)) : keepLast_(keepLast) {
  fd_ = createTemporaryFile();
  if (fd_ < 0) raiseSystemFailure(std::string("cannot make ") + kWhat, errno);
}

SpilledRuns::~SpilledRuns() {
  closeFile(fd_);
}

void SpilledRuns::beginRun() {
  runStart_ = fileEnd_;
}

void SpilledRuns::addRow(std::int64_t row, std::string_view records) {
  const auto head = std::array<std::uint32_t, 2>{static_cast<std::uint32_t>(row),
                                                 static_cast<std::uint32_t>(records.size())};
  written_.append(reinterpret_cast<const char*>(head.data()), kRowHead);
  written_.append(records);
  if (written_.size() >= kRunWrite) flush();
}

void SpilledRuns::flush() {
  writeFully(fd_, written_.data(), written_.size(), fileEnd_);
  fileEnd_ += written_.size();
  written_.clear();
}

void SpilledRuns::endRun() {
  addRun(0);
  // Merges happen while no run is newer than those merged, so a run's place in runs_ stays
  // its age among the runs read: the older of two runs' records of a row come first.
  for (int level = 0;; ++level) {
    std::size_t atLevel = 0;
    for (const Run& run : runs_) atLevel += run.live && run.level == level;
    if (atLevel < kFanIn) break;
    merge(level);
  }
}

void SpilledRuns::addRun(int level) {
  flush();
  if (fileEnd_ == runStart_) return;
  Run& run = runs_.emplace_back();
  run.level = level;
  run.next = runStart_;
  run.end = fileEnd_;
  readHead(run);
  heads_.emplace_back(run.row, static_cast<std::uint32_t>(runs_.size() - 1));
  std::push_heap(heads_.begin(), heads_.end(), kLaterHead);
}

// Writes the rows of the live runs of `level` to one run of the next level.
void SpilledRuns::merge(int level) {
  std::vector<Head> merging, others;
  for (const Head& head : heads_) {
    const Run& run = runs_[head.second];
    (run.level == level ? merging : others).push_back(head);
  }
  heads_ = std::move(others);
  std::make_heap(heads_.begin(), heads_.end(), kLaterHead);
  std::make_heap(merging.begin(), merging.end(), kLaterHead);
  beginRun();
  while (!merging.empty()) {
    std::pop_heap(merging.begin(), merging.end(), kLaterHead);
    const std::uint32_t row = merging.back().first;
    Run& run = runs_[merging.back().second];
    have(run, kRowHead + run.size);
    const bool more = !merged_.empty();
    merged_.append(run.buffer, run.at + kRowHead, run.size);
    if (more) keepLast_(merged_);
    if (moveOn(run)) {
      merging.back().first = run.row;
      std::push_heap(merging.begin(), merging.end(), kLaterHead);
    } else {
      merging.pop_back();
    }
    if (merging.empty() || merging.front().first != row) {
      addRow(row, merged_);
      merged_.clear();
    }
  }
  addRun(level + 1);
}

bool SpilledRuns::moveOn(Run& run) {
  run.at += kRowHead + run.size;
  if (run.at == run.buffer.size() && run.next == run.end) {
    std::string().swap(run.buffer);  // the run is taken whole
    run.live = false;
    return false;
  }
  readHead(run);
  return true;
}

// Makes `bytes` of the run from `at` stand in its buffer.
void SpilledRuns::have(Run& run, std::size_t bytes) {
  std::size_t held = run.buffer.size() - run.at;
  if (held >= bytes) return;
  run.buffer.erase(0, run.at);
  run.at = 0;
  // At most what is wanted or a read's worth, so it fits a size wherever the run ends.
  auto more = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::max(bytes - held, kRunRead), run.end - run.next));
  run.buffer.resize(held + more);
  readFully(fd_, run.buffer.data() + held, more, run.next);
  run.next += more;
}

void SpilledRuns::readHead(Run& run) {
  have(run, kRowHead);
  std::uint32_t head[2];
  std::memcpy(head, run.buffer.data() + run.at, kRowHead);
  run.row = head[0];
  run.size = head[1];
}

void SpilledRuns::takeRow(std::int64_t row, std::string& out) {
  while (!heads_.empty() && heads_.front().first <= row) {
    std::pop_heap(heads_.begin(), heads_.end(), kLaterHead);
    Run& run = runs_[heads_.back().second];
    have(run, kRowHead + run.size);
    if (run.row == row) {
      // A row from more than one run is kept as short as what it gives, run by run.
      const bool more = !out.empty();
      out.append(run.buffer, run.at + kRowHead, run.size);
      if (more) keepLast_(out);
    }
    if (!moveOn(run)) {
      heads_.pop_back();
      continue;
    }
    heads_.back().first = run.row;
    std::push_heap(heads_.begin(), heads_.end(), kLaterHead);
  }
}

}  // namespace sylk2tav
