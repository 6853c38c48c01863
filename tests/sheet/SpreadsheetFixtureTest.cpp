// The numbers and texts of the SYLK files that LibreOffice and Gnumeric wrote, shown with the
// cell-text functions alone and compared with what tests/fixtures/sylk/NAME.csv says they are.
// The sheets give each value's picture as the text of the cell before it.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/CellText.h"
#include "sheet/Charset.h"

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

// Column `column` (1 for the first, 0 for the last) of each row of a small CSV file (RFC
// 4180 quotes).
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
      values.push_back(column == 0 ? row.back() : row.size() >= column ? row[column - 1] : "");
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

// Where LibreOffice and Gnumeric show a cell of these files alike, NAME.csv shows it so (the
// e2e test converts each file to NAME.csv); where they differ, NAME.csv holds one of the two,
// but for the fractions LibreOffice cannot show, written as Gnumeric has them less its blanks.
TEST(SpreadsheetFixture, WhereBothSpreadsheetsAgreeTheExpectedTextIsTheirs) {
  for (const char* name : {"gnumeric-digits", "libreoffice-digits", "excel-codes"}) {
    std::string base(name);
    std::string expected = fixture(base + ".csv");
    std::string libreOffice = fixture(base + ".libreoffice.csv");
    std::string gnumeric = fixture(base + ".gnumeric.csv");
    int agreed = 0;
    for (std::size_t column = 1; column <= 4; ++column) {
      std::vector<std::string> want = csvColumn(expected, column);
      std::vector<std::string> byLibreOffice = csvColumn(libreOffice, column);
      std::vector<std::string> byGnumeric = csvColumn(gnumeric, column);
      ASSERT_EQ(want.size(), byLibreOffice.size()) << name;
      ASSERT_EQ(want.size(), byGnumeric.size()) << name;
      for (std::size_t row = 0; row < want.size(); ++row) {
        std::string shownByGnumeric = byGnumeric[row];
        for (std::size_t at; (at = shownByGnumeric.find("\xe2\x88\x92")) != std::string::npos;) {
          shownByGnumeric.replace(at, 3, "-");
        }
        std::string shownByLibreOffice = byLibreOffice[row];
        std::size_t exponent = shownByLibreOffice.find("E+0");
        if (exponent != std::string::npos && shownByLibreOffice.size() == exponent + 5) {
          shownByLibreOffice.erase(exponent + 2, 1);  // its three exponent digits (see README.md)
        }
        std::string where = base + " row " + std::to_string(row + 1) + " column " + std::to_string(column);
        if (byLibreOffice[row] == shownByGnumeric) {
          EXPECT_EQ(want[row], shownByGnumeric) << where;
          ++agreed;
        } else if (byLibreOffice[row] == "#FMT") {
          EXPECT_EQ(want[row], shownByGnumeric.substr(0, shownByGnumeric.find_last_not_of(' ') + 1)) << where;
        } else {
          EXPECT_TRUE(want[row] == shownByLibreOffice || want[row] == shownByGnumeric)
              << where << ": " << want[row] << " against " << byLibreOffice[row] << " and "
              << shownByGnumeric;
        }
      }
    }
    EXPECT_GT(agreed, 10) << name;
  }
}

// pictures.slk: each of 45 pictures over each of 31 numbers, as Excel writes them (P records,
// an F record naming the picture before each cell). Every number shows as one of the two
// spreadsheets shows it, or as the 1900 system and the bounds of dates have it.
TEST(SpreadsheetFixture, EachPictureShowsWhatOneOfTheSpreadsheetsShows) {
  std::istringstream lines(fixture("pictures.slk"));
  std::vector<std::string> pictures;
  std::vector<std::pair<int, std::string>> cells;  // picture, number
  int picture = 0;
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string undoubled;
    for (std::size_t i = 0; i < line.size(); ++i) {
      undoubled += line[i];
      if (line[i] == ';' && i + 1 < line.size() && line[i + 1] == ';') ++i;
    }
    if (line.rfind("P;P", 0) == 0) pictures.push_back(undoubled.substr(3));
    if (line.rfind("F;P", 0) == 0) picture = std::stoi(line.substr(3));
    if (line.rfind("C;K", 0) == 0) cells.emplace_back(picture, line.substr(3));
  }
  std::vector<std::string> libreOffice = csvColumn(fixture("pictures.libreoffice.csv"), 0);
  std::vector<std::string> gnumeric = csvColumn(fixture("pictures.gnumeric.csv"), 0);
  ASSERT_EQ(pictures.size(), 45u);
  ASSERT_EQ(cells.size(), libreOffice.size());
  ASSERT_EQ(cells.size(), gnumeric.size());
  // Where the two show it each their own way and this reader takes a third from them.
  const std::set<std::pair<std::string, std::string>> mixed = {
      {"#.##", "999.995"},         // LibreOffice's rounding (1000), Gnumeric's point (999.99)
      {"# ?/?", "10000000000"},    // LibreOffice's blanks where Gnumeric shows one fewer
      {"# ?\?/??", "10000000000"},
      {"# ?/8", "0.0625"},         // half of an eighth: 0 in LibreOffice, 1/8 in Gnumeric
  };
  int compared = 0;
  for (std::size_t row = 0; row < cells.size(); ++row) {
    const std::string& text = pictures[static_cast<std::size_t>(cells[row].first)];
    const std::string& value = cells[row].second;
    double number = std::strtod(value.c_str(), nullptr);
    std::string got;
    bool applied = appendNumber(number, NumberFormat::fromPicture(text), DateSystem::From1900, got);
    std::string shownByGnumeric = gnumeric[row];
    for (std::size_t at; (at = shownByGnumeric.find("\xe2\x88\x92")) != std::string::npos;) {
      shownByGnumeric.replace(at, 3, "-");  // Gnumeric's minus sign; CP437 has none
    }
    bool isDate = text.find_first_of("dy") != std::string::npos || text.find("mmm") != std::string::npos;
    std::string where = text + " of " + value;
    if (libreOffice[row] == "#FMT" && shownByGnumeric.empty()) {
      EXPECT_FALSE(applied) << where;  // a date beyond 9999-12-31
    } else if (isDate && number < 61) {
      continue;  // before March 1900 both count days their own way (see the README)
    } else if (mixed.count({text, value}) == 0) {
      EXPECT_TRUE(got == libreOffice[row] || got == shownByGnumeric)
          << where << ": " << got << " against LibreOffice's " << libreOffice[row]
          << " and Gnumeric's " << shownByGnumeric;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1100);
}

}  // namespace
}  // namespace sylk2tav
