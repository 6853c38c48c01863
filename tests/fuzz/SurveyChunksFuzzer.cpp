// libFuzzer target for the first reading of the general reading in chunks: arbitrary bytes
// as the file, surveyed in one pass and in chunks read on three threads, whose size the
// first byte chooses (1 to 256 bytes, and a 32nd of the file more, so that a large seed is
// cut in a few dozen chunks). Both must give the same survey, field for field, or fail with
// the same text; any difference aborts.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzScratch.h"
#include "base/Failure.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetSurvey.h"

using namespace sylk2tav;

namespace {

// The survey of the file in chunks of `chunkBytes` (0: one pass), or the failure's text.
std::optional<SpreadsheetSurvey> survey(const SpreadsheetFile& file, std::uint64_t chunkBytes,
                                        std::string& failure) {
  try {
    return surveySpreadsheetForTests(file, {}, true, chunkBytes, 3);
  } catch (const Failure& caught) {
    failure = caught.what();
    return std::nullopt;
  }
}

bool same(const SpreadsheetSurvey& a, const SpreadsheetSurvey& b) {
  if (a.formatsApart.size() != b.formatsApart.size()) return false;
  for (std::size_t at = 0; at < a.formatsApart.size(); ++at) {
    const FormatApart& x = a.formatsApart[at];
    const FormatApart& y = b.formatsApart[at];
    if (x.row != y.row || x.column != y.column || x.format != y.format) return false;
  }
  return a.lastColumn == b.lastColumn && a.lastRow == b.lastRow && a.lag == b.lag &&
         a.formats == b.formats && a.unknownRecords == b.unknownRecords &&
         a.firstUnknownLine == b.firstUnknownLine && a.charset == b.charset;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::enterScratchDirectory("sylk2tav-survey-fuzz");
  if (size == 0) return 0;
  fuzzing::writeInput(data + 1, size - 1);
  SpreadsheetFile file(fuzzing::kInputName);
  std::string passFailure, chunksFailure;
  std::optional<SpreadsheetSurvey> pass = survey(file, 0, passFailure);
  std::optional<SpreadsheetSurvey> chunks =
      survey(file, 1 + data[0] + (size - 1) / 32, chunksFailure);
  if (pass.has_value() != chunks.has_value()) std::abort();
  if (pass ? !same(*pass, *chunks) : passFailure != chunksFailure) std::abort();
  return 0;
}
