/*
 * Gathers the number formats of a sheet and hands them out as indexes into parallel vectors, so
 * that pictures, columns and rows refer to a format by a small integer. Each new picture text
 * first gets an index holding General as a placeholder; decodePictures later puts the parsed
 * format at that same index, so indexes already given stay good. Row formats are appended as they
 * come and must go through settleRows before rowFormat can search them. Columns and rows draw from
 * one running count, so their orders tell which was given later.
 */
#include "sheet/SheetFormats.h"

#include <algorithm>

#include "base/Failure.h"
#include "base/Signals.h"
#include "sheet/ColumnList.h"

namespace sylk2tav {
namespace {

// Folds only ASCII letters of `text`; `lower` must be in lower case already.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[at]) return false;
  }
  return true;
}

// How `format` shows a number, tried on numbers whose decimal form is exact: N when each
// comes out as its plain text with N decimals, -1 otherwise.
int fixedDecimalsOf(const NumberFormat& format) {
  // General's decimals follow the value: with 1 shown as "1", the probes that need decimals would
  // be skipped and could not rule it out.
  if (format.isGeneral()) return -1;
  std::string shown;
  if (!appendNumber(1, format, DateSystem::From1900, shown)) return -1;
  int decimals = 0;
  if (shown != "1") {
    // "1.00" gives 2 decimals; a bare "1." is refused, and the limit of 12 characters allows at
    // most 10 decimals.
    if (shown.size() < 3 || shown.compare(0, 2, "1.") != 0 ||
        shown.find_first_not_of('0', 2) != std::string::npos || shown.size() > 12) {
      return -1;
    }
    decimals = static_cast<int>(shown.size()) - 2;
  }
  auto plain = [decimals](std::string text) {
    std::size_t point = text.find('.');
    std::size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
    if (decimals > 0 && point == std::string::npos) text += '.';
    // With 2 decimals "-7" becomes "-7.00" and "1234.5" becomes "1234.50". The unsigned
    // subtraction would wrap if the text had more decimals than `decimals`.
    text.append(static_cast<std::size_t>(decimals) - have, '0');
    return text;
  };
  struct Probe {
    double value;
    const char* text;
    int decimals;  // the fewest decimals the probe needs
  };
  static constexpr Probe kProbes[] = {{0, "0", 0},         {-7, "-7", 0},
                                      {1000000, "1000000", 0}, {123456789012, "123456789012", 0},
                                      {1234.5, "1234.5", 1},   {-0.5, "-0.5", 1},
                                      {0.25, "0.25", 2},       {-98765.75, "-98765.75", 2}};
  for (const Probe& probe : kProbes) {
    // A format with fewer decimals would have to round this probe, and plain() cannot pad to fewer
    // places than the text has.
    if (probe.decimals > decimals) continue;
    shown.clear();
    if (!appendNumber(probe.value, format, DateSystem::From1900, shown) || shown != plain(probe.text)) {
      return -1;
    }
  }
  return decimals;
}

}  // namespace

SheetFormats::SheetFormats() { add(NumberFormat::general()); }

// The three vectors grow together, one entry per index; fixedDecimalsOf must read `format` before
// it is moved from.
int SheetFormats::add(NumberFormat format) {
  fixed_.push_back(fixedDecimalsOf(format));
  lacking_.push_back(false);
  formats_.push_back(std::move(format));
  return static_cast<int>(formats_.size() - 1);
}

void SheetFormats::holdText(std::string_view text) {
  if (++texts_ > kMostFormats) {
    raiseFailure("gives more than " + std::to_string(kMostFormats) + " distinct number formats");
  }
  textBytes_ += text.size();
  if (textBytes_ > kMostFormatBytes) {
    raiseFailure("gives more than " + std::to_string(kMostFormatBytes >> 10) +
                 " KiB of distinct number formats");
  }
}

// Every accepted picture takes a place in pictures_, repeats included, because picture() looks it
// up by position. On a fresh object "General", "0.00", "0.00" leave kGeneral, 1, 1, and only one
// text is counted by holdText.
void SheetFormats::addPicture(std::string_view picture) {
  if (picture.size() > kMostPictureBytes) {
    raiseFailure("holds a picture longer than " + std::to_string(kMostPictureBytes) + " bytes");
  }
  if (pictures_.size() == kMostPictures) {
    raiseFailure("gives more than " + std::to_string(kMostPictures) + " pictures");
  }
  if (equalsIgnoringCase(picture, "general")) {
    pictures_.push_back(kGeneral);
    return;
  }
  if (auto known = pictureTexts_.find(picture); known != pictureTexts_.end()) {
    pictures_.push_back(known->second);
    return;
  }
  holdText(picture);
  int format = add(NumberFormat::general());
  pictures_.push_back(format);
  pictureTexts_.emplace(std::string(picture), format);
}

void SheetFormats::decodePictures(TextDecoder& decoder) {
  std::string decoded;
  for (const auto& [picture, format] : pictureTexts_) {
    checkForTerminationSignal();
    decoded.clear();
    lacking_[static_cast<std::size_t>(format)] = decoder.appendCp437(picture, decoded) > 0;
    formats_[static_cast<std::size_t>(format)] = NumberFormat::fromPicture(decoded);
    fixed_[static_cast<std::size_t>(format)] = fixedDecimalsOf(formats_[static_cast<std::size_t>(format)]);
  }
  // Swapping with an empty temporary lets go of the texts; a second call then finds nothing to
  // decode.
  FormatsByText().swap(pictureTexts_);
}

int SheetFormats::picture(std::int64_t number) const {
  if (number < 0 || static_cast<std::uint64_t>(number) >= pictures_.size()) return kNone;
  return pictures_[static_cast<std::size_t>(number)];
}

// The column number is the index itself, so entry 0 stays unused: column 5 on empty vectors makes
// six entries, the gaps holding kNone and order 0.
void SheetFormats::setColumnFormat(std::int64_t column, int format) {
  if (column < 1 || column > kLastSheetColumn) return;
  if (columns_.size() <= static_cast<std::size_t>(column)) {
    columns_.resize(static_cast<std::size_t>(column) + 1, kNone);
    columnOrders_.resize(columns_.size(), 0);
  }
  columns_[static_cast<std::size_t>(column)] = format;
  columnOrders_[static_cast<std::size_t>(column)] = ++givenOrder_;
}

void SheetFormats::setRowFormat(std::int64_t row, int format) {
  if (row < 1 || format == kNone) return;
  // Repeated rows count towards this limit, as they are merged only in settleRows.
  if (rows_.size() == kMostRowFormats) {
    raiseFailure("gives more than " + std::to_string(kMostRowFormats) + " row formats");
  }
  rows_.push_back(GivenFormat{row, format, ++givenOrder_});
}

void SheetFormats::settleRows() {
  // A row given twice has the format given last: by row, then in the file's order.
  std::sort(rows_.begin(), rows_.end(), [](const GivenFormat& a, const GivenFormat& b) {
    return a.row != b.row ? a.row < b.row : a.order < b.order;
  });
  // Run backwards, unique keeps the last given of each row and packs the survivors at the vector's
  // end, still ascending. As row/order, 3/1, 3/4, 5/2 becomes 3/4, 5/2.
  auto last = std::unique(rows_.rbegin(), rows_.rend(), [](const GivenFormat& a, const GivenFormat& b) {
    return a.row == b.row;
  });
  rows_.erase(rows_.begin(), last.base());
  rows_.shrink_to_fit();
}

// A binary search, right only after settleRows; the pointer lasts until rows_ next changes.
const SheetFormats::GivenFormat* SheetFormats::rowFormat(std::int64_t row) const {
  auto at = std::lower_bound(rows_.begin(), rows_.end(), row,
                             [](const GivenFormat& given, std::int64_t wanted) { return given.row < wanted; });
  return at != rows_.end() && at->row == row ? &*at : nullptr;
}

bool operator==(const SheetFormats& a, const SheetFormats& b) {
  // Equal sizes must be settled first, since the loop indexes both vectors by the length of `a`.
  if (a.formats_.size() != b.formats_.size()) return false;
  for (std::size_t format = 0; format < a.formats_.size(); ++format) {
    if (a.formats_[format].isGeneral() != b.formats_[format].isGeneral()) return false;
  }
  return a.fixed_ == b.fixed_ && a.lacking_ == b.lacking_ && a.pictures_ == b.pictures_ &&
         a.pictureTexts_ == b.pictureTexts_ && a.texts_ == b.texts_ &&
         a.textBytes_ == b.textBytes_ && a.columns_ == b.columns_ &&
         a.columnOrders_ == b.columnOrders_ && a.rows_ == b.rows_ &&
         a.givenOrder_ == b.givenOrder_ && a.default_ == b.default_ && a.dates == b.dates;
}

}  // namespace sylk2tav
