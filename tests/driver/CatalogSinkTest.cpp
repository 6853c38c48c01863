#include "driver/CatalogSink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/Failure.h"
#include "support/StageHarness.h"

namespace sylk2tav {
namespace {

using testing::StageHarness;
using testing::writeFile;

const std::string kPeople =
    "ID;P\r\nB;Y2;X2\r\nC;Y1;X1;K\"ann\"\r\nC;X2;K\"" + std::string(60, 'p') +
    "\"\r\nC;Y2;X1;K\"bob\"\r\nC;X2;K\"Rome\"\r\nE\r\n";

// The dry run goes through every stage as a conversion does, shows the same records and
// counts the same losses, and leaves an old catalog byte for byte as it was.
TEST(DryRunReport, ReadsEveryRecordAndLeavesTheCatalogAsItWas) {
  StageHarness converted;
  converted.convertThrough(runRecordStage, kPeople, "Name\nCity\n");

  StageHarness dry;
  writeFile("CONVERT.SET", std::string(400, 's'));
  writeFile("CONVERT.DAT", std::string(1000, 'd'));
  dry.state.catalog = std::make_unique<DryRunReport>(true);
  dry.convertThrough(runRecordStage, kPeople, "Name\nCity\n");
  EXPECT_EQ(dry.set(), std::string(400, 's'));
  EXPECT_EQ(dry.dat(), std::string(1000, 'd'));
  EXPECT_EQ(dry.display.stream, converted.display.stream);
  EXPECT_EQ(dry.state.recordsWritten, converted.state.recordsWritten);
  EXPECT_EQ(dry.state.losses[Loss::LongValue].count, 1u);
  EXPECT_EQ(dry.state.losses[Loss::LongValue].count,
            converted.state.losses[Loss::LongValue].count);
}

// Both sinks refuse a catalog file that could not be written, before anything changes.
TEST(CatalogSinks, RefuseACatalogFileThatCouldNotBeWritten) {
  for (bool dryRun : {false, true}) {
    StageHarness harness;
    std::filesystem::create_directory("CONVERT.SET");
    writeFile("CONVERT.DAT", std::string(1000, 'd'));
    if (dryRun) harness.state.catalog = std::make_unique<DryRunReport>(false);
    EXPECT_THROW(harness.convertThrough(writeFieldNames, kPeople, "a\nb\n"), Failure) << dryRun;
    EXPECT_EQ(harness.dat(), std::string(1000, 'd')) << dryRun;
  }
}

}  // namespace
}  // namespace sylk2tav
