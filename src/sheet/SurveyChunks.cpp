#include "sheet/SurveyChunks.h"

#include <atomic>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "base/Signals.h"

namespace sylk2tav {
namespace {

constexpr std::uint64_t kNoOffset = std::numeric_limits<std::uint64_t>::max();
// A chunk's place before its X and Y fields: no field reads as it.
constexpr std::int64_t kUnknownPlace = -(std::int64_t{1} << 61);

// A P or F record of a chunk, whose meaning waits for the records before the chunk.
struct NotedRecord {
  FormatGiven given;                              // an F record's; To::Nothing for a P record
  std::size_t pictureFrom = 0, pictureBytes = 0;  // a P record's picture, in `pictures`
  std::uint64_t line = 0;                         // counted from the chunk's start
  SurveyReach reach;                              // the chunk's cells' before it
};

// What a chunk read on its own holds, for its records from `readFrom` to `readTo`.
struct ChunkSummary {
  std::uint64_t from = 0, to = 0;
  std::uint64_t readFrom = 0, readTo = 0;  // the same when nothing could be read alone
  std::uint64_t linesTo = 0;               // the lines from `from` to `readTo`
  SheetCursor cursor;                      // at `readTo`
  SurveyReach reach;
  SurveyCounts counts;  // its first unknown record's line counted from the chunk's start
  std::optional<DateSystem> dates;
  CharsetGuess guess;
  std::vector<NotedRecord> noted;
  std::string pictures;
  // Cells' formats that the chunk did not note, as neither the rows before the chunk nor
  // a format noted before them can hold them apart: they only replace formats held from
  // before the chunk. They come back no further than the chunk's cells did (their rows lie
  // at or below highestRow - farthestBack, and that at or below the chunk's lowest row), so
  // what they add to how far back formats come the cells' reach holds already.
  bool cellFormatsLeft = false;
};

// The Formats of a chunk read on its own: notes what waits for the records before it, up to
// kMostNotedBytes, and stops the reading at a record it has no room for, or once an earlier
// chunk has ended the data.
class NotedFormats {
 public:
  static constexpr std::size_t kMostNotedBytes = 64 * 1024;

  NotedFormats(ChunkSummary& summary, const std::atomic<std::uint64_t>& dataEnd,
               const RecordScanner& scanner)
      : summary_(summary), dataEnd_(dataEnd) {
    before(scanner);
  }

  // Where the record about to be read starts, and what the chunk had reached before it.
  std::uint64_t offset = 0;
  std::uint64_t lines = 0;
  SheetCursor cursor;
  SurveyReach reach;

  bool before(const RecordScanner& scanner) {
    offset = scanner.bytesRead();
    lines = scanner.lineNumber();
    cursor = scanner.cursor();
    reach = reachOf(scanner);
    return dataEnd_.load(std::memory_order_relaxed) > summary_.from;
  }
  bool picture(std::string_view fields, const RecordScanner& scanner) {
    std::optional<std::string> picture = pictureOf(fields);
    if (!picture) return true;
    if (!room(picture->size())) return false;
    NotedRecord noted;
    noted.pictureFrom = summary_.pictures.size();
    noted.pictureBytes = picture->size();
    noted.line = scanner.lineNumber();
    summary_.noted.push_back(noted);
    summary_.pictures += *picture;
    return true;
  }
  bool format(const FormatGiven& given, const RecordScanner& scanner) {
    if (given.to == FormatGiven::To::Nothing) return true;
    const SurveyReach before = reachOf(scanner);
    if (given.to == FormatGiven::To::Cell) {
      const std::uint64_t key = FormatsApart::keyOf(SheetCursor{given.column, given.row});
      // Once the chunk has a cell, whatever the rows before it reached, the highest row
      // less how far back the cells came is at most the chunk's own (which is at least its
      // lowest row): a format at or after it is held apart only when one of its cell was.
      const bool heldOnlyFromBefore = before.lowestRow != RecordScanner::kNoRow &&
                                      given.row >= before.highestRow - before.farthestBack &&
                                      (notedCells_.empty() || notedCells_.count(key) == 0);
      if (heldOnlyFromBefore) {
        summary_.cellFormatsLeft = true;
      } else {
        if (!room(sizeof(std::uint64_t) * 4)) return false;
        notedCells_.insert(key);
        note(given, scanner, before);
      }
      return true;
    }
    if (!room(0)) return false;
    note(given, scanner, before);
    return true;
  }
  void dates(DateSystem dates) { summary_.dates = dates; }

 private:
  bool room(std::size_t bytes) {
    if (used_ + sizeof(NotedRecord) + bytes > kMostNotedBytes) return false;
    used_ += sizeof(NotedRecord) + bytes;
    return true;
  }
  void note(const FormatGiven& given, const RecordScanner& scanner, const SurveyReach& before) {
    NotedRecord noted;
    noted.given = given;
    noted.line = scanner.lineNumber();
    noted.reach = before;
    summary_.noted.push_back(noted);
  }

  ChunkSummary& summary_;
  const std::atomic<std::uint64_t>& dataEnd_;
  std::unordered_set<std::uint64_t> notedCells_;  // the cells whose formats are noted
  std::size_t used_ = 0;
};

// The threads that read chunks beside this one; on the way out they are told to stop where
// they are, and waited for.
class ChunkReaders {
 public:
  explicit ChunkReaders(std::atomic<std::uint64_t>& dataEnd) : dataEnd_(dataEnd) {}
  ~ChunkReaders() {
    if (threads_.empty()) return;
    dataEnd_ = 0;
    join();
  }
  ChunkReaders(const ChunkReaders&) = delete;
  ChunkReaders& operator=(const ChunkReaders&) = delete;

  // Starts up to `count` threads running `read`; fewer when the system has no more to give.
  template <typename Read>
  void start(unsigned count, Read read) {
    try {
      for (unsigned i = 0; i < count; ++i) {
        threads_.emplace_back([read] {
          blockSignalsOnThisThread();
          read();
        });
      }
    } catch (const std::system_error&) {
    }
  }
  void join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  std::atomic<std::uint64_t>& dataEnd_;
  std::vector<std::thread> threads_;
};

void lowerTo(std::atomic<std::uint64_t>& value, std::uint64_t to) {
  std::uint64_t now = value.load();
  while (to < now && !value.compare_exchange_weak(now, to)) {
  }
}

// Reads a chunk on its own into `summary`; anything it cannot read so (a failure, above all)
// is left to the reading in turn, which meets it in file order.
void summarize(const SpreadsheetFile& file, ChunkSummary& summary, const std::vector<bool>& chosen,
               bool guessCharset, std::atomic<std::uint64_t>& dataEnd) {
  summary.readFrom = summary.readTo = summary.to;
  // The records before the chunk's place is known: those up to one that names the column
  // and the row, or names the one left.
  std::uint64_t start = 0, lines = 0;
  SheetCursor cursor;
  try {
    RecordScanner scanner(file, summary.from, summary.to, 1, {kUnknownPlace, kUnknownPlace},
                          kSurveyReadSize);
    ScannedRecord record;
    for (;;) {
      start = scanner.bytesRead();
      lines = scanner.lineNumber();
      cursor = scanner.cursor();
      if (dataEnd.load(std::memory_order_relaxed) <= summary.from) return;
      if (!scanner.next(record) || record.type == RecordType::End) return;
      if (scanner.cursor().column != kUnknownPlace && scanner.cursor().row != kUnknownPlace) {
        break;
      }
    }
  } catch (...) {
    return;
  }
  summary.readFrom = summary.readTo = start;
  summary.linesTo = lines;
  summary.cursor = cursor;
  std::optional<RecordScanner> scanner;
  std::optional<NotedFormats> formats;
  bool whole = false;
  try {
    scanner.emplace(file, start, summary.to, lines + 1, cursor, kSurveyReadSize);
    formats.emplace(summary, dataEnd, *scanner);
    whole = readSurveyRecords(*scanner, chosen, summary.counts,
                              guessCharset ? &summary.guess : nullptr, *formats);
  } catch (...) {
    whole = false;
    if (formats) lowerTo(dataEnd, formats->offset);  // where a failure ends the data
  }
  if (!formats) return;
  if (whole) {
    summary.readTo = scanner->bytesRead();
    summary.linesTo = scanner->lineNumber();
    summary.cursor = scanner->cursor();
    summary.reach = reachOf(*scanner);
    if (summary.counts.endRecord) lowerTo(dataEnd, summary.readTo);
  } else {
    summary.readTo = formats->offset;
    summary.linesTo = formats->lines;
    summary.cursor = formats->cursor;
    summary.reach = formats->reach;
  }
}

// Puts the chunk of `summary` after the records `progress` holds, reading in turn what it
// could not read alone.
void putInTurn(const SpreadsheetFile& file, const ChunkSummary& summary,
               const std::vector<bool>& chosen, bool guessCharset, SurveyProgress& progress) {
  const std::uint64_t linesBefore = progress.lines;
  readInTurn(file, summary.from, summary.readFrom, chosen, guessCharset, progress);
  if (progress.ended) return;
  // Formats held from before the chunk: the cells' formats it left may replace them.
  if (summary.readFrom == summary.readTo ||
      (summary.cellFormatsLeft && progress.apart.holdsAny())) {
    readInTurn(file, summary.readFrom, summary.to, chosen, guessCharset, progress);
    return;
  }
  const std::string& path = file.path();
  for (const NotedRecord& noted : summary.noted) {
    const std::uint64_t line = linesBefore + noted.line;
    if (noted.given.to == FormatGiven::To::Nothing) {
      const std::string_view picture(summary.pictures.data() + noted.pictureFrom,
                                     noted.pictureBytes);
      withLine(line, path, [&] { progress.formats.addPicture(picture); });
    } else {
      applyFormat(noted.given, progress.formats, progress.apart,
                  followedBy(progress.reach, noted.reach), line, path);
    }
  }
  if (summary.dates) progress.formats.dates = *summary.dates;
  SurveyCounts& counts = progress.counts;
  counts.lastColumn = std::max(counts.lastColumn, summary.counts.lastColumn);
  counts.lastRow = std::max(counts.lastRow, summary.counts.lastRow);
  if (summary.counts.unknownRecords != 0) {
    if (counts.unknownRecords == 0) {
      counts.firstUnknownLine = linesBefore + summary.counts.firstUnknownLine;
    }
    counts.unknownRecords += summary.counts.unknownRecords;
  }
  counts.endRecord = summary.counts.endRecord;
  if (guessCharset) progress.guess.append(summary.guess);
  progress.reach = followedBy(progress.reach, summary.reach);
  progress.cursor = summary.cursor;
  progress.lines = linesBefore + summary.linesTo;
  progress.ended = counts.endRecord;
  readInTurn(file, summary.readTo, summary.to, chosen, guessCharset, progress);
}

}  // namespace

std::vector<std::uint64_t> chunkStarts(const SpreadsheetFile& file, std::uint64_t chunkBytes) {
  const std::uint64_t size = file.fileSize();
  std::vector<std::uint64_t> starts{0};
  char block[4096];
  // The next byte after a CR, or none at the end of the file.
  auto byteAt = [&](std::uint64_t at) -> int {
    char byte = 0;
    return at < size && file.readAt(&byte, 1, at) == 1 ? static_cast<unsigned char>(byte) : -1;
  };
  // Each multiple after the last start found: a long line passes over several at once.
  for (std::uint64_t nominal = chunkBytes; nominal < size;
       nominal = (starts.back() / chunkBytes + 1) * chunkBytes) {
    // The first line end from the byte before: a record starts right after it.
    std::uint64_t start = kNoOffset;
    for (std::uint64_t at = nominal - 1; at < size && start == kNoOffset;) {
      const std::size_t got = file.readAt(
          block, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, size - at)), at);
      if (got == 0) {
        file.checkEndAt(at);
        break;
      }
      for (std::size_t i = 0; i < got; ++i) {
        if (block[i] != '\r' && block[i] != '\n') continue;
        const std::uint64_t lineEnd = at + i;
        const int after =
            i + 1 < got ? static_cast<unsigned char>(block[i + 1]) : byteAt(lineEnd + 1);
        start = lineEnd + 1 + (block[i] == '\r' && after == '\n');
        break;
      }
      at += got;
    }
    if (start >= size) break;
    starts.push_back(start);
  }
  starts.push_back(size);
  return starts;
}

void surveyInChunks(const SpreadsheetFile& file, std::uint64_t chunkBytes, unsigned threads,
                    const std::vector<bool>& chosen, bool guessCharset, SurveyProgress& progress) {
  const std::vector<std::uint64_t> starts = chunkStarts(file, chunkBytes);
  const std::size_t chunks = starts.size() - 1;
  std::vector<ChunkSummary> summaries(chunks);
  for (std::size_t i = 0; i < chunks; ++i) {
    summaries[i].from = starts[i];
    summaries[i].to = starts[i + 1];
  }
  // The offset of a record that ends the data (an E record, or one that failed), as far as
  // known: the chunks after it need not be read.
  std::atomic<std::uint64_t> dataEnd{kNoOffset};
  std::atomic<std::size_t> nextChunk{1};
  auto summarizeChunks = [&] {
    for (std::size_t i = nextChunk++; i < chunks; i = nextChunk++) {
      summarize(file, summaries[i], chosen, guessCharset, dataEnd);
    }
  };
  ChunkReaders readers(dataEnd);
  readers.start(static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), chunks)) - 1,
                summarizeChunks);
  // The first chunk has nothing before it: it is read in turn at once.
  readInTurn(file, starts[0], starts[1], chosen, guessCharset, progress);
  if (progress.ended) dataEnd = 0;
  summarizeChunks();
  readers.join();
  for (std::size_t i = 1; i < chunks && !progress.ended; ++i) {
    putInTurn(file, summaries[i], chosen, guessCharset, progress);
  }
}

}  // namespace sylk2tav
