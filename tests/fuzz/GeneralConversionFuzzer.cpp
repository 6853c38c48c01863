// libFuzzer target for the reading of SYLK as spreadsheets write it: arbitrary bytes as the
// file, through the whole run with --general (dialogue, both readings of the file, the
// field-name, header and record stages) in a scratch directory, with the console on an
// in-memory backend. It must never crash, hang, read out of bounds or grow without bound.
//
// The first byte chooses how many field names are answered (0 to 22), whether columns are
// chosen (--columns 3,1-2) and whether the holding of out-of-order cells is kept tiny, so
// that rows are spilled to a temporary file, a run for each cell, and the runs merged; the
// rest is the file. The target changes into its
// scratch directory, so give it corpus folders as absolute paths.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "console/Console.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
#include "support/FakeConsole.h"

using namespace sylk2tav;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzzing::enterScratchDirectory("sylk2tav-general-fuzz")) {
    // A cell in row 9,999,999 makes as many records, nearly all of them blank: the files
    // this process writes are bounded, so that such a file ends soon in a failed write
    // instead of outlasting the timeout. The fuzzer's own files stay far below the bound.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2 << 20, 2 << 20};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
  }
  if (size == 0) return 0;
  fuzzing::writeInput(data + 1, size - 1);
  std::string answers = std::string(fuzzing::kInputName) + "\ny";
  for (int name = 0; name < data[0] % 23; ++name) answers += "name" + std::to_string(name) + "\n";

  SpreadsheetOptions options;
  if (data[0] & 0x40) options.columns = std::vector<int>{3, 1, 2};
  if (data[0] & 0x80) options.holdingLimit = 64;
  testing::DiscardingDisplay display;  // the model kept up, as a watched run keeps it
  testing::ScriptedKeyboard keyboard(false);
  keyboard.type(answers);
  Console console(display, keyboard);
  ConversionState state;
  state.general = options;
  ConversionDriver(console).run(state);
  return 0;
}
