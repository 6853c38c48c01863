// Times the general reading's first reading (the survey of the counts) alone: the fastest and
// the median wall time of RUNS readings of FILE, every column chosen and the charset guessed.
//
//   first_reading FILE [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/Failure.h"
#include "sheet/SpreadsheetFile.h"
#include "sheet/SpreadsheetSurvey.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_reading FILE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  try {
    sylk2tav::SpreadsheetFile file(argv[1]);
    std::vector<double> seconds;
    long long rows = 0;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      sylk2tav::SpreadsheetSurvey survey = sylk2tav::surveySpreadsheet(file, {}, true);
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      rows = survey.lastRow;
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%lld rows: fastest %.4f s, median %.4f s of %d\n", rows, seconds.front(),
                seconds[seconds.size() / 2], runs);
  } catch (const sylk2tav::Failure& failure) {
    std::fprintf(stderr, "first_reading: %s\n", failure.what());
    return 1;
  }
  return 0;
}
