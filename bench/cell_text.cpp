// Nanoseconds per call of the cell-text functions on the values a spreadsheet's SYLK file holds
// most: a whole number and a two-decimal number under General and under 0.00, and a short
// ASCII text decoded from CP1252. Prints one line per case; nothing here is a test.
//
//   bench_cell_text [CALLS]      (default 2,000,000 a round, five rounds, the fastest counts)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sheet/CellText.h"
#include "sheet/Charset.h"

namespace {

template <typename Call>
void measure(const char* name, long calls, Call call) {
  // The fastest of five rounds, so that a busy moment of the machine does not decide.
  double best = 0;
  std::size_t total = 0;
  for (int round = 0; round < 5; ++round) {
    std::string out;
    out.reserve(64);
    total = 0;
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i) {
      out.clear();
      call(i, out);
      total += out.size();
    }
    std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    double each = spent.count() / static_cast<double>(calls);
    if (round == 0 || each < best) best = each;
  }
  std::printf("%-44s %7.1f ns  (%zu bytes a round)\n", name, best, total);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sylk2tav;
  long calls = argc > 1 ? std::atol(argv[1]) : 2000000;
  NumberFormat general = NumberFormat::general();
  NumberFormat fixed = NumberFormat::fromPicture("0.00");
  NumberFormat grouped = NumberFormat::fromPicture("#,##0.00");
  NumberFormat date = NumberFormat::fromPicture("dd/mm/yyyy");
  TextDecoder decoder("CP1252");
  const DateSystem dates = DateSystem::From1900;
  measure("appendNumber whole, General", calls, [&](long i, std::string& out) {
    appendNumber(static_cast<double>(1000 + i % 100000), general, dates, out);
  });
  measure("appendNumber two decimals, General", calls, [&](long i, std::string& out) {
    appendNumber(static_cast<double>(100000 + i % 100000) / 100, general, dates, out);
  });
  measure("appendNumber two decimals, 0.00", calls, [&](long i, std::string& out) {
    appendNumber(static_cast<double>(100000 + i % 100000) / 100, fixed, dates, out);
  });
  measure("appendNumber two decimals, #,##0.00", calls, [&](long i, std::string& out) {
    appendNumber(static_cast<double>(100000 + i % 100000) / 100, grouped, dates, out);
  });
  measure("appendNumber date, dd/mm/yyyy", calls, [&](long i, std::string& out) {
    appendNumber(static_cast<double>(40000 + i % 5000), date, dates, out);
  });
  const char* texts[] = {"Widget; blue", "Item 1234", "Some longer description of a thing"};
  measure("appendCp437 ASCII text (9-34 bytes)", calls,
          [&](long i, std::string& out) { decoder.appendCp437(texts[i % 3], out); });
  measure("appendCp437 CP1252 text with an accent", calls / 10,
          [&](long, std::string& out) { decoder.appendCp437("Caf\xe9 cr\xe8me", out); });
  std::string sheet;
  while (sheet.size() < 1000000) sheet += "C;Y12;X3;K\"Widget; blue\"\r\nC;X4;K1234.5\r\n";
  measure("CharsetGuess::feed of 1 MB of ASCII", 200, [&](long, std::string& out) {
    CharsetGuess guess;
    guess.feed(sheet);
    out = guess.charset();
  });
  return 0;
}
