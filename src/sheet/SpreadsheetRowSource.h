// The rows of a SYLK file as spreadsheets write it: row y of the sheet is record y and
// column x is field x (or the columns chosen, in the order chosen). A first reading finds
// how far the values reach; the next one streams the rows, holding only the cells of rows
// that more cells may still come for. Values are shown as the spreadsheet shows them, in
// code page 437.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rows/RowSource.h"
#include "sheet/HeldRows.h"
#include "sheet/RecordScanner.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetOptions.h"
#include "sheet/SpreadsheetSurvey.h"

namespace sylk2tav {

class TextDecoder;

class SpreadsheetRowSource final : public RowSource {
 public:
  // Opens the file and reads it once: the counts are known when this returns. From standard
  // input, `path` is what the lines call it.
  SpreadsheetRowSource(const std::string& path, SpreadsheetOptions options,
                       SourceOrigin origin = SourceOrigin::NamedFile);
  ~SpreadsheetRowSource() override;

  float recordCount() const override { return static_cast<float>(survey_.lastRow); }
  // The number of fields: the columns chosen, or the last column that holds a value. It may
  // lie outside 1 to 21; the caller refuses such a file before start.
  int fieldCount() const override { return fieldCount_; }
  // The last column that holds a value.
  std::int64_t columnCount() const { return survey_.lastColumn; }

  void start() override;
  // Record y is row y of the sheet.
  bool next(Row& row) override;

  LossTable losses() const override { return losses_; }
  // Record y is row y; field x is the column chosen for it.
  SourcePlace sourcePlace(float record, int field) const override;
  std::uint64_t fileSize() const override { return file_.fileSize(); }
  FileIdentity identity() const override { return file_.identity(); }
  void close() override { file_.close(); }

 private:
  // Renders row row_ into views_; false after the last row.
  bool nextRecord();
  // Not inlined into next: there its run loop and the rendering loop crowd each other's
  // registers.
  [[gnu::noinline]] void readRecords();
  void readNextRecordOfAnyKind();
  bool takeFormatsApart();
  int heldSlot(const SheetCursor& place);
  void setText(HeldCell& cell, std::string_view text, bool escaped);
  void storeValue(HeldCell& cell, std::string_view value, bool escaped, bool plain);
  void storePlainValue(HeldCell& cell, std::string_view value, bool escaped);
  // Cells far out of row order fill the holding: they are spilled to a temporary file.
  void limitHolding() {
    if (held_->bytes() > options_.holdingLimit) held_->spill();
  }
  void render(const std::vector<HeldCell>* cells);
  void appendFormatted(double number, int format, std::size_t field, std::string& out);
  // A loss in field `field` (from 0) of the record being rendered: rare, and kept out of
  // the rendering loop's way.
  [[gnu::cold, gnu::noinline]] void count(Loss kind, std::size_t field);

  SpreadsheetFile file_;
  RecordScanner scanner_;  // of the whole file, for both readings
  SpreadsheetOptions options_;
  SpreadsheetSurvey survey_;
  std::unique_ptr<TextDecoder> decoder_;
  int fieldCount_ = 0;
  std::vector<int> fieldColumns_;  // the column of each field
  std::vector<int> fieldSlots_;    // the held cell of each field
  // For every column up to the last chosen one (as many as a sheet's columns made a start
  // fill 64 KiB), its held cell, or -1.
  std::vector<int> slotOfColumn_;
  std::unique_ptr<HeldRows> held_;

  // The reading of the rows.
  std::size_t nextApart_ = 0;    // the first of the formats held apart not yet taken
  std::vector<int> formatsApart_;    // for every held cell, the format held apart for it, or kNone
  bool formatsApartSet_ = false;     // formatsApart_ holds some, of the row last given them
  bool rowHasFormatsApart_ = false;  // the row being shown has some
  std::int64_t heldRow_ = 0;  // the row of the cell heldSlot gave last
  std::string unescaped_;
  std::string withoutNuls_;  // a value of a record read on its own, its NUL bytes dropped

  std::int64_t row_ = 1;  // the record being built
  // The kind of a text of bytes 20h to 7Fh alone: PlainText when the charset reads bytes
  // 20h to 7Eh as code page 437 does.
  HeldCell::Kind asciiTextKind_ = HeldCell::Kind::Text;
  bool glyphsOnly_ = false;
  std::vector<std::string> rendered_;
  std::vector<std::string_view> views_;
  LossTable losses_;
};

}  // namespace sylk2tav
