/*
 * Reads a two-file catalog back and refuses it at the first thing that does not fit the format.
 * Construction opens both files, takes the field count from the header's record length, checks the
 * slot widths against it and moves past the rest of record 1, then loads the field names. From
 * then on next() serves data records out of one buffer that it refills with whole records. The
 * fields it hands out are views into that buffer, so a refill overwrites what they show.
 */
#include "catalog/CatalogReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/Failure.h"
#include "catalog/CatalogFormat.h"
#include "catalog/MbfSingle.h"

namespace sylk2tav {
namespace {

// The format's lengths as sizes of what is read.
constexpr std::size_t kHeaderLength = catalog::kHeaderLength;
constexpr std::size_t kSlots = catalog::kSlots;
constexpr std::size_t kNameRecordLength = catalog::kNameRecordLength;
constexpr std::size_t kFieldWidth = catalog::kFieldWidth;
constexpr std::size_t kStatusLength = MbfSingle::kLength;
constexpr std::size_t kReadSize = 256 * 1024;  // about this much of CONVERT.DAT per read

// The catalog's own names stay short when the catalog is the one in the current directory.
std::string pathIn(const std::string& directory, const char* name) {
  if (directory.empty() || directory == ".") return name;
  return directory + (directory.back() == '/' ? "" : "/") + name;
}

// Little-endian. Each byte passes through uint8_t first, so that one of 80h or above is not
// sign-extended into the other: 2Bh 04h gives 1067, FFh FFh gives -1.
int int16At(const char* bytes) {
  auto bits = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                         static_cast<std::uint8_t>(bytes[1]) << 8);
  return static_cast<std::int16_t>(bits);
}

// A text of blanks only becomes empty. Only spaces are cut; a 00h byte counts as text.
std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::string hexOf(std::string_view bytes) {
  std::string text;
  for (char byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X",
                  static_cast<unsigned>(static_cast<std::uint8_t>(byte)));
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

const MbfSingle kRecordStatus = MbfSingle::fromFloat(catalog::kRecordStatus);

}  // namespace

CatalogReader::CatalogReader(const std::string& directory)
    : nameFile_(pathIn(directory, catalog::kNameFileName)),
      data_(pathIn(directory, catalog::kDataFileName)) {
  // The header goes first: readNames needs the field count it yields.
  readHeader();
  readNames();
}

void CatalogReader::readHeader() {
  std::array<char, kHeaderLength> header{};
  std::size_t got = data_.read(header.data(), header.size());
  if (got < kHeaderLength) {
    raiseFailure(data_.path() + " is " + std::to_string(got) + " bytes long, shorter than its " +
                 std::to_string(kHeaderLength) + "-byte header");
  }
  int recordLength = int16At(&header[catalog::kRecordLengthAt]);
  // The division drops a remainder, so the length is computed back and compared: 117 gives 2
  // fields and 117 again, while 120 also gives 2 but fails. A length of 17 fits the formula with 0
  // fields, hence the range check too.
  int fields = (recordLength - catalog::kRecordOverhead) / catalog::kFieldWidth;
  if (catalog::recordLengthFor(fields) != recordLength || fields < 1 || fields > catalog::kSlots) {
    raiseFailure(data_.path() + " gives a record length of " + std::to_string(recordLength) +
                 ", not " + std::to_string(catalog::kFieldWidth) + " x fields + " +
                 std::to_string(catalog::kRecordOverhead) + " for 1 to " +
                 std::to_string(catalog::kSlots) + " fields");
  }
  fieldCount_ = static_cast<std::size_t>(fields);
  recordLength_ = static_cast<std::size_t>(recordLength);
  for (int slot = 1; slot <= catalog::kSlots; ++slot) {
    auto slotAt = catalog::kWidthsAt + static_cast<std::size_t>(slot - 1) * catalog::kInt16Length;
    int slotWidth = int16At(&header[slotAt]);
    int expected = catalog::slotWidth(slot, fields);
    if (slotWidth != expected) {
      raiseFailure(data_.path() + " gives slot " + std::to_string(slot) + " a width of " +
                   std::to_string(slotWidth) + ", not the " + std::to_string(expected) +
                   " that its record length of " + std::to_string(recordLength) + " says");
    }
  }

  // Whole records per read; the rest of record 1, the header's place, is skipped. A file
  // that ends right after the header holds no records.
  buffer_.resize(recordLength_ * std::max<std::size_t>(1, kReadSize / recordLength_));
  // Cannot go below zero: the shortest length accepted, for one field, is 67 against a header of
  // 54. The skipped bytes land in the buffer, but begin_ and end_ stay 0, so next() reads over
  // them.
  std::size_t rest = recordLength_ - kHeaderLength;
  std::size_t skipped = data_.read(buffer_.data(), rest);
  if (skipped == 0) {
    atEnd_ = true;
  } else if (skipped < rest) {
    raiseFailure(data_.path() + " ends with a partial record of " +
                 std::to_string(kHeaderLength + skipped) + " bytes");
  }
  fields_.resize(fieldCount_);
}

void CatalogReader::readNames() {
  std::array<char, kSlots * kNameRecordLength> slots{};
  std::size_t got = nameFile_.read(slots.data(), slots.size());
  if (got < slots.size()) {
    raiseFailure(nameFile_.path() + " is " + std::to_string(got) +
                 " bytes long, shorter than the " + std::to_string(slots.size()) + " of its " +
                 std::to_string(kSlots) + " slots");
  }
  // Slots beyond the field count must be there but are not looked at, nor is the value after each
  // name.
  for (std::size_t slot = 0; slot < fieldCount_; ++slot) {
    std::string_view name(&slots[slot * kNameRecordLength], catalog::kNameWidth);
    names_.emplace_back(withoutTrailingBlanks(name));
  }
}

bool CatalogReader::next() {
  if (begin_ == end_) {
    if (atEnd_) return false;
    // Reads are whole buffers, a multiple of the record length, until the end of the file.
    end_ = data_.read(buffer_.data(), buffer_.size());
    begin_ = 0;
    // A short read marks the end. When the data fills the last buffer exactly, one more read
    // returns 0 and ends the loop on the next line.
    atEnd_ = end_ < buffer_.size();
    if (end_ == 0) return false;
  }
  ++fileRecordNumber_;
  std::size_t available = end_ - begin_;
  // Full buffers hold whole records, so only the file's last read can leave a partial one here.
  if (available < recordLength_) {
    raiseFailure(data_.path() + " ends with a partial record of " + std::to_string(available) +
                 " bytes");
  }
  std::string_view record(&buffer_[begin_], recordLength_);
  begin_ += recordLength_;
  // Compared as stored bytes, not as a number.
  if (record.substr(0, kStatusLength) != kRecordStatus.view()) {
    raiseFailure("record " + std::to_string(fileRecordNumber_) + " of " + data_.path() +
                 " has status " + hexOf(record.substr(0, kStatusLength)) + ", not 2.0 (" +
                 hexOf(kRecordStatus.view()) + ")");
  }
  // Field 0 is at bytes 4 to 53 of the record, field 1 at 54 to 103. The 13 bytes after the last
  // field are not checked.
  for (std::size_t field = 0; field < fieldCount_; ++field) {
    fields_[field] =
        withoutTrailingBlanks(record.substr(kStatusLength + field * kFieldWidth, kFieldWidth));
  }
  return true;
}

}  // namespace sylk2tav
