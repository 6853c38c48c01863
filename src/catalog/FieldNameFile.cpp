#include "catalog/FieldNameFile.h"

namespace sylk2tav {
namespace {

constexpr int kRecordLength = 16;
constexpr std::size_t kNameField = 0, kValueField = 1;

}  // namespace

FieldNameFile::FieldNameFile(std::optional<FileIdentity> guarded)
    : file_(kFileName, kRecordLength, guarded) {
  file_.layout({static_cast<int>(kNameWidth), 2});
}

void FieldNameFile::writeName(int slot, std::string_view name) {
  file_.store(kValueField, int16Bytes(2));
  file_.store(kNameField, name);
  file_.put(slot);
}

void FieldNameFile::writeUnusedAfter(int fieldCount) {
  for (int slot = fieldCount + 1; slot <= kSlots; ++slot) {
    file_.store(kNameField, "NOT USED");
    file_.put(slot);
  }
}

}  // namespace sylk2tav
