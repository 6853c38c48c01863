// The records of a spreadsheet's SYLK file one after another, as both readings take them:
// the bytes of a range of the file read with positioned reads into a buffer of its own, the
// line each record stands on, the cell the C and F records have reached, and how far out of
// row order the cells with a value or a formula come. The commonest cells are read in runs
// where they stand (readPlainCells); any record on its own with next. Scanners share nothing but the
// file, so several may read ranges of one file at once, each on a thread of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rows/ReadingLimits.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetGrammar.h"

namespace sylk2tav {

// A record as next gives it: its type, and a C or F record's fields.
struct ScannedRecord {
  RecordType type = RecordType::Empty;
  std::string_view text;    // the whole record, without its line end
  std::string_view fields;  // what follows its type
  CellFields cell;          // a C record's
  FormatFields format;      // an F record's
  SheetCursor place;        // the cell the records have reached: a C or F record's own
};

// A plain cell record (what readPlainCell reads) as a run gives it to its taker.
struct PlainCell {
  std::int64_t column = 1;
  std::int64_t row = 1;
  std::string_view value;  // its K field after the letter, ";;" kept; sixteen bytes readable
  bool escaped = false;    // the value holds ";;"
  std::uint64_t line = 0;  // the line it stands on
};

// What a run's taker does with a plain cell: takes it, or leaves it for next to read, which
// ends the run.
enum class PlainTake { Take, Leave };

class RecordScanner {
 public:
  // Reads the records of `file` from `from` to `to`: `from` is where a record starts (0, or
  // the byte after a line end seen whole, never between the CR and LF of one) and stands on
  // line `firstLine`, with the cursor at `cursor` there; `to` is the file's size or such a
  // start, and ends the last record as the file's end would. How far the cells reach is
  // counted from `from`. The views it gives last until the next call of next, which may move
  // its buffer; a run moves nothing. It reads up to `readSize` bytes at once (at most
  // kReadSize), about what its buffer holds of the program's memory.
  static constexpr std::size_t kReadSize = 256 * 1024;
  RecordScanner(const SpreadsheetFile& file, std::uint64_t from, std::uint64_t to,
                std::uint64_t firstLine = 1, SheetCursor cursor = {},
                std::size_t readSize = kReadSize);
  // Reads the whole file.
  explicit RecordScanner(const SpreadsheetFile& file)
      : RecordScanner(file, 0, file.fileSize()) {}
  RecordScanner(const RecordScanner&) = delete;
  RecordScanner& operator=(const RecordScanner&) = delete;

  // Reads the range again from its start, as a new scanner would, in the buffer it has.
  void rewind();

  // Takes the next record into `record`, moving the cursor as a C or F record says; false at
  // the end of the range, or after an E record (the end of the data). A record beyond
  // kMostLineBytes fails, naming its line.
  bool next(ScannedRecord& record);

  // Takes the plain cell records that follow each other where they stand in the bytes read,
  // each handed to `take` before the cursor moves to it, until a record of another kind, one
  // that `take` leaves, or the one that makes row `awaited` complete for `lag` (see
  // rowComplete). Returns how many it took.
  template <typename Take>
  std::uint64_t readPlainCells(Take take,
                               std::int64_t awaited = std::numeric_limits<std::int64_t>::max(),
                               std::int64_t lag = 0);

  // True when row `row` has all its cells in a file whose cells with a value or a formula
  // come back at most `lag` rows above the highest row named before them: a row below
  // what such a cell reached, by more than `lag`, or any row once the data has ended.
  bool rowComplete(std::int64_t row, std::int64_t lag) const {
    return ended_ || reachedPast(row, lag);
  }
  // The highest row a C record with a value or a formula named, and the farthest such a
  // record came back above the highest row named before it.
  std::int64_t highestRow() const { return highestRow_; }
  std::int64_t farthestBack() const { return farthestBack_; }
  // The lowest row such a record named, kNoRow before any: with the two above, what a range
  // read on its own adds to how far back the cells of the whole file come.
  static constexpr std::int64_t kNoRow = std::numeric_limits<std::int64_t>::max();
  std::int64_t lowestRow() const { return lowestRow_; }
  // The data ended: an E record was read, or the range's end reached.
  bool ended() const { return ended_; }

  const SheetCursor& cursor() const { return cursor_; }
  // The line the record last taken stands on.
  std::uint64_t lineNumber() const { return lineNumber_; }
  // The file's offset of the first byte not yet taken.
  std::uint64_t bytesRead() const { return bufferStart_ + position_; }
  const std::string& path() const { return file_.path(); }

 private:
  std::optional<std::string_view> nextLine();
  std::optional<std::string_view> nextLineAtBufferEnd();
  bool refill();
  // A cell with a value or a formula has named a row below `row` by more than `lag`.
  bool reachedPast(std::int64_t row, std::int64_t lag) const { return row < highestRow_ - lag; }
  // A C record with a value or a formula named `row`.
  void noteCellRow(std::int64_t row) {
    highestRow_ = std::max(highestRow_, row);
    farthestBack_ = std::max(farthestBack_, highestRow_ - row);
    lowestRow_ = std::min(lowestRow_, row);
  }

  const SpreadsheetFile& file_;
  const std::uint64_t from_;
  const std::uint64_t to_;
  const std::uint64_t firstLine_;
  const SheetCursor firstCursor_;
  // A record must fit whole in the buffer, with room for the next read after it.
  static constexpr std::size_t kBufferSize = kMostLineBytes + 2 + kReadSize;
  // A short range needs no more than itself and a little room to see that the file goes on.
  static constexpr std::size_t kRoomAfterRange = 4096;
  const std::size_t bufferSize_;
  const std::size_t readSize_;
  std::unique_ptr<char[]> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  std::uint64_t bufferStart_ = 0;  // the file offset of the buffer's first byte
  bool atEnd_ = false;             // the buffer holds the range's last byte
  std::uint64_t lineNumber_ = 0;
  // Where the last ";" of the line last read is: its offset, kNone when it has none,
  // kUnknown when that was not looked for.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-2);
  std::size_t lastSemicolon_ = kUnknown;
  SheetCursor cursor_;
  std::int64_t highestRow_ = 0;
  std::int64_t farthestBack_ = 0;
  std::int64_t lowestRow_ = kNoRow;
  bool ended_ = false;
};

// The loop of almost every record of both readings: the place and the count stay in
// registers, and the taker is inlined into it.
template <typename Take>
[[gnu::always_inline]] inline std::uint64_t RecordScanner::readPlainCells(Take take,
                                                                          std::int64_t awaited,
                                                                          std::int64_t lag) {
  const char* at = buffer_.get() + position_;
  const char* const end = buffer_.get() + length_;
  std::int64_t column = cursor_.column, row = cursor_.row;
  std::uint64_t count = 0;
  for (;;) {
    SheetCursor place{column, row};
    std::string_view value;
    bool escaped = false;
    const char* const stop = readPlainCell(at, end, place, value, escaped);
    if (stop == nullptr) break;
    const PlainCell cell{place.column, place.row, value, escaped, lineNumber_ + count + 1};
    if (take(cell) == PlainTake::Leave) break;
    column = place.column;
    row = place.row;
    ++count;
    at = afterLineEnd(stop);
    // Most cells stand in the highest row named so far, which they leave as it was.
    if (row != highestRow_) {
      noteCellRow(row);
      if (reachedPast(awaited, lag)) break;  // the data goes on within a run
    }
  }
  if (count != 0) {
    cursor_.column = column;
    cursor_.row = row;
    position_ = static_cast<std::size_t>(at - buffer_.get());
    lineNumber_ += count;
  }
  return count;
}

}  // namespace sylk2tav
