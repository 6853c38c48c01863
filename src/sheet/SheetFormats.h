// The number formats a spreadsheet's SYLK file gives: its pictures (P records, numbered in
// order), the pictures its F records give its columns, rows and sheet default, and its date
// system. Each distinct picture is held once and named by a small number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rows/ReadingLimits.h"
#include "sheet/CellText.h"
#include "sheet/Charset.h"

namespace sylk2tav {

class SheetFormats {
 public:
  static constexpr int kNone = -1;
  static constexpr int kGeneral = 0;

  // What a file's formats may hold, so that its first reading takes bounded memory and
  // work whatever it gives: the spreadsheets that write SYLK keep a few hundred formats of
  // a few dozen bytes each. A picture may be as long as a cell's value.
  static constexpr std::size_t kMostPictureBytes = kMostValueBytes;
  static constexpr std::size_t kMostPictures = 65536;     // P records, repeated ones too
  static constexpr std::size_t kMostFormats = 16384;      // distinct pictures
  static constexpr std::size_t kMostFormatBytes = 256 * 1024;  // their texts together
  static constexpr std::size_t kMostRowFormats = 1 << 18;  // F;R records, repeated ones too
  static_assert(kMostFormatBytes % 1024 == 0, "named in whole KiB");

  SheetFormats();

  // A P record's picture, with its ";;" undone, as the next picture number. Its format is
  // read from it by decodePictures, once the file's charset is known; a picture given
  // before is held once. addPicture fails past the bounds above, with a detail that follows
  // the place of the record ("holds a picture longer than 32767 bytes").
  void addPicture(std::string_view picture);
  void decodePictures(TextDecoder& decoder);
  // The format of picture `number`; kNone when there is no such picture.
  int picture(std::int64_t number) const;

  void setColumnFormat(std::int64_t column, int format);
  int columnFormat(std::int64_t column) const {
    return column >= 0 && static_cast<std::size_t>(column) < columns_.size()
               ? columns_[static_cast<std::size_t>(column)]
               : kNone;
  }
  // A row's format (F;R<row>), in any order; settleRows once the last is given. Fails past
  // kMostRowFormats, with a detail that follows the place of the record.
  void setRowFormat(std::int64_t row, int format);
  void settleRows();
  void setDefaultFormat(int format) { default_ = format == kNone ? kGeneral : format; }

  // The format a number in `column` of `row` is shown with when its cell names `cellFormat`:
  // its own, else its row's or its column's, whichever the file gave later (as Gnumeric
  // applies them), else the sheet's.
  int formatOf(int cellFormat, std::int64_t column, std::int64_t row) const {
    if (cellFormat != kNone) return cellFormat;
    int ofColumn = columnFormat(column);
    if (!rows_.empty()) {
      const GivenFormat* ofRow = rowFormat(row);
      if (ofRow != nullptr && (ofColumn == kNone || ofRow->order > columnOrders_[static_cast<std::size_t>(column)])) {
        return ofRow->format;
      }
    }
    return ofColumn != kNone ? ofColumn : default_;
  }
  const NumberFormat& operator[](int format) const { return formats_[static_cast<std::size_t>(format)]; }
  // True when `format` shows a number as General does.
  bool isGeneral(int format) const { return (*this)[format].isGeneral(); }

  // N when `format` shows every number as its plain decimal text with N decimals (as "0.00"
  // does, N = 2): no separators, signs or words around it; -1 when it does otherwise.
  int fixedDecimals(int format) const { return fixed_[static_cast<std::size_t>(format)]; }
  // True when `format` is a picture whose text holds characters that code page 437 lacks,
  // each shown as '?'.
  bool lacksCp437(int format) const { return lacking_[static_cast<std::size_t>(format)]; }

  DateSystem dates = DateSystem::From1900;

  // The same pictures, formats given and date system (before decodePictures), for the tests
  // that compare two ways of reading a file.
  friend bool operator==(const SheetFormats& a, const SheetFormats& b);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using FormatsByText = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;

  int add(NumberFormat format);
  // Counts a picture met for the first time against the bounds.
  void holdText(std::string_view text);

  std::vector<NumberFormat> formats_;
  std::vector<int> fixed_;
  std::vector<bool> lacking_;
  std::vector<int> pictures_;
  FormatsByText pictureTexts_;  // each distinct picture not decoded yet, and its format
  std::size_t texts_ = 0;  // distinct pictures met
  std::size_t textBytes_ = 0;
  std::vector<int> columns_;
  // A row's or a column's format and the place of its F record among theirs.
  struct GivenFormat {
    std::int64_t row = 0;
    int format = kNone;
    std::uint32_t order = 0;
    friend bool operator==(const GivenFormat&, const GivenFormat&) = default;
  };
  const GivenFormat* rowFormat(std::int64_t row) const;
  std::vector<std::uint32_t> columnOrders_;
  std::vector<GivenFormat> rows_;  // by row once settled, one each
  std::uint32_t givenOrder_ = 0;
  int default_ = kGeneral;
};

}  // namespace sylk2tav
