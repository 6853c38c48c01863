// Rows held beyond what memory may hold, written out in runs: each run the rows held at
// one time, in row order, in a temporary file that no name points to (it goes with the run
// on every way out). As the rows are shown in order, each run is read once from its start,
// a few KiB at a time, so any order of cells costs one more reading, of this file alone.
// So that the runs read at once stay few, as many runs as kFanIn are merged into one, and
// as many of those into one again, and so on: each byte is written once per such level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sylk2tav {

class SpilledRuns {
 public:
  // `keepLast` drops from a row's records those that later ones replace.
  explicit SpilledRuns(void (*keepLast)(std::string& records));
  ~SpilledRuns();
  SpilledRuns(const SpilledRuns&) = delete;
  SpilledRuns& operator=(const SpilledRuns&) = delete;

  // A run is written row by row, each row above the one before it.
  void beginRun();
  void addRow(std::int64_t row, std::string_view records);
  void endRun();
  // Appends the records of `row` from every run, the oldest run first, and lets go of them;
  // rows are asked for in order, and rows below `row` not asked for are let go of too.
  void takeRow(std::int64_t row, std::string& out);

 private:
  static constexpr std::size_t kFanIn = 32;
  struct Run {
    int level = 0;  // how many merges its rows went through
    bool live = true;
    std::uint64_t next = 0;  // the file offset of its first byte not in `buffer`
    std::uint64_t end = 0;
    std::string buffer;
    std::size_t at = 0;  // its first byte in `buffer` not taken
    std::uint32_t row = 0;
    std::uint32_t size = 0;  // of the records of `row`
  };
  void readHead(Run& run);
  void have(Run& run, std::size_t bytes);
  // Moves on past the row at the run's head; false when that was its last.
  bool moveOn(Run& run);
  void flush();
  void addRun(int level);
  void merge(int level);

  void (*keepLast_)(std::string& records);
  int fd_ = -1;
  std::uint64_t fileEnd_ = 0;
  std::uint64_t runStart_ = 0;
  std::string written_;  // bytes of the run being written, not yet in the file
  std::string merged_;   // the records of the row being merged
  std::vector<Run> runs_;
  // The next row of each run not yet taken, lowest first: (row, run).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> heads_;
};

}  // namespace sylk2tav
