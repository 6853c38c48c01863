#include "catalog/FieldNameFile.h"

#include <memory>

#include "catalog/CatalogDataFile.h"
#include "console/Console.h"
#include "driver/ConversionState.h"
#include "base/TextOps.h"

namespace sylk2tav {
namespace {

constexpr int kRecordLength = 16;
constexpr std::size_t kNameField = 0, kValueField = 1;

}  // namespace

FieldNameFile::FieldNameFile(std::optional<FileIdentity> guarded)
    : file_(kFileName, kRecordLength, guarded) {
  file_.layout({14, 2});
}

void FieldNameFile::writeName(int slot, std::string_view name) {
  file_.store(kValueField, int16Bytes(2));
  file_.store(kNameField, name);
  file_.put(slot);
}

void FieldNameFile::writeUnused(int slot) {
  file_.store(kNameField, "NOT USED");
  file_.put(slot);
}

void runFieldNameStage(Console& console, ConversionState& state) {
  std::optional<FileIdentity> source = state.sourceIdentity();
  RecordFile::erase(CatalogDataFile::kFileName, source);
  state.fieldNames = std::make_unique<FieldNameFile>(source);
  console.printLine();
  for (float slot = 1; slot <= state.fieldCount; slot += 1) {
    console.printTemplate("Enter the name of field number ##: ", {slot}, false);
    std::string name = console.readLine();
    state.fieldNames->writeName(static_cast<int>(slot), name);
  }
  for (int slot = static_cast<int>(roundHalfEven(state.fieldCount + 1));
       slot <= FieldNameFile::kSlots; ++slot) {
    state.fieldNames->writeUnused(slot);
  }
}

}  // namespace sylk2tav
