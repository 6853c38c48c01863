// A file of fixed-length records: a zero-filled record buffer, a layout of fields over it,
// left-justified storing into a field, and writing the whole buffer as record n. Both
// catalog files are written through it and no other way.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteCopy.h"
#include "base/FileIdentity.h"

namespace sylk2tav {

// Fields laid one after another from byte 0 of the record; a width of 0 takes no bytes.
class FieldLayout {
 public:
  FieldLayout() = default;
  // Fails when a width is negative or the widths add up to more than the record length.
  FieldLayout(const std::vector<int>& widths, int recordLength);

  std::size_t size() const { return offsets_.size(); }
  std::size_t offset(std::size_t field) const { return offsets_[field]; }
  std::size_t width(std::size_t field) const { return widths_[field]; }
  std::span<const std::size_t> offsets() const { return offsets_; }
  std::span<const std::size_t> widths() const { return widths_; }

 private:
  std::vector<std::size_t> offsets_;
  std::vector<std::size_t> widths_;
};

// The two bytes of a 16-bit signed little-endian integer.
std::string int16Bytes(int value);

class RecordFile {
 public:
  // Opens the file for reading and writing, creating it when missing, never truncating it.
  // A file that is `guarded` (the conversion's source) is refused, and so is anything but
  // a regular file (a symbolic link is not followed, a FIFO's open does not wait) and a
  // file with more than one name (hard link). Only the tests leave `guarded` out.
  RecordFile(std::string path, int recordLength,
             std::optional<FileIdentity> guarded = std::nullopt);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Counts the records with `recordLength` from now on, the file left open: the buffer all
  // 00h again and no layout, as a close and an open with that length would leave them.
  void changeRecordLength(int recordLength);

  void layout(const std::vector<int>& widths);
  // Copies the value into the field, cut to its width and filled with spaces. Inline, as
  // every cell of every record is stored.
  void store(std::size_t field, std::string_view value) {
    if (field >= layout_.size()) raiseNoSuchField();
    std::uint8_t* target = buffer_.data() + layout_.offset(field);
    std::size_t width = layout_.width(field);
    std::size_t count = value.size() < width ? value.size() : width;
    copyBytes(target, value.data(), count);
    fillBlanks(target + count, width - count);
  }
  // store(firstField + k, values[k]) for each value, with the layout looked at once. Only the
  // tests call it: the data records that DataRecord makes are checked against it.
  void storeEach(std::size_t firstField, std::span<const std::string_view> values);
  // Writes the whole buffer as record `number` (from 1) at once; the buffer stays as it is.
  // A record that would end beyond the 4 GiB that 32-bit offsets address fails.
  void put(std::int64_t number) { put(number, buffer_); }
  // The same for a record made elsewhere: `bytes` of the record length, written as they are.
  void put(std::int64_t number, std::span<const std::uint8_t> bytes);
  // Writes the buffer as each of the `count` records from `first` on, in one positioned
  // write: the file ends as put(first), put(first + 1) ... would leave it, and a failure
  // says what theirs would say.
  void putRun(std::int64_t first, std::int64_t count);
  void close();

  // Deletes a file that may or may not exist: a missing one is not opened (a delete that
  // finds none is no failure); one that is there is opened, closed and deleted.
  // A file this user may not write, or that gives writing to no one, is refused, as
  // checkReplaceable refuses it. Only the tests leave `guarded` out.
  static void erase(const std::string& path, std::optional<FileIdentity> guarded = std::nullopt);

  // Checks, changing nothing, that the open of `path` would succeed and its records could
  // be written: a regular file of one name that is not `guarded`, that gives writing to
  // someone and that this user may write, or no file in a directory where this user may
  // create one. Fails as the open or write would.
  static void checkWritable(const std::string& path, std::optional<FileIdentity> guarded);
  // The same for a file that is to be erased and created anew: such a file, or none, in a
  // directory where this user may delete and create files.
  static void checkReplaceable(const std::string& path, std::optional<FileIdentity> guarded);

 private:
  [[noreturn]] static void raiseNoSuchField();
  static void checkRecordLength(int recordLength);
  // Writes whole records from `offset`; a failure keeps the whole records written.
  void writeRecords(std::uint64_t offset, std::span<const std::uint8_t> records);
  std::string path_;
  int fd_ = -1;
  bool writable_ = true;  // false when only a read-only open was allowed
  int recordLength_;
  std::vector<std::uint8_t> buffer_;
  FieldLayout layout_;
  std::uint64_t fileSize_ = 0;
};

}  // namespace sylk2tav
