#include "sheet/SurveyPass.h"

namespace sylk2tav {
namespace {

// A row or column number as a refusal names it: numbers are read up to kMostWhole and held
// there.
std::string placeNumber(std::int64_t number) {
  std::string text = std::to_string(number);
  if (number >= kMostWhole) text += " or more";
  if (number <= -kMostWhole) text += " or less";
  return text;
}

}  // namespace

std::string lineOf(std::uint64_t line, const std::string& path) {
  return "line " + std::to_string(line) + " of '" + path + "'";
}

// Fails, naming the line, as `place` stands outside the rows and columns a file may name.
void failPlace(const SheetCursor& place, const RecordScanner& scanner) {
  const std::string line = lineOf(scanner.lineNumber(), scanner.path());
  if (place.row < 1 || place.row > kLastSheetRow) {
    raiseFailure(line + " names row " + placeNumber(place.row) + "; rows run from 1 to " +
                 std::to_string(kLastSheetRow));
  }
  raiseFailure(line + " names column " + placeNumber(place.column) + "; columns run from 1 to " +
               std::to_string(kLastSheetColumn));
}

void failLongValue(const RecordScanner& scanner) {
  raiseFailure(lineOf(scanner.lineNumber(), scanner.path()) + " holds a value longer than " +
               std::to_string(kMostValueBytes) + " bytes");
}

std::size_t textBytes(std::string_view value, bool escaped) {
  std::size_t bytes = value.size();
  if (!value.empty() && value[0] == '"') bytes -= value.size() >= 2 && value.back() == '"' ? 2 : 1;
  if (escaped) {
    for (std::size_t at = value.find(";;"); at != std::string_view::npos;
         at = value.find(";;", at + 2)) {
      --bytes;
    }
  }
  return bytes;
}

// A picture record's first field is the picture (P); fonts (F, E) are no pictures. The
// picture runs to the end of the record: a writer that leaves the ";" between a picture's
// sections undoubled still means one picture.
std::optional<std::string> pictureOf(std::string_view fields) {
  if (fields.size() < 2 || fields[1] != 'P') return std::nullopt;
  std::string picture;
  appendUnescaped(fields.substr(2), picture);
  return picture;
}

std::optional<DateSystem> datesOf(std::string_view fields) {
  std::optional<DateSystem> dates;
  std::string_view field;
  while (nextField(fields, field)) {
    if (!field.empty() && field[0] == 'V') {
      dates = leadingWhole(field.substr(1), 0) == 4 ? DateSystem::From1904 : DateSystem::From1900;
    }
  }
  return dates;
}

FormatGiven formatGiven(const FormatFields& fields, const SheetCursor& place) {
  FormatGiven given;
  given.picture = fields.picture;
  if (fields.column > 0) {
    given.to = FormatGiven::To::Column;
    given.column = fields.column;
  } else if (fields.forRow) {
    if (fields.row <= kLastSheetRow) given.to = FormatGiven::To::Row;
    given.row = fields.row;
  } else if (!fields.defaultCode.empty() && !fields.moves) {
    given.to = FormatGiven::To::Sheet;
  } else if (givesCellFormat(fields)) {
    given.to = FormatGiven::To::Cell;
    given.column = place.column;
    given.row = place.row;
  }
  return given;
}

void applyFormat(const FormatGiven& given, SheetFormats& formats, FormatsApart& apart,
                 const SurveyReach& reach, std::uint64_t line, const std::string& path) {
  const int picture = formats.picture(given.picture);
  switch (given.to) {
    case FormatGiven::To::Column:
      if (picture != SheetFormats::kNone) formats.setColumnFormat(given.column, picture);
      break;
    case FormatGiven::To::Row:
      if (picture != SheetFormats::kNone) {
        withLine(line, path, [&] { formats.setRowFormat(given.row, picture); });
      }
      break;
    case FormatGiven::To::Sheet:
      if (picture != SheetFormats::kNone) formats.setDefaultFormat(picture);
      break;
    case FormatGiven::To::Cell:
      // A cell's, known before the cells come unless held apart; one that names no picture
      // the file has takes its cell's format away, as in the later reading.
      apart.note(SheetCursor{given.column, given.row}, picture, reach.highestRow,
                 reach.farthestBack);
      break;
    case FormatGiven::To::Nothing:
      break;
  }
}

void readInTurn(const SpreadsheetFile& file, std::uint64_t from, std::uint64_t to,
                const std::vector<bool>& chosen, bool guessCharset, SurveyProgress& progress) {
  if (progress.ended || from >= to) return;
  RecordScanner scanner(file, from, to, progress.lines + 1, progress.cursor, kSurveyReadSize);
  AppliedFormats formats(progress.formats, progress.apart, progress.reach);
  readSurveyRecords(scanner, chosen, progress.counts, guessCharset ? &progress.guess : nullptr,
                    formats);
  progress.reach = followedBy(progress.reach, reachOf(scanner));
  progress.cursor = scanner.cursor();
  progress.lines = scanner.lineNumber();
  progress.ended = progress.counts.endRecord;
}

SpreadsheetSurvey finishSurvey(SurveyProgress& progress) {
  SpreadsheetSurvey survey;
  survey.lastColumn = progress.counts.lastColumn;
  survey.lastRow = progress.counts.lastRow;
  survey.lag = progress.reach.farthestBack;
  survey.formats = std::move(progress.formats);
  survey.unknownRecords = progress.counts.unknownRecords;
  survey.firstUnknownLine = progress.counts.firstUnknownLine;
  // Each stands alone: the rows' formats are the sheet's, those held apart the cells'.
  survey.formats.settleRows();
  progress.apart.finish(survey);
  survey.charset = progress.guess.charset();
  return survey;
}

}  // namespace sylk2tav
