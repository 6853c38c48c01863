#include "sheet/SpreadsheetSurvey.h"

#include <algorithm>
#include <thread>

#include "sheet/SurveyChunks.h"
#include "sheet/SurveyPass.h"

namespace sylk2tav {
namespace {

SpreadsheetSurvey survey(const SpreadsheetFile& file, const std::vector<bool>& chosen,
                         bool guessCharset, std::uint64_t chunkBytes, unsigned threads) {
  file.checkUnchanged();
  SurveyProgress progress;
  if (chunkBytes == 0 || chunkBytes >= file.fileSize()) {
    readInTurn(file, 0, file.fileSize(), chosen, guessCharset, progress);
  } else {
    surveyInChunks(file, chunkBytes, threads, chosen, guessCharset, progress);
  }
  return finishSurvey(progress);
}

}  // namespace

// Neither spreadsheet applies an F record's format codes (its F field, or its D field's
// code): a number takes the picture that its cell, row, column or sheet names, else General.
int formatOfRecord(const FormatFields& fields, const SheetFormats& formats) {
  return formats.picture(fields.picture);
}

SpreadsheetSurvey surveySpreadsheet(const SpreadsheetFile& file, const std::vector<bool>& chosen,
                                    bool guessCharset) {
  const std::uint64_t size = file.fileSize();
  // A file too small for chunks is read in one pass without asking how many processors
  // there are (on Linux a read of /sys).
  const unsigned threads =
      size < kLeastChunkedBytes
          ? 1
          : std::min(std::max(std::thread::hardware_concurrency(), 1u), kMostSurveyThreads);
  const std::uint64_t chunkBytes = threads == 1 ? 0 : (size + threads - 1) / threads;
  return survey(file, chosen, guessCharset, chunkBytes, threads);
}

SpreadsheetSurvey surveySpreadsheetForTests(const SpreadsheetFile& file,
                                            const std::vector<bool>& chosen, bool guessCharset,
                                            std::uint64_t chunkBytesForTests,
                                            unsigned threadsForTests) {
  return survey(file, chosen, guessCharset, chunkBytesForTests, threadsForTests);
}

}  // namespace sylk2tav
