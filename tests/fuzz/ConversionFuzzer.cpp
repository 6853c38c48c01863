// libFuzzer target: arbitrary bytes as the SYLK file, with a few answer lines, through the
// whole run (dialogue, dimension, field-name, header and record stages) in a scratch
// directory, with the console on an in-memory backend. It must never crash, hang, read out
// of bounds or grow without bound.
//
// The first byte chooses how many field names are answered (0 to 22), or from E0h up the
// batch form with the names from the first row; the rest is the file.
// The target changes into its scratch directory, so give it corpus folders as absolute paths.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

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
  std::string pattern = (std::filesystem::temp_directory_path() / "sylk2tav-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  scratch = pattern;
  std::atexit(removeScratchDirectory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enterScratchDirectory();
  if (size == 0) return 0;
  {
    std::ofstream file("input.slk", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  if (data[0] >= 0xE0) {
    UnattendedDisplay display;
    UnattendedKeyboard keyboard;
    Console console(display, keyboard);
    BatchRun batch;
    batch.file = "input.slk";
    ConversionDriver(console, batchStages(true, false)).runBatch(std::move(batch));
    return 0;
  }
  std::string answers = "input.slk\ny";
  for (int name = 0; name < data[0] % 23; ++name) answers += "name" + std::to_string(name) + ",\"x\n";

  UnattendedDisplay display;  // shows nothing and keeps nothing, so memory stays flat
  testing::ScriptedKeyboard keyboard(false);
  keyboard.type(answers);
  Console console(display, keyboard);
  ConversionDriver driver(console, conversionStages());
  driver.run();
  return 0;
}
