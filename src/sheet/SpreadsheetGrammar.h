// The grammar of one SYLK record as spreadsheets write it: a type, then fields that each
// open with a letter, separated by ";" (";;" inside a field is one ";"). Records end at CR,
// LF or CR LF (the file reader splits them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/ByteScan.h"

namespace sylk2tav {

// A line end at `lineEnd`, with bytes read up to `end`, is seen whole when the byte after it
// is read too: a CR may be the first half of a CR LF.
[[gnu::always_inline]] inline bool seenWhole(const char* lineEnd, const char* end) {
  return end - lineEnd >= 2;
}
// Where the record after the one whose line end is at `lineEnd` starts (a line end seen
// whole): a CR LF is one line end.
[[gnu::always_inline]] inline const char* afterLineEnd(const char* lineEnd) {
  return lineEnd + 1 + (lineEnd[0] == '\r' && lineEnd[1] == '\n');
}

enum class RecordType {
  Empty,    // a line that holds nothing
  Id,       // ID: who wrote the file
  Bounds,   // B: the sheet's extent, which the cells themselves decide here
  Cell,     // C: a cell's value, or formula
  Format,   // F: how cells, columns or the sheet are shown
  Picture,  // P: a number format, or a font
  Options,  // O: the sheet's options, among them the 1904 date system
  Name,     // NN, NE, NU: defined names, external links, file names
  Window,   // W
  End,      // E: the end of the data
  Unknown,
};

// The type of `record`; `fields` is left with what follows the type (empty, or from its ";").
RecordType namedRecordType(std::string_view record, std::string_view& fields);
inline RecordType recordType(std::string_view record, std::string_view& fields) {
  if (record.size() >= 2 && record[1] == ';' && record[0] == 'C') {
    fields = record.substr(1);
    return RecordType::Cell;
  }
  return namedRecordType(record, fields);
}

// Takes the next field from `fields` (which begins with ";"): its letter is field[0]. The
// field keeps any ";;" inside it, and `escaped` is set when it holds one. False when no
// field is left. Inline: every field of every record passes here.
inline bool nextField(std::string_view& fields, std::string_view& field, bool& escaped) {
  if (fields.empty()) return false;
  const char* const first = fields.data() + 1;
  const char* const end = fields.data() + fields.size();
  const char* at = first;
  escaped = false;
  for (;;) {
    at = reinterpret_cast<const char*>(findByte(reinterpret_cast<const std::uint8_t*>(at),
                                                reinterpret_cast<const std::uint8_t*>(end), ';'));
    if (at + 1 < end && at[1] == ';') {
      escaped = true;
      at += 2;
      continue;
    }
    break;
  }
  field = std::string_view(first, static_cast<std::size_t>(at - first));
  fields = std::string_view(at, static_cast<std::size_t>(end - at));
  return true;
}
inline bool nextField(std::string_view& fields, std::string_view& field) {
  bool escaped = false;
  return nextField(fields, field, escaped);
}

// Appends `text` with each ";;" made one ";".
void appendUnescaped(std::string_view text, std::string& out);

// The largest magnitude leadingWhole gives: far beyond any row or column, and far from
// overflow however many digits follow.
inline constexpr std::int64_t kMostWhole = std::int64_t{1} << 40;

// The whole number at the start of `text` (an optional sign, then digits); `ifNone` when
// no digit is there. Magnitudes beyond kMostWhole are held at kMostWhole.
std::int64_t leadingWhole(std::string_view text, std::int64_t ifNone);

// Where the next cell is: the X (column) and Y (row) fields of C and F records move it, and
// an omitted one keeps its last value.
struct SheetCursor {
  std::int64_t column = 1;
  std::int64_t row = 1;
};

// What a C record holds: its K field (the value, ";;" kept) and whether it has a formula.
struct CellFields {
  bool hasValue = false;
  bool hasFormula = false;
  bool escaped = false;  // the value holds ";;"
  std::string_view value;
};

// The offset of a record's last ";" counted in its fields, which follow its one-letter type;
// the file reader's kNone and kUnknown stay what they are, as no field starts there.
inline std::size_t inFields(std::size_t inRecord) {
  return inRecord >= static_cast<std::size_t>(-2) ? inRecord : inRecord - 1;
}

// Reads a C record's fields, moving `cursor` to its cell. X and Y fields of digits alone
// are read where they stand; other fields are looked for as nextField finds them, but for a
// K field whose ";" is `lastSemicolon` (an offset in `fields`, when known): it runs to the
// end, with no ";" in it.
inline void readCellFields(std::string_view fields, SheetCursor& cursor, CellFields& cell,
                           std::size_t lastSemicolon = static_cast<std::size_t>(-1)) {
  const char* at = fields.data();
  const char* const end = at + fields.size();
  while (at < end) {  // at a field's ";"
    const char letter = at + 1 < end ? at[1] : '\0';
    if (letter == 'K' && static_cast<std::size_t>(at - fields.data()) == lastSemicolon) {
      cell.hasValue = true;
      cell.value = std::string_view(at + 2, static_cast<std::size_t>(end - at - 2));
      cell.escaped = false;
      return;
    }
    if (letter == 'X' || letter == 'Y') {
      const char* const digits = at + 2;
      const char* stop = digits;
      std::uint64_t value = 0;  // wraps for more than 19 digits, which are not taken here
      while (stop < end && static_cast<unsigned>(*stop - '0') < 10) {
        value = value * 10 + static_cast<unsigned>(*stop++ - '0');
      }
      if (stop > digits && stop - digits <= 12 &&
          (stop == end || (*stop == ';' && (stop + 1 == end || stop[1] != ';')))) {
        (letter == 'X' ? cursor.column : cursor.row) = static_cast<std::int64_t>(value);
        at = stop;
        continue;
      }
    }
    std::string_view rest(at, static_cast<std::size_t>(end - at));
    std::string_view field;
    bool escaped = false;
    nextField(rest, field, escaped);
    at = rest.data();
    if (field.empty()) continue;
    switch (field[0]) {
      case 'X':
        cursor.column = leadingWhole(field.substr(1), 0);
        break;
      case 'Y':
        cursor.row = leadingWhole(field.substr(1), 0);
        break;
      case 'K':
        cell.hasValue = true;
        cell.value = field.substr(1);
        cell.escaped = escaped;
        break;
      case 'E':
        cell.hasFormula = true;
        break;
      default:
        break;
    }
  }
}

// The fields before the K of a plain cell record at `at` (see readPlainCell): moves
// `column` and `row` as its X and Y fields say and returns where its value starts, with at
// least sixteen bytes from there before `end`; nullptr for a record of any other shape.
[[gnu::always_inline]] inline const char* readPlainPlace(const char* at, const char* end,
                                                         std::int64_t& column, std::int64_t& row) {
  constexpr std::ptrdiff_t kMostDigits = 12;
  if (end - at < 24 || at[0] != 'C' || at[1] != ';') return nullptr;
  // Most cells of a sheet written row by row name their column alone, of one digit.
  if (at[2] == 'X' && static_cast<unsigned>(at[3] - '0') < 10 && at[4] == ';' && at[5] == 'K') {
    column = at[3] - '0';
    return at + 6;
  }
  const char* p = at + 2;  // at a field's letter, with at least 17 bytes from there
  for (;;) {
    const char letter = *p;
    if (letter == 'K') break;
    if (letter != 'X' && letter != 'Y') return nullptr;
    if (static_cast<unsigned>(p[1] - '0') < 10 && p[2] == ';' && end - p >= 20) {  // one digit
      (letter == 'X' ? column : row) = p[1] - '0';
      p += 3;
      continue;
    }
    const char* const digits = ++p;
    std::int64_t number = 0;
    // No more than kMostDigits + 1 digits are looked at, all before `end`.
    while (static_cast<unsigned>(*p - '0') < 10 && p - digits <= kMostDigits) {
      number = number * 10 + (*p++ - '0');
    }
    if (p == digits || p - digits > kMostDigits || *p != ';' || end - p < 18) return nullptr;
    (letter == 'X' ? column : row) = number;
    ++p;
  }
  return p + 1;
}

// The line end of a plain cell record's value that starts at `first` (with at least sixteen
// bytes from there before `end`): bytes 20h to 7Fh with no ";" but in ";;" (`escaped` is set
// when it holds one), then a CR or LF with a byte after it before `end`; nullptr otherwise.
[[gnu::always_inline]] inline const char* findPlainValueEnd(const char* first, const char* end,
                                                            bool& escaped) {
  const char* stop = findNonPlainOr(first, end, ';');
  bool doubled = false;
  while (end - stop >= 18 && *stop == ';' && stop[1] == ';') {
    doubled = true;
    stop = findNonPlainOr(stop + 2, end, ';');
  }
  if (!seenWhole(stop, end) || (*stop != '\r' && *stop != '\n')) return nullptr;
  escaped = doubled;
  return stop;
}

// Reads at `at` a C record of the shape spreadsheets write most: "C;", X and Y fields of
// digits alone, then a K field that runs to the line end, of bytes 20h to 7Fh with no ";"
// but in ";;". Returns its line end and moves `cursor` to its cell, with `value` the K
// field after its letter and `escaped` set when it holds ";;"; nullptr, changing nothing,
// for a record of any other shape, or one whose line end is not followed by a byte before
// `end` (so that a CR LF is seen whole). What it reads is what readCellFields reads of such
// a record: the record scanner's runs read every plain cell with it.
[[gnu::always_inline]] inline const char* readPlainCell(const char* at, const char* end,
                                                        SheetCursor& cursor,
                                                        std::string_view& value, bool& escaped) {
  std::int64_t column = cursor.column, row = cursor.row;
  const char* first = readPlainPlace(at, end, column, row);
  if (first == nullptr) return nullptr;
  bool doubled = false;
  const char* stop = findPlainValueEnd(first, end, doubled);
  if (stop == nullptr) return nullptr;
  cursor.column = column;
  cursor.row = row;
  value = std::string_view(first, static_cast<std::size_t>(stop - first));
  escaped = doubled;
  return stop;
}

// What an F record says: a picture number (P), the sheet's default code (D), which marks the
// record as the sheet's, and the column (C) or row (R) it gives a format to. A cell's code
// (F) is passed over: neither spreadsheet applies a code, only the picture named.
struct FormatFields {
  std::int64_t picture = -1;
  std::string_view defaultCode;
  std::int64_t column = 0;
  std::int64_t row = 0;
  bool forRow = false;
  bool moves = false;  // it names a cell by X or Y
};

// Reads an F record's fields, moving `cursor` to the cell it names, if any.
inline void readFormatFields(std::string_view fields, SheetCursor& cursor, FormatFields& format) {
  std::string_view field;
  while (nextField(fields, field)) {
    if (field.empty()) continue;
    std::string_view rest = field.substr(1);
    switch (field[0]) {
      case 'X':
        cursor.column = leadingWhole(rest, 0);
        format.moves = true;
        break;
      case 'Y':
        cursor.row = leadingWhole(rest, 0);
        format.moves = true;
        break;
      case 'P':
        format.picture = leadingWhole(rest, -1);
        break;
      case 'D':
        format.defaultCode = rest;
        break;
      case 'C':
        format.column = leadingWhole(rest, 0);
        break;
      case 'R':
        format.row = leadingWhole(rest, 0);
        format.forRow = true;
        break;
      default:
        break;
    }
  }
}

}  // namespace sylk2tav
