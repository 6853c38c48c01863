#include "sheet/RecordScanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sheet/SpreadsheetFile.h"
#include "support/TempDirectory.h"

namespace sylk2tav {
namespace {

using testing::TempDirectory;
using testing::writeFile;

// A record as a scan gave it: a cell read in a run and one read on its own alike.
struct Entry {
  std::uint64_t line = 0;
  RecordType type = RecordType::Empty;
  std::string text;  // a C record's value, any other record's whole text
  bool hasValue = false;
  bool hasFormula = false;
  bool escaped = false;
  SheetCursor place;
  bool inRun = false;  // taken in a run, not on its own: not compared
  bool operator==(const Entry& other) const {
    return line == other.line && type == other.type && text == other.text &&
           hasValue == other.hasValue && hasFormula == other.hasFormula &&
           escaped == other.escaped && place.column == other.place.column &&
           place.row == other.place.row;
  }
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << "line " << entry.line << " type " << static_cast<int>(entry.type) << " '" << entry.text
       << "' at " << entry.place.column << "," << entry.place.row;
}

// Every record `scanner` gives, the plain cells taken in runs as the readings take them.
std::vector<Entry> scanAll(RecordScanner& scanner) {
  std::vector<Entry> entries;
  for (;;) {
    scanner.readPlainCells([&](const PlainCell& cell) {
      Entry& entry = entries.emplace_back();
      entry.line = cell.line;
      entry.type = RecordType::Cell;
      entry.text = cell.value;
      entry.hasValue = true;
      entry.escaped = cell.escaped;
      entry.place = {cell.column, cell.row};
      entry.inRun = true;
      return PlainTake::Take;
    });
    ScannedRecord record;
    if (!scanner.next(record)) return entries;
    Entry entry;
    entry.line = scanner.lineNumber();
    entry.type = record.type;
    entry.text = record.text;
    entry.place = record.place;
    if (record.type == RecordType::Cell) {
      entry.text = std::string(record.cell.value);
      entry.hasValue = record.cell.hasValue;
      entry.hasFormula = record.cell.hasFormula;
      entry.escaped = record.cell.escaped;
    }
    entries.push_back(entry);
  }
}

// A sheet of every kind of record, its lines ended by CR LF, LF and lone CRs, long enough
// that its scan reads the file several times into its buffer.
std::string mixedSheet() {
  const char* const ends[] = {"\r\n", "\r\n", "\n", "\r\n", "\r", "\r\n", "\n"};
  std::string bytes = "ID;PWXL;N;E\r\n";
  for (int row = 1; row <= 12000; ++row) {
    const std::string y = std::to_string(row);
    const std::string records[] = {
        "C;Y" + y + ";X1;K\"text of row " + y + "\"",
        "C;X2;K" + std::to_string(row * 37),
        "C;X3;K\"a;;b " + y + "\"",
        row % 5 == 0 ? "C;X4;K" + y + ";ER1C1" : "C;X4;K\"caf\xe9\"",
        row % 7 == 0 ? "F;P0;FG0G;X2" : row % 11 == 0 ? "QQ;X1" : row % 13 == 0 ? "" : "C;X5;K1",
    };
    for (std::size_t at = 0; at < std::size(records); ++at) {
      bytes += records[at] + ends[(static_cast<std::size_t>(row) * 5 + at) % std::size(ends)];
    }
  }
  return bytes + "E\r\n";
}

// Where each line starts, counted apart from the scanner: a CR LF is one line end, a lone
// CR or LF another. lineStarts[n] is where line n starts (from 1); the last is the end.
std::vector<std::size_t> lineStarts(const std::string& bytes) {
  std::vector<std::size_t> starts = {0, 0};
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
    if (bytes[at] == '\r' || bytes[at] == '\n') starts.push_back(at + 1);
  }
  return starts;
}

class ScannedSheet : public ::testing::Test {
 protected:
  ScannedSheet() : bytes_(mixedSheet()), starts_(lineStarts(bytes_)) {
    writeFile("sheet.slk", bytes_);
    file_.emplace("sheet.slk");
    RecordScanner scanner(*file_);
    whole_ = scanAll(scanner);
    wholeEnd_ = scanner.bytesRead();
  }
  // What the whole scan gave of lines `first` to `last` (from 1).
  std::vector<Entry> wholeLines(std::size_t first, std::size_t last) const {
    return std::vector<Entry>(whole_.begin() + static_cast<std::ptrdiff_t>(first - 1),
                              whole_.begin() + static_cast<std::ptrdiff_t>(last));
  }
  // The cursor as the whole scan left it before line `line`.
  SheetCursor cursorBefore(std::size_t line) const {
    return line == 1 ? SheetCursor() : whole_[line - 2].place;
  }
  std::size_t lines() const { return starts_.size() - 2; }

  TempDirectory directory_;
  std::string bytes_;
  std::vector<std::size_t> starts_;
  std::optional<SpreadsheetFile> file_;
  std::vector<Entry> whole_;
  std::uint64_t wholeEnd_ = 0;
};

// Every line gives one record, on the line counted apart, as the grammar's general rules
// read that line, whether a run took it or next: a CR LF step that took one byte, or two
// for a lone CR, would put a record on another line, or give one more; a run that misread
// a cell would differ from the rules. The scan ends at the E record, the file's last.
TEST_F(ScannedSheet, TheWholeFileGivesEachLineAsTheGeneralRulesReadIt) {
  ASSERT_EQ(whole_.size(), lines());
  SheetCursor cursor;
  std::size_t inRuns = 0;
  for (std::size_t line = 1; line <= lines(); ++line) {
    std::string_view text(bytes_.data() + starts_[line], starts_[line + 1] - starts_[line]);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    Entry expected;
    expected.line = line;
    std::string_view fields;
    expected.type = recordType(text, fields);
    expected.text = text;
    if (expected.type == RecordType::Cell) {
      CellFields cell;
      readCellFields(fields, cursor, cell);
      expected.text = cell.value;
      expected.hasValue = cell.hasValue;
      expected.hasFormula = cell.hasFormula;
      expected.escaped = cell.escaped;
    } else if (expected.type == RecordType::Format) {
      FormatFields format;
      readFormatFields(fields, cursor, format);
    }
    expected.place = cursor;
    ASSERT_EQ(whole_[line - 1], expected);
    inRuns += whole_[line - 1].inRun;
  }
  EXPECT_GT(inRuns, lines() / 2);
  EXPECT_EQ(whole_.back().type, RecordType::End);
  EXPECT_EQ(wholeEnd_, bytes_.size());
}

// A scanner over a range that starts at a line mid-file, with that line's number and the
// cursor the records before it left, gives what the whole file's scan gives of those
// lines: after CR LF, LF and CR, across the ends of its reads, ending at a line's start or
// at the file's end.
TEST_F(ScannedSheet, ARangeFromALineMidFileGivesWhatTheWholeScanGivesOfIt) {
  std::vector<std::size_t> firsts = {1, 2, 3, lines() / 2, lines()};
  // The first line after line 100 that follows a CR LF, a lone CR and a lone LF.
  for (const std::string end : {"\r\n", "\r", "\n"}) {
    std::size_t line = 101;
    while (bytes_.compare(starts_[line] - end.size(), end.size(), end) != 0 ||
           (end == "\n" && bytes_[starts_[line] - 2] == '\r')) {
      ++line;
    }
    firsts.push_back(line);
  }
  // The first line that starts after one read's worth of the file.
  ASSERT_GT(bytes_.size(), 2 * 256 * 1024);
  std::size_t line = 1;
  while (starts_[line] < 256 * 1024) ++line;
  firsts.push_back(line);
  for (std::size_t first : firsts) {
    for (std::size_t last : {first, first + 500, lines()}) {
      if (last > lines()) continue;
      SCOPED_TRACE("lines " + std::to_string(first) + " to " + std::to_string(last));
      RecordScanner scanner(*file_, starts_[first], starts_[last + 1], first, cursorBefore(first));
      EXPECT_EQ(scanAll(scanner), wholeLines(first, last));
      EXPECT_EQ(scanner.bytesRead(), starts_[last + 1]);
    }
  }
}

// Scanners share nothing but the file: two halves read at once on two threads give the
// whole scan.
TEST_F(ScannedSheet, TwoRangesReadAtOnceGiveTheWholeScan) {
  const std::size_t half = lines() / 2;
  std::vector<Entry> first, second;
  std::thread reader([&] {
    RecordScanner scanner(*file_, 0, starts_[half + 1]);
    first = scanAll(scanner);
  });
  RecordScanner scanner(*file_, starts_[half + 1], bytes_.size(), half + 1, cursorBefore(half + 1));
  second = scanAll(scanner);
  reader.join();
  EXPECT_EQ(first, wholeLines(1, half));
  EXPECT_EQ(second, wholeLines(half + 1, lines()));
}

TEST_F(ScannedSheet, ARewoundScannerGivesTheSameRecords) {
  RecordScanner scanner(*file_, starts_[3], starts_[900], 3, cursorBefore(3));
  std::vector<Entry> once = scanAll(scanner);
  scanner.rewind();
  EXPECT_EQ(scanAll(scanner), once);
  EXPECT_EQ(once, wholeLines(3, 899));
}

// A row is complete once a cell with a value or a formula names a row below it by more
// than the lag: a run stops at the cell that makes the awaited row complete, and a cell
// read on its own makes it complete alike.
TEST(RowComplete, ComesWithTheCellThatReachesPastTheLag) {
  TempDirectory directory;
  // Rows 1, 2, 1 (one back), 3, 4, 4: all but row 3 plain cells, which runs read.
  const std::string value = ";K\"" + std::string(30, 'p') + "\"\r\n";
  writeFile("sheet.slk", "ID;P\r\nC;Y1;X1" + value + "C;Y2;X1" + value + "C;Y1;X2" + value +
                             "C;Y3;X1;K1;ER1C1\r\nC;Y4;X1" + value + "C;Y4;X2" + value +
                             "C;Y5;X1\r\nE\r\n");
  SpreadsheetFile file("sheet.slk");
  RecordScanner scanner(file);
  auto take = [](const PlainCell&) { return PlainTake::Take; };
  ScannedRecord record;
  ASSERT_TRUE(scanner.next(record));  // ID
  EXPECT_FALSE(scanner.rowComplete(1, 1));
  // Row 2 is not past row 1 by more than the lag of 1: the run goes on to the formula.
  EXPECT_EQ(scanner.readPlainCells(take, 1, 1), 3u);
  EXPECT_EQ(scanner.highestRow(), 2);
  EXPECT_EQ(scanner.farthestBack(), 1);
  EXPECT_FALSE(scanner.rowComplete(1, 1));
  EXPECT_TRUE(scanner.rowComplete(1, 0));
  EXPECT_FALSE(scanner.rowComplete(2, 0));
  ASSERT_TRUE(scanner.next(record));  // row 3, a formula read on its own
  EXPECT_EQ(scanner.lineNumber(), 5u);
  EXPECT_TRUE(scanner.rowComplete(1, 1));
  EXPECT_FALSE(scanner.rowComplete(2, 1));
  // The first cell of row 4 makes row 2 complete: the run stops once it has taken it.
  EXPECT_EQ(scanner.readPlainCells(take, 2, 1), 1u);
  EXPECT_EQ(scanner.lineNumber(), 6u);
  EXPECT_TRUE(scanner.rowComplete(2, 1));
  EXPECT_FALSE(scanner.rowComplete(3, 1));
  ASSERT_TRUE(scanner.next(record));
  EXPECT_EQ(record.place.column, 2);
  // A cell without a value or a formula names no row as the lag counts them.
  ASSERT_TRUE(scanner.next(record));
  EXPECT_EQ(record.place.row, 5);
  EXPECT_EQ(scanner.highestRow(), 4);
  EXPECT_FALSE(scanner.rowComplete(3, 1));
  // Once the data ends, every row is.
  ASSERT_TRUE(scanner.next(record));
  EXPECT_EQ(record.type, RecordType::End);
  EXPECT_TRUE(scanner.rowComplete(1000, 1));
  EXPECT_FALSE(scanner.next(record));
}

}  // namespace
}  // namespace sylk2tav
