#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "rows/HeaderRowSource.h"

namespace sylk2tav {
namespace {

// Rows given in full, numbered and counted as a reader of SYLK numbers and counts them.
class GivenRows final : public RowSource {
 public:
  // The count is given apart from the rows, so a test can announce a number that the rows do not
  // bear out, such as -1 with one row.
  GivenRows(float recordCount, std::vector<std::vector<std::string>> rows, LossTable losses = {})
      : recordCount_(recordCount), rows_(std::move(rows)), losses_(losses) {}

  float recordCount() const override { return recordCount_; }
  int fieldCount() const override { return 2; }
  // Only counts the call and does not rewind: rows go on from where next() left them.
  void start() override { ++starts; }
  bool next(Row& row) override {
    if (next_ == rows_.size()) return false;
    // The views point into the strings of rows_, which never change, but the list of views is
    // refilled here, so a Row's values hold only until the following call.
    views_.assign(rows_[next_].begin(), rows_[next_].end());
    ++next_;
    // next_ has already moved on, so the third of three rows compares 3 with 3 and is marked last.
    // Numbers start at 1, which the names row takes, so "Ada" leaves here as row 2.
    row = {.number = number_++, .values = views_, .glyphsOnly = true,
           .last = next_ == rows_.size(), .bytesRead = 0};
    return true;
  }
  LossTable losses() const override { return losses_; }
  std::uint64_t fileSize() const override { return 0; }
  FileIdentity identity() const override { return {}; }
  void close() override {}

  int starts = 0;

 private:
  float recordCount_;
  std::vector<std::vector<std::string>> rows_;
  LossTable losses_;
  std::size_t next_ = 0;
  std::uint32_t number_ = 1;
  std::vector<std::string_view> views_;
};

// Copies the views into strings, so that rows compare by their text; call it before the next row
// is read.
std::vector<std::string> shown(const Row& row) { return {row.values.begin(), row.values.end()}; }

TEST(HeaderRowSource, TheFirstRowIsTheNamesAndTheRecordsAreNumberedFromTheSecond) {
  auto given = std::make_unique<GivenRows>(
      3, std::vector<std::vector<std::string>>{{"Name", "City"}, {"Ada", "London"}, {"Alan", ""}});
  // Taken before the move: the object stays on the heap, owned by `rows`, so the reference lasts
  // as long as `rows` does.
  GivenRows& inner = *given;
  HeaderRowSource rows(std::move(given));
  EXPECT_EQ(rows.readNames(), (std::vector<std::string>{"Name", "City"}));
  EXPECT_EQ(inner.starts, 1);
  rows.start();
  // readNames has already started the inner source, and a later start must not start it again.
  EXPECT_EQ(inner.starts, 1);
  EXPECT_EQ(rows.recordCount(), 2);
  Row row;
  ASSERT_TRUE(rows.next(row));
  EXPECT_EQ(row.number, 1u);  // written as record 1 of the catalog's data, after the header
  EXPECT_EQ(shown(row), (std::vector<std::string>{"Ada", "London"}));
  EXPECT_FALSE(row.last);
  ASSERT_TRUE(rows.next(row));
  EXPECT_EQ(row.number, 2u);
  EXPECT_EQ(shown(row), (std::vector<std::string>{"Alan", ""}));
  EXPECT_TRUE(row.last);
  EXPECT_FALSE(rows.next(row));
}

// The names row is the file's first record: one fewer of its records can be read.
TEST(HeaderRowSource, TheLastRecordNumberLeavesTheNamesRowItsPlace) {
  HeaderRowSource rows(std::make_unique<GivenRows>(1, std::vector<std::vector<std::string>>{}));
  EXPECT_EQ(rows.lastRecordNumber(), kLastRecordNumber - 1);
}

TEST(HeaderRowSource, ANamesRowAloneGivesNoRecords) {
  HeaderRowSource rows(
      std::make_unique<GivenRows>(1, std::vector<std::vector<std::string>>{{"a", "b"}}));
  EXPECT_EQ(rows.readNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(rows.recordCount(), 0);
  Row row;
  // The names row was the inner source's last, so nothing follows it, even without a call to
  // start.
  EXPECT_FALSE(rows.next(row));
}

TEST(HeaderRowSource, NoRowsGiveNoNames) {
  HeaderRowSource rows(std::make_unique<GivenRows>(0, std::vector<std::vector<std::string>>{}));
  EXPECT_EQ(rows.readNames(), std::nullopt);
  EXPECT_EQ(rows.recordCount(), 0);  // a count that could not hold the names row stays
}

TEST(HeaderRowSource, PlacesOfLossesAreCountedAsTheRecordsAre) {
  LossTable losses;
  losses.note(Loss::CellOutside, {.record = 3, .column = 5}, 2);
  losses.note(Loss::LastCellLost, {.record = 1});
  HeaderRowSource rows(
      std::make_unique<GivenRows>(-1, std::vector<std::vector<std::string>>{{"a", "b"}}, losses));
  // A negative count passes through as it is, where 3 would become 2.
  EXPECT_EQ(rows.recordCount(), -1);
  LossTable seen = rows.losses();
  EXPECT_EQ(seen[Loss::CellOutside].count, 2u);
  // Noted at record 3 of the inner source, which is record 2 once the names row is left out; the
  // column is untouched.
  EXPECT_EQ(seen[Loss::CellOutside].first.record, 2);
  EXPECT_EQ(seen[Loss::CellOutside].first.column, 5);
  EXPECT_EQ(seen[Loss::LastCellLost].count, 1u);
}

// Every kind's first place is renumbered, and a names row that the reading counted blank is
// no blank record.
TEST(HeaderRowSource, EveryPlaceOfTheReadingIsRenumbered) {
  LossTable losses;
  for (std::size_t k = 0; k < kLossKinds; ++k) {
    losses.note(static_cast<Loss>(k), {.record = 3, .field = 2, .column = 7, .line = 9}, 5);
  }
  HeaderRowSource rows(
      std::make_unique<GivenRows>(2, std::vector<std::vector<std::string>>{{"a", "b"}}, losses));
  ASSERT_TRUE(rows.readNames());
  LossTable seen = rows.losses();
  for (std::size_t k = 0; k < kLossKinds; ++k) {
    const LossTally& tally = seen[static_cast<Loss>(k)];
    // Five of each kind were noted; only the blank rows drop to 4, for the names row.
    EXPECT_EQ(tally.count, static_cast<Loss>(k) == Loss::BlankRow ? 4u : 5u) << k;
    EXPECT_EQ(tally.first.record, 2) << k;
    EXPECT_EQ(tally.first.field, 2) << k;
    EXPECT_EQ(tally.first.column, 7) << k;
    EXPECT_EQ(tally.first.line, 9u) << k;
  }
}

// A place as the records are numbered: record 0 is the names row, and the sheet below is
// asked for the row after it.
class SheetRows final : public RowSource {
 public:
  float recordCount() const override { return 3; }
  int fieldCount() const override { return 2; }
  void start() override {}
  bool next(Row&) override { return false; }
  LossTable losses() const override { return {}; }
  // Echoes the record it was asked for as the sheet's row, and the field plus 10 as the column, so
  // the result shows which arguments were passed down. It never sets the names-row mark, which
  // must therefore come from HeaderRowSource.
  SourcePlace sourcePlace(float record, int field) const override {
    return {false, static_cast<std::int64_t>(record), 10 + field};
  }
  std::uint64_t fileSize() const override { return 0; }
  FileIdentity identity() const override { return {}; }
  void close() override {}
};

TEST(HeaderRowSource, PlacesNameTheNamesRowAndTheSheetsRowBelow) {
  HeaderRowSource rows(std::make_unique<SheetRows>());
  SourcePlace names = rows.sourcePlace(0, 2);
  EXPECT_TRUE(names.namesRow);
  EXPECT_EQ(names.sheetRow, 1);
  EXPECT_EQ(names.sheetColumn, 12);
  // Record 4 is asked for below as 5, and field 1 gives column 10 + 1 = 11.
  SourcePlace record = rows.sourcePlace(4, 1);
  EXPECT_FALSE(record.namesRow);
  EXPECT_EQ(record.sheetRow, 5);
  EXPECT_EQ(record.sheetColumn, 11);
  SourcePlace unknown =
      HeaderRowSource(std::make_unique<GivenRows>(2, std::vector<std::vector<std::string>>{}))
          .sourcePlace(3, 1);
  EXPECT_FALSE(unknown.namesRow);
  EXPECT_EQ(unknown.sheetRow, 0);  // a reading that knows no sheet
}

}  // namespace
}  // namespace sylk2tav
