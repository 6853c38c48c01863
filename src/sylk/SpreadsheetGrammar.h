// The grammar of one SYLK record as spreadsheets write it: a type, then fields that each
// open with a letter, separated by ";" (";;" inside a field is one ";"). Records end at CR,
// LF or CR LF (the file reader splits them).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sylk2tav {

enum class RecordType {
  Empty,     // a line that holds nothing
  Id,        // ID: who wrote the file
  Bounds,    // B: the sheet's extent, which the cells themselves decide here
  Cell,      // C: a cell's value, or formula
  Format,    // F: how cells, columns or the sheet are shown
  Picture,   // P: a number format, or a font
  Options,   // O: the sheet's options, among them the 1904 date system
  Name,      // NN, NE, NU: defined names, external links, file names
  Window,    // W
  End,       // E: the end of the data
  Unknown,
};

// The type of `record`; `fields` is left with what follows the type (empty, or from its ";").
RecordType recordType(std::string_view record, std::string_view& fields);

// Takes the next field from `fields` (which begins with ";"): its letter is field[0]. The
// field keeps any ";;" inside it. False when no field is left.
inline bool nextField(std::string_view& fields, std::string_view& field) {
  if (fields.empty()) return false;
  std::size_t at = 1;
  for (;;) {
    std::size_t semicolon = fields.find(';', at);
    if (semicolon == std::string_view::npos) {
      field = fields.substr(1);
      fields = {};
      return true;
    }
    if (semicolon + 1 < fields.size() && fields[semicolon + 1] == ';') {
      at = semicolon + 2;
      continue;
    }
    field = fields.substr(1, semicolon - 1);
    fields.remove_prefix(semicolon);
    return true;
  }
}

// Appends `text` with each ";;" made one ";".
void appendUnescaped(std::string_view text, std::string& out);

// The whole number at the start of `text` (an optional sign, then digits); `ifNone` when
// no digit is there. Magnitudes beyond 2^40 are held at 2^40.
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
  std::string_view value;
};

// Reads a C record's fields, moving `cursor` to its cell.
inline void readCellFields(std::string_view fields, SheetCursor& cursor, CellFields& cell) {
  std::string_view field;
  while (nextField(fields, field)) {
    if (field.empty()) continue;
    switch (field[0]) {
      case 'X': cursor.column = leadingWhole(field.substr(1), 0); break;
      case 'Y': cursor.row = leadingWhole(field.substr(1), 0); break;
      case 'K':
        cell.hasValue = true;
        cell.value = field.substr(1);
        break;
      case 'E': cell.hasFormula = true; break;
      default: break;
    }
  }
}

// What an F record says: a picture number (P), a cell's format code (F), the sheet's default
// code (D), and the column (C) or row (R) it gives a format to.
struct FormatFields {
  std::int64_t picture = -1;
  std::string_view code;
  std::string_view defaultCode;
  std::int64_t column = 0;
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
      case 'X': cursor.column = leadingWhole(rest, 0); format.moves = true; break;
      case 'Y': cursor.row = leadingWhole(rest, 0); format.moves = true; break;
      case 'P': format.picture = leadingWhole(rest, -1); break;
      case 'F': format.code = rest; break;
      case 'D': format.defaultCode = rest; break;
      case 'C': format.column = leadingWhole(rest, 0); break;
      case 'R': format.forRow = true; break;
      default: break;
    }
  }
}

}  // namespace sylk2tav
