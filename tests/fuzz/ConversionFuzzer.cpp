// libFuzzer target: arbitrary bytes as the SYLK file, with a few answer lines, through the
// whole run (dialogue, dimension, field-name, header and record stages) in a scratch
// directory, with the console on an in-memory backend. It must never crash, hang, read out
// of bounds or grow without bound. Before the run, the file's items are read twice, once
// as the record builder reads them and once by the item reader's general rules alone: the
// shortcut that reads most items must give what those rules give.
//
// The first byte chooses how many field names are answered (0 to 22), or from E0h up the
// batch form with the names from the first row; the rest is the file.
// The target changes into its scratch directory, so give it corpus folders as absolute paths.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "FuzzScratch.h"
#include "base/Failure.h"
#include "console/Console.h"
#include "console/Unattended.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
#include "driver/NameSource.h"
#include "support/FakeConsole.h"
#include "sylk/ItemReader.h"

using namespace sylk2tav;

namespace {

// What a read gave: the item (or the failure's detail), how it ended, and how far it read.
struct Outcome {
  std::string text;
  bool failed = false;
  ItemReader::Ending ending = ItemReader::Ending::EndOfData;
  std::uint64_t bytesRead = 0;
  bool operator==(const Outcome&) const = default;
};

template <typename Read>
Outcome readOutcome(ItemReader& reader, Read read) {
  Outcome outcome;
  try {
    outcome.text = read();
  } catch (const Failure& failure) {
    outcome.text = failure.what();
    outcome.failed = true;
  }
  outcome.ending = reader.lastEnding();
  outcome.bytesRead = reader.bytesRead();
  return outcome;
}

[[noreturn]] void disagree(const char* what, const Outcome& shortcut, const Outcome& rules) {
  std::fprintf(stderr,
               "the item reader's shortcut and its general rules disagree on %s:\n"
               "  shortcut: '%s' (ending %d, %llu bytes read)\n"
               "  rules:    '%s' (ending %d, %llu bytes read)\n",
               what, shortcut.text.c_str(), static_cast<int>(shortcut.ending),
               static_cast<unsigned long long>(shortcut.bytesRead), rules.text.c_str(),
               static_cast<int>(rules.ending), static_cast<unsigned long long>(rules.bytesRead));
  std::abort();
}

// Reads the file with both readers in step: after the ID line, items with or without the
// quote rule, and at a comma, now and then, the next plain item joined to the cell in hand
// as the record builder joins it (in the buffer when the reader can, else in a copy),
// against that cell, ", " and the next plain item read by the rules. `choice` varies which
// is read where.
void checkTheShortcutKeepsTheRules(std::uint8_t choice) {
  ItemReader shortcut(fuzzing::kInputName);
  ItemReader rules(fuzzing::kInputName);
  Outcome a = readOutcome(shortcut, [&] {
    shortcut.skipLine();
    return std::string();
  });
  Outcome b = readOutcome(rules, [&] {
    rules.skipLine();
    return std::string();
  });
  if (!(a == b)) disagree("the ID line", a, b);
  std::string_view cell;  // the shortcut's cell in hand: a view it gave, or `joinedCopy`
  std::string joinedCopy;
  for (unsigned step = 0; !a.failed; ++step) {
    bool atEnd = shortcut.peekAtEnd();
    if (atEnd != rules.peekAtEnd()) disagree("the end of the data", a, b);
    if (atEnd) return;
    bool plain = (step + choice) % 3 == 0;
    bool join = a.ending == ItemReader::Ending::Comma && ((step ^ choice) & 1) != 0;
    if (join) {
      a = readOutcome(shortcut, [&] {
        if (std::optional<std::string_view> joined = shortcut.joinNextPlainItem(cell)) {
          cell = *joined;
        } else {
          std::string text(cell);
          text += ", ";
          text += shortcut.nextPlainItem();
          joinedCopy = std::move(text);
          cell = joinedCopy;
        }
        return std::string(cell);
      });
      b = readOutcome(rules, [&] {
        std::string piece(rules.nextItemByteByByte(true));
        return b.text + ", " + piece;
      });
    } else {
      a = readOutcome(shortcut, [&] {
        cell = plain ? shortcut.nextPlainItem() : shortcut.nextItem();
        return std::string(cell);
      });
      b = readOutcome(rules, [&] { return std::string(rules.nextItemByteByByte(plain)); });
      if (!a.failed && shortcut.itemHoldsGlyphsOnly()) {
        for (char byte : a.text) {
          if (static_cast<unsigned char>(byte) < 0x20) disagree("an item of glyphs only", a, b);
        }
      }
    }
    if (!(a == b)) disagree(join ? "a join" : plain ? "a plain item" : "an item", a, b);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::enterScratchDirectory("sylk2tav-fuzz");
  if (size == 0) return 0;
  fuzzing::writeInput(data + 1, size - 1);
  checkTheShortcutKeepsTheRules(data[0]);
  if (data[0] >= 0xE0) {
    UnattendedDisplay display;
    UnattendedKeyboard keyboard;
    Console console(display, keyboard);
    ConversionState state;
    state.sourcePath = state.openPath = fuzzing::kInputName;
    state.names = std::make_unique<FirstRowNames>();
    ConversionDriver(console).runBatch(state);
    return 0;
  }
  std::string answers = std::string(fuzzing::kInputName) + "\ny";
  for (int name = 0; name < data[0] % 23; ++name)
    answers += "name" + std::to_string(name) + ",\"x\n";

  testing::DiscardingDisplay display;  // the model kept up, as a watched run keeps it
  testing::ScriptedKeyboard keyboard(false);
  keyboard.type(answers);
  Console console(display, keyboard);
  ConversionState state;
  ConversionDriver(console).run(state);
  return 0;
}
