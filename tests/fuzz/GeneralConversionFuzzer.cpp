// libFuzzer target for the reading of SYLK as spreadsheets write it: arbitrary bytes as the
// file, through the whole run with --general (dialogue, both readings of the file, the
// field-name, header and record stages) in a scratch directory, with the console on an
// in-memory backend. It must never crash, hang, read out of bounds or grow without bound.
//
// The first byte chooses how many field names are answered (0 to 22), whether columns are
// chosen (--columns 3,1-2) and whether the holding of out-of-order cells is kept tiny, so
// that rows are let go of and read again; the rest is the file. The target changes into its
// scratch directory, so give it corpus folders as absolute paths.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/Console.h"
#include "console/Unattended.h"
#include "support/FakeConsole.h"
#include "driver/Stages.h"

namespace {

using namespace sylk2tav;

std::filesystem::path scratch;

void removeScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

void enterScratchDirectory() {
  if (!scratch.empty()) return;
  std::string pattern =
      (std::filesystem::temp_directory_path() / "sylk2tav-general-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  scratch = pattern;
  std::atexit(removeScratchDirectory);
  // A cell in row 9,999,999 makes as many records, nearly all of them blank: the files this
  // process writes are bounded, so that such a file ends soon in a failed write instead of
  // outlasting the timeout. The fuzzer's own files stay far below the bound.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{2 << 20, 2 << 20};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enterScratchDirectory();
  if (size == 0) return 0;
  {
    std::ofstream file("input.slk", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  std::string answers = "input.slk\ny";
  for (int name = 0; name < data[0] % 23; ++name) answers += "name" + std::to_string(name) + "\n";

  SpreadsheetOptions options;
  if (data[0] & 0x40) options.columns = {3, 1, 2};
  if (data[0] & 0x80) options.holdingLimit = 64;
  UnattendedDisplay display;  // shows nothing and keeps nothing, so memory stays flat
  testing::ScriptedKeyboard keyboard(false);
  keyboard.type(answers);
  Console console(display, keyboard);
  ConversionDriver driver(console, conversionStages());
  driver.readAsSpreadsheet(options);
  driver.run();
  return 0;
}
