// The numbers and texts of the SYLK files that LibreOffice and Gnumeric wrote, shown with the
// cell-text functions alone and compared with what tests/fixtures/sylk/NAME.csv says they are.
// The sheets give each value's picture as the text of the cell before it.
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sylk/CellText.h"
#include "sylk/Charset.h"

namespace sylk2tav {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream file(std::string(SYLK2TAV_SOURCE_DIR) + "/tests/fixtures/sylk/" + name,
                     std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Column `column` (1 for the first) of each row of a small CSV file (RFC 4180 quotes).
std::vector<std::string> csvColumn(const std::string& csv, std::size_t column) {
  std::vector<std::string> values;
  std::vector<std::string> row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        row.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        row.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.emplace_back();
    } else if (c == '\n') {
      values.push_back(row.size() >= column ? row[column - 1] : "");
      row.assign(1, "");
    } else if (c != '\r') {
      row.back() += c;
    }
  }
  return values;
}

// Row y -> the K field of column x, from the C records alone (;; undone, quotes kept).
std::map<int, std::map<int, std::string>> cellValues(const std::string& sylk, bool& from1904) {
  std::map<int, std::map<int, std::string>> cells;
  std::istringstream lines(sylk);
  std::string line;
  int x = 0, y = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == ';' && i + 1 < line.size() && line[i + 1] == ';') {
        fields.back() += ';';
        ++i;
      } else if (line[i] == ';') {
        fields.emplace_back();
      } else {
        fields.back() += line[i];
      }
    }
    if (fields[0] == "O") {
      for (const std::string& field : fields) from1904 |= field == "V4";
    }
    if (fields[0] != "C") continue;
    for (const std::string& field : fields) {
      if (field[0] == 'X') x = std::stoi(field.substr(1));
      if (field[0] == 'Y') y = std::stoi(field.substr(1));
    }
    for (const std::string& field : fields) {
      if (field[0] == 'K') cells[y][x] = field.substr(1);
    }
  }
  return cells;
}

std::string unquoted(const std::string& value) {
  return value.size() >= 2 && value.front() == '"' ? value.substr(1, value.size() - 2) : value;
}

TEST(SpreadsheetFixture, NumbersAndTextsAsTheSpreadsheetsShowThem) {
  struct Case {
    const char* name;
    const char* charset;
    bool picturesInFile;  // false: the spreadsheet wrote no formats, so all is General
  };
  for (Case c : {Case{"gnumeric-formats", "CP1252", true}, Case{"gnumeric-dates1904", "CP1252", true},
                 Case{"libreoffice-formats", "UTF-8", false}}) {
    bool from1904 = false;
    auto cells = cellValues(fixture(std::string(c.name) + ".slk"), from1904);
    std::vector<std::string> expected = csvColumn(fixture(std::string(c.name) + ".csv"), 2);
    TextDecoder decoder(c.charset);
    TextDecoder expectedDecoder("UTF-8");
    int numbers = 0, texts = 0;
    for (auto& [y, row] : cells) {
      std::string kind = unquoted(row[1]);
      const std::string& value = row[2];
      if (y == 1 || value.empty() || y > static_cast<int>(expected.size())) continue;
      std::string wanted;
      expectedDecoder.appendCp437(expected[y - 1], wanted);
      std::string got;
      if (kind == "text") {
        decoder.appendCp437(unquoted(value), got);
        ++texts;
      } else if (kind != "boolean" && kind != "error" && kind != "formula") {
        double number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        NumberFormat format = c.picturesInFile ? NumberFormat::fromPicture(kind) : NumberFormat::general();
        appendNumber(number, format, from1904 ? DateSystem::From1904 : DateSystem::From1900, got);
        ++numbers;
      } else {
        continue;
      }
      EXPECT_EQ(got, wanted) << c.name << " row " << y << ": " << kind << " of " << value;
    }
    EXPECT_GT(numbers, 70) << c.name;
    EXPECT_EQ(texts, from1904 ? 0 : 7) << c.name;
  }
}

// The texts of the file in Excel's shape: CP1252 bytes, ESC N escapes and a byte trigram.
TEST(SpreadsheetFixture, TextsOfTheExcelShapedFile) {
  bool from1904 = false;
  auto cells = cellValues(fixture("excel-shaped.slk"), from1904);
  std::string csv = fixture("excel-shaped.csv");
  TextDecoder decoder("CP1252");
  TextDecoder expectedDecoder("UTF-8");
  for (std::size_t column : {1u, 6u}) {
    std::vector<std::string> expected = csvColumn(csv, column);
    for (int y : {2, 3}) {
      std::string got, wanted;
      decoder.appendCp437(unquoted(cells[y][static_cast<int>(column)]), got);
      expectedDecoder.appendCp437(expected[y - 1], wanted);
      EXPECT_EQ(got, wanted) << "row " << y << " column " << column;
    }
  }
}

}  // namespace
}  // namespace sylk2tav
