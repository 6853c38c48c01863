// The records of a spreadsheet's file taken one by one, as far as both readings read them:
// each its type, and a C or F record its fields, with the place the cells have reached.
// The commonest cells are read where they stand instead (readPlainCell); this is for the rest.
#pragma once

#include <string_view>

#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetGrammar.h"

namespace sylk2tav {

struct ScannedRecord {
  RecordType type = RecordType::Empty;
  std::string_view text;    // the whole record, without its line end
  std::string_view fields;  // what follows its type
  CellFields cell;          // a C record's
  FormatFields format;      // an F record's
};

// Takes the next record of `file` into `record` (a fresh one), moving `cursor` as a C or F
// record says; false at the end of the file. The views last until the file is read on.
inline bool scanNextRecord(SpreadsheetFile& file, SheetCursor& cursor, ScannedRecord& record) {
  std::optional<std::string_view> text = file.nextRecord();
  if (!text) return false;
  record.text = *text;
  record.type = recordType(*text, record.fields);
  if (record.type == RecordType::Cell) {
    readCellFields(record.fields, cursor, record.cell, inFields(file.lastSemicolon()));
  } else if (record.type == RecordType::Format) {
    readFormatFields(record.fields, cursor, record.format);
  }
  return true;
}

}  // namespace sylk2tav
