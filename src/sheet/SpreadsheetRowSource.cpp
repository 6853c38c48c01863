#include "sheet/SpreadsheetRowSource.h"

#include <algorithm>
#include <bit>
#include <charconv>

#include "base/ByteScan.h"
#include "sheet/CellText.h"
#include "sheet/Charset.h"
#include "sheet/ColumnList.h"
#include "sheet/RecordScanner.h"

namespace sylk2tav {
namespace {

bool isDigit(char c) {
  return static_cast<unsigned>(c - '0') < 10;
}

// True when every byte of `text` lies from 20h to 7Fh.
bool isPlainAscii(std::string_view text) {
  auto at = reinterpret_cast<const std::uint8_t*>(text.data());
  return allPlainAscii(at, at + text.size());
}

// The digits after the point (0 for none) when `text` is a number written as General
// shows it: an optional minus, a whole part without leading zeros, and a fraction without
// trailing zeros, in at most 15 significant digits and short enough that General shows it
// without an exponent; -1 when it is not.
int plainDecimals(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (negative) ++at;
  const char* const whole = at;
  while (at != end && isDigit(*at)) ++at;
  const std::ptrdiff_t wholeDigits = at - whole;
  if (wholeDigits == 0 || wholeDigits > 10 || (wholeDigits > 1 && *whole == '0')) return -1;
  const bool zeroWhole = wholeDigits == 1 && *whole == '0';
  if (at == end) return zeroWhole && negative ? -1 : 0;  // not "-0"
  if (*at != '.' || ++at == end) return -1;
  const char* const fraction = at;
  while (at != end && isDigit(*at)) ++at;
  if (at != end || end[-1] == '0') return -1;
  if (zeroWhole && *fraction == '0') return -1;  // small ones may take an exponent
  const std::ptrdiff_t decimals = end - fraction;
  return (zeroWhole ? 0 : wholeDigits) + decimals <= 15 ? static_cast<int>(decimals) : -1;
}

// plainDecimals for a text that has at least sixteen bytes readable from its start, as a
// value read where it stands in the file's buffer has: its digits found all at once.
int plainDecimalsOfSixteenReadable(std::string_view text) {
#ifdef __SSE2__
  const std::size_t size = text.size();
  if (size == 0 || size > 16) return plainDecimals(text);
  const unsigned inText = (1u << size) - 1;
  const unsigned digits =
      digitsOfSixteen(reinterpret_cast<const std::uint8_t*>(text.data())) & inText;
  const bool negative = text[0] == '-';
  const unsigned first = negative ? 1 : 0;
  const unsigned afterWhole = first + static_cast<unsigned>(std::countr_one(digits >> first));
  const unsigned wholeDigits = afterWhole - first;
  if (wholeDigits == 0 || wholeDigits > 10 || (wholeDigits > 1 && text[first] == '0')) return -1;
  const bool zeroWhole = wholeDigits == 1 && text[first] == '0';
  if (afterWhole == size) return zeroWhole && negative ? -1 : 0;  // not "-0"
  if (text[afterWhole] != '.' || afterWhole + 1 == size) return -1;
  const unsigned fraction = afterWhole + 1;
  const unsigned rest = inText & ~((1u << fraction) - 1);
  if ((digits & rest) != rest || text[size - 1] == '0') return -1;
  if (zeroWhole && text[fraction] == '0') return -1;  // small ones may take an exponent
  const unsigned decimals = static_cast<unsigned>(size) - fraction;
  return (zeroWhole ? 0 : wholeDigits) + decimals <= 15 ? static_cast<int>(decimals) : -1;
#else
  return plainDecimals(text);
#endif
}

bool equalsWord(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[at]) return false;
  }
  return true;
}

// Appends a plain decimal `text` as a format of `decimals` fixed decimals shows it, when it
// has no more decimals than that; false, appending nothing, otherwise.
bool appendFixed(std::string_view text, int decimals, std::string& out) {
  if (decimals < 0) return false;
  std::size_t point = text.find('.');
  std::size_t have = point == std::string_view::npos ? 0 : text.size() - point - 1;
  if (have > static_cast<std::size_t>(decimals)) return false;
  out.append(text);
  if (decimals > 0 && point == std::string_view::npos) out += '.';
  out.append(static_cast<std::size_t>(decimals) - have, '0');
  return true;
}

}  // namespace

SpreadsheetRowSource::SpreadsheetRowSource(const std::string& path, SpreadsheetOptions options,
                                           SourceOrigin origin)
    : file_(path, options.copyBounds, origin), scanner_(file_), options_(std::move(options)) {
  // An unknown charset is refused before the file is read.
  if (!options_.charset.empty()) decoder_ = std::make_unique<TextDecoder>(options_.charset);
  std::vector<bool> chosen;
  if (!options_.columns.empty()) chosen = options_.columns.chosen();
  survey_ = surveySpreadsheet(file_, chosen, !decoder_);
  if (!decoder_) decoder_ = std::make_unique<TextDecoder>(survey_.charset);
  survey_.formats.decodePictures(*decoder_);
  std::string printable, decoded;
  for (char c = 0x20; c < 0x7F; ++c) printable += c;
  decoder_->appendCp437(printable, decoded);
  // Text of those bytes, and 7Fh, is shown as it stands when the charset reads them as code
  // page 437 does.
  if (decoded == printable) asciiTextKind_ = HeldCell::Kind::PlainText;
  if (survey_.unknownRecords > 0) {
    losses_.note(Loss::UnknownRecord, {.line = survey_.firstUnknownLine},
                 static_cast<std::uint64_t>(survey_.unknownRecords));
  }
  if (options_.columns.empty()) {
    for (int column = 1; column <= survey_.lastColumn; ++column) fieldColumns_.push_back(column);
  } else {
    fieldColumns_ = options_.columns.columns(survey_.lastColumn);
  }
  fieldCount_ = static_cast<int>(fieldColumns_.size());
}

SpreadsheetRowSource::~SpreadsheetRowSource() = default;

void SpreadsheetRowSource::start() {
  int lastFieldColumn = 0;
  for (int column : fieldColumns_) lastFieldColumn = std::max(lastFieldColumn, column);
  slotOfColumn_.assign(static_cast<std::size_t>(lastFieldColumn) + 1, -1);
  int slots = 0;
  for (int column : fieldColumns_) {
    int& slot = slotOfColumn_[static_cast<std::size_t>(column)];
    if (slot < 0) slot = slots++;
    fieldSlots_.push_back(slot);
  }
  held_ = std::make_unique<HeldRows>(static_cast<std::size_t>(slots));
  formatsApart_.assign(static_cast<std::size_t>(slots), SheetFormats::kNone);
  rendered_.resize(fieldColumns_.size());
  views_.resize(fieldColumns_.size());
  row_ = 1;
  file_.checkUnchanged();
  scanner_.rewind();
}

// The held slot of the cell at `place`, when it is held (a chosen column, a row not shown
// yet that the records reach); -1 when not.
[[gnu::always_inline]] inline int SpreadsheetRowSource::heldSlot(const SheetCursor& place) {
  std::int64_t row = place.row, column = place.column;
  if (row < row_ || row > survey_.lastRow) return -1;
  if (column < 1 || static_cast<std::uint64_t>(column) >= slotOfColumn_.size()) return -1;
  heldRow_ = row;
  return slotOfColumn_[static_cast<std::size_t>(column)];
}

// Reads records until the row being built has all its cells or this reading ends: the
// plain cell records that follow each other where they stand in the buffer, and any other
// record on its own.
void SpreadsheetRowSource::readRecords() {
  RecordScanner& scanner = scanner_;
  while (!scanner.rowComplete(row_, survey_.lag)) {
    // Within a run the rows held (as heldSlot says) stay.
    const std::int64_t firstHeld = row_;
    const std::int64_t heldEnd = survey_.lastRow + 1;
    const int* const slots = slotOfColumn_.data();
    const std::uint64_t columnsHeld = slotOfColumn_.size() - 1;
    const std::uint64_t taken = scanner.readPlainCells(
        [&](const PlainCell& cell) {
          const std::int64_t row = cell.row, column = cell.column;
          if (row >= firstHeld && row < heldEnd &&
              static_cast<std::uint64_t>(column - 1) < columnsHeld) {
            if (int slot = slots[column]; slot >= 0) {
              heldRow_ = row;
              storePlainValue(held_->cellToStoreIn(row, static_cast<std::size_t>(slot)),
                              cell.value, cell.escaped);
              held_->stored();
              limitHolding();
            }
          }
          return PlainTake::Take;
        },
        row_, survey_.lag);
    if (taken == 0) readNextRecordOfAnyKind();
  }
}

bool SpreadsheetRowSource::nextRecord() {
  if (row_ > survey_.lastRow) return false;
  readRecords();
  held_->release(row_ - 1);  // the row shown last: its values were views of it
  const std::vector<HeldCell>* cells = held_->rowToShow(row_);
  if (cells == nullptr) losses_.note(Loss::BlankRow, {});  // said by their count alone
  rowHasFormatsApart_ = !survey_.formatsApart.empty() && cells != nullptr && takeFormatsApart();
  render(cells);
  return true;
}

bool SpreadsheetRowSource::next(Row& row) {
  if (!nextRecord()) return false;
  row.number = static_cast<std::uint32_t>(row_);
  row.values = views_;
  row.glyphsOnly = glyphsOnly_;
  row.last = row_ >= survey_.lastRow;
  row.bytesRead = scanner_.bytesRead();
  ++row_;
  return true;
}

// The formats that the first reading held apart for the cells of the row being built, each
// the last its cell was given; false when it has none. They are laid over the row as it is
// shown, since the row as held may be one read back from further on, which a format set in
// the holding would no longer reach.
bool SpreadsheetRowSource::takeFormatsApart() {
  // The formats of the row shown last go, whether or not the rows between had cells.
  if (formatsApartSet_) std::fill(formatsApart_.begin(), formatsApart_.end(), SheetFormats::kNone);
  formatsApartSet_ = false;
  const std::vector<FormatApart>& apart = survey_.formatsApart;
  while (nextApart_ < apart.size() && apart[nextApart_].row < row_) ++nextApart_;
  for (; nextApart_ < apart.size() && apart[nextApart_].row == row_; ++nextApart_) {
    auto column = static_cast<std::size_t>(apart[nextApart_].column);
    int slot = column < slotOfColumn_.size() ? slotOfColumn_[column] : -1;
    if (slot < 0) continue;
    formatsApart_[static_cast<std::size_t>(slot)] = apart[nextApart_].format;
    formatsApartSet_ = true;
  }
  return formatsApartSet_;
}

void SpreadsheetRowSource::readNextRecordOfAnyKind() {
  // Reading on may move or replace the bytes of the buffer that held texts view.
  held_->keepBorrowed();
  ScannedRecord record;
  if (!scanner_.next(record)) return;  // every row has its cells
  switch (record.type) {
    case RecordType::Cell: {
      CellFields& cell = record.cell;
      if (!cell.hasValue && !cell.hasFormula) break;
      int slot = heldSlot(record.place);
      if (slot < 0) break;
      HeldCell& target = held_->cellToStoreIn(heldRow_, static_cast<std::size_t>(slot));
      if (cell.hasValue) {
        // NUL bytes in a value are dropped, as the line-by-line reading drops them.
        if (cell.value.find('\0') != std::string_view::npos) {
          withoutNuls_.clear();
          for (char c : cell.value) {
            if (c != '\0') withoutNuls_ += c;
          }
          cell.value = withoutNuls_;
        }
        storeValue(target, cell.value, cell.escaped, false);
      } else {
        target.kind = HeldCell::Kind::FormulaOnly;
      }
      held_->stored();
      break;
    }
    case RecordType::Format: {
      const FormatFields& format = record.format;
      // Only a cell's format is taken here; the sheet's and the columns' are known already.
      // It names no row as the survey's lag counts them.
      if (!givesCellFormat(format)) break;
      if (int slot = heldSlot(record.place); slot >= 0) {
        held_->setFormat(heldRow_, static_cast<std::size_t>(slot),
                         formatOfRecord(format, survey_.formats));
      }
      break;
    }
    default:
      break;
  }
  limitHolding();
}

void SpreadsheetRowSource::setText(HeldCell& cell, std::string_view text, bool escaped) {
  if (!escaped) {
    held_->setText(heldRow_, cell, text);
    return;
  }
  unescaped_.clear();
  appendUnescaped(text, unescaped_);
  held_->setText(heldRow_, cell, unescaped_);
}

// A K field: a string in double quotes, TRUE or FALSE, an error's name, or a number.
// `plain`: its bytes are known to lie from 20h to 7Fh.
void SpreadsheetRowSource::storeValue(HeldCell& cell, std::string_view value, bool escaped,
                                      bool plain) {
  if (!value.empty() && value[0] == '"') {
    value.remove_prefix(1);
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    cell.kind = plain || isPlainAscii(value) ? asciiTextKind_ : HeldCell::Kind::Text;
    setText(cell, value, escaped);
    return;
  }
  if (int decimals = plainDecimals(value); decimals >= 0) {
    cell.kind = HeldCell::Kind::PlainDecimal;
    cell.decimals = static_cast<std::int8_t>(decimals);
    setText(cell, value, false);
    return;
  }
  if (equalsWord(value, "TRUE") || equalsWord(value, "FALSE")) {
    cell.kind = value.size() == 4 ? HeldCell::Kind::True : HeldCell::Kind::False;
    return;
  }
  if (!value.empty() && value[0] == '#') {
    cell.kind = HeldCell::Kind::Error;
    setText(cell, value, escaped);
    return;
  }
  std::string_view digits = !value.empty() && value[0] == '+' ? value.substr(1) : value;
  double number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  bool numeric = !digits.empty() && (isDigit(digits[0]) || digits[0] == '.' || digits[0] == '-') &&
                 error == std::errc() && end == digits.data() + digits.size();
  if (numeric) {
    cell.kind = HeldCell::Kind::Number;
    cell.number = number;
    return;
  }
  cell.kind = HeldCell::Kind::Text;
  setText(cell, value, escaped);
}

// storeValue for a value of bytes 20h to 7Fh read where it stands (sixteen bytes are
// readable from its start); most are strings or numbers as General shows them, which are
// stored here at once.
void SpreadsheetRowSource::storePlainValue(HeldCell& cell, std::string_view value, bool escaped) {
  if (value.size() >= 2 && value[0] == '"' && value.back() == '"') {
    cell.kind = asciiTextKind_;
    std::string_view text(value.data() + 1, value.size() - 2);
    if (escaped) {
      held_->setUnescapedText(heldRow_, cell, text);
    } else {
      held_->borrowText(cell, text);
    }
  } else if (int decimals = plainDecimalsOfSixteenReadable(value); decimals >= 0) {
    cell.kind = HeldCell::Kind::PlainDecimal;
    cell.decimals = static_cast<std::int8_t>(decimals);
    held_->borrowText(cell, value);
  } else {
    storeValue(cell, value, escaped, true);
  }
}

// Values that are shown as they are stored are views of the held cells, which last until
// the row is let go of in the next nextRecord.
void SpreadsheetRowSource::render(const std::vector<HeldCell>* cells) {
  const SheetFormats& formats = survey_.formats;
  glyphsOnly_ = true;
  const std::size_t fields = fieldColumns_.size();
  for (std::size_t field = 0; field < fields; ++field) {
    std::string& out = rendered_[field];
    if (cells == nullptr) {
      out.clear();
      views_[field] = out;
      continue;
    }
    const auto slot = static_cast<std::size_t>(fieldSlots_[field]);
    const HeldCell& cell = (*cells)[slot];
    const int ownFormat = rowHasFormatsApart_ && formatsApart_[slot] != SheetFormats::kNone
                              ? formatsApart_[slot]
                              : cell.format;
    // Most values are plain texts and plain decimals, shown as views of their cells: they
    // are looked at first. The rest are rendered into `out`.
    const HeldCell::Kind kind = cell.kind;
    if (kind == HeldCell::Kind::PlainText) {
      views_[field] = cell.text.view();
      continue;
    }
    if (kind == HeldCell::Kind::PlainDecimal) {
      const std::string_view text = cell.text.view();
      const int format = formats.formatOf(ownFormat, fieldColumns_[field], row_);
      // General shows it as written, and so does a format of as many fixed decimals; one
      // of more fixed decimals shows it with zeros after.
      if (formats.isGeneral(format) || formats.fixedDecimals(format) == cell.decimals) {
        views_[field] = text;
        continue;
      }
      out.clear();
      if (!appendFixed(text, formats.fixedDecimals(format), out)) {
        double number = 0;
        std::from_chars(text.data(), text.data() + text.size(), number);
        appendFormatted(number, format, field, out);
      }
      views_[field] = out;
      continue;
    }
    out.clear();
    switch (kind) {
      case HeldCell::Kind::Empty:
      case HeldCell::Kind::PlainText:     // a view, above
      case HeldCell::Kind::PlainDecimal:  // above
        break;
      case HeldCell::Kind::Text:
      case HeldCell::Kind::Error:
        glyphsOnly_ = false;
        if (decoder_->appendCp437(cell.text.view(), out) > 0) {
          count(Loss::ValueLackingCp437, field);
        }
        break;
      case HeldCell::Kind::True:
        out.append("TRUE");
        break;
      case HeldCell::Kind::False:
        out.append("FALSE");
        break;
      case HeldCell::Kind::FormulaOnly:
        count(Loss::FormulaOnly, field);
        break;
      case HeldCell::Kind::Number:
        appendFormatted(cell.number, formats.formatOf(ownFormat, fieldColumns_[field], row_), field,
                        out);
        break;
    }
    views_[field] = out;
  }
}

// Appends `number` as `format` shows it; the text may then hold more than glyphs.
void SpreadsheetRowSource::appendFormatted(double number, int format, std::size_t field,
                                           std::string& out) {
  const SheetFormats& formats = survey_.formats;
  glyphsOnly_ = false;
  if (formats.isGeneral(format)) {
    appendGeneral(number, out);
  } else if (!appendNumber(number, formats[format], formats.dates, out)) {
    count(Loss::FormatNotShown, field);
  } else if (formats.lacksCp437(format)) {
    count(Loss::ValueLackingCp437, field);
  }
}

SourcePlace SpreadsheetRowSource::sourcePlace(float record, int field) const {
  SourcePlace place;
  place.sheetRow = static_cast<std::int64_t>(record);
  if (field >= 1 && static_cast<std::size_t>(field) <= fieldColumns_.size()) {
    place.sheetColumn = fieldColumns_[static_cast<std::size_t>(field) - 1];
  }
  return place;
}

void SpreadsheetRowSource::count(Loss kind, std::size_t field) {
  losses_.note(kind, {.record = static_cast<float>(row_), .field = static_cast<int>(field) + 1});
}

}  // namespace sylk2tav
