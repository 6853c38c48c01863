#include "catalog/RecordFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "base/Failure.h"
#include "base/Signals.h"
#include "base/SystemFile.h"
#include "catalog/CatalogFormat.h"

namespace sylk2tav {
namespace {

using catalog::kAddressedBytes;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// What a catalog file may not be, in a user's words; null for a regular file.
const char* kindOtherThanRegular(FileKind kind) {
  switch (kind) {
    case FileKind::Regular: return nullptr;
    case FileKind::SymbolicLink: return "a symbolic link";
    case FileKind::Fifo: return "a FIFO";
    case FileKind::Directory: return "a directory";
    case FileKind::Device: return "a device";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: break;
  }
  return "not a regular file";
}

[[noreturn]] void raiseNotRegular(const std::string& path, const char* kind) {
  raiseFailure(quoted(path) + " is " + kind + "; sylk2tav writes only a regular file there");
}

[[noreturn]] void raiseGuarded(const std::string& path) {
  raiseFailure("cannot open " + quoted(path) + ": it is the file being converted");
}

[[noreturn]] void raiseReadOnly(const std::string& path) {
  raiseFailure("cannot write to " + quoted(path) + ": the file is read-only to this user");
}

// A file with another name too: writing it would change what that name holds, and replacing
// it would part the two.
[[noreturn]] void raiseHardLinked(const std::string& path, std::uint64_t links) {
  raiseFailure(quoted(path) + " has " + std::to_string(links) +
               " hard links; sylk2tav writes only a file with no other name there");
}

// The file as it stands, without following a link; nullopt when there is none.
std::optional<FileStatus> standing(const std::string& path) {
  FileStatus status;
  if (pathStatus(path, status)) return status;
  if (errno == ENOENT) return std::nullopt;
  raiseSystemFailure("cannot open " + quoted(path), errno);
}

// A regular file of one name that is not the guarded one, or none; else the failure.
std::optional<FileStatus> checkStanding(const std::string& path,
                                        std::optional<FileIdentity> guarded) {
  std::optional<FileStatus> status = standing(path);
  if (!status) return status;
  if (const char* kind = kindOtherThanRegular(status->kind)) raiseNotRegular(path, kind);
  if (guarded && status->identity == *guarded) raiseGuarded(path);
  if (status->links > 1) raiseHardLinked(path, status->links);
  return status;
}

// An existing file is opened for writing, neither created nor truncated, and closed again:
// nothing changes. A file that gives writing to no one is refused without it, also to a
// user whose rights pass the mode by (root), as Windows refuses it to every user.
void checkMayWrite(const std::string& path, const FileStatus& status) {
  if (status.readOnly) raiseReadOnly(path);
  int fd = openExistingForWriting(path);
  if (fd < 0) {
    if (errno == EACCES || errno == EPERM) raiseReadOnly(path);
    raiseSystemFailure("cannot open " + quoted(path), errno);
  }
  closeFile(fd);
}

// The directory of a catalog file (the current one) lets this user create and delete files.
void checkDirectoryWritable(const std::string& path) {
  if (!directoryWritable(".")) {
    raiseSystemFailure("cannot open " + quoted(path), errno);
  }
}

}  // namespace

FieldLayout::FieldLayout(const std::vector<int>& widths, int recordLength) {
  offsets_.reserve(widths.size());
  widths_.reserve(widths.size());
  std::size_t offset = 0;
  for (int width : widths) {
    if (width < 0) raiseFailure("a field width is negative");
    offsets_.push_back(offset);
    widths_.push_back(static_cast<std::size_t>(width));
    offset += static_cast<std::size_t>(width);
  }
  if (offset > static_cast<std::size_t>(recordLength)) {
    raiseFailure("the fields are longer than the record");
  }
}

std::string int16Bytes(int value) {
  auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

RecordFile::RecordFile(std::string path, int recordLength, std::optional<FileIdentity> guarded)
    : path_(std::move(path)), recordLength_(recordLength) {
  checkRecordLength(recordLength);
  if (path_.empty() || path_.find_first_of("*?") != std::string::npos) {
    raiseFailure("cannot open " + quoted(path_) + ": not a file name");
  }
  // Reading and writing first; when refused, writing only, then reading only (a later
  // write then fails). A link is not followed, and a FIFO does not hold the open up.
  for (FileAccess access : {FileAccess::ReadWrite, FileAccess::WriteOnly, FileAccess::ReadOnly}) {
    fd_ = openForUpdate(path_, access);
    writable_ = access != FileAccess::ReadOnly;
    if (fd_ >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) break;
  }
  if (fd_ < 0) {
    int error = errno;
    if (std::optional<FileStatus> status = standing(path_)) {
      if (const char* kind = kindOtherThanRegular(status->kind)) raiseNotRegular(path_, kind);
    }
    raiseSystemFailure("cannot open " + quoted(path_), error);
  }
  FileStatus status;
  if (!fileStatus(fd_, status)) {
    int error = errno;
    closeFile(fd_);
    fd_ = -1;
    raiseSystemFailure("cannot open " + quoted(path_), error);
  }
  const char* kind = kindOtherThanRegular(status.kind);
  bool isGuarded = guarded && status.identity == *guarded;
  if (kind != nullptr || isGuarded || status.links > 1) {
    closeFile(fd_);
    fd_ = -1;
    if (kind != nullptr) raiseNotRegular(path_, kind);
    if (isGuarded) raiseGuarded(path_);
    raiseHardLinked(path_, status.links);
  }
  fileSize_ = status.size;
  buffer_.assign(static_cast<std::size_t>(recordLength_), 0);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) closeFile(fd_);
}

void RecordFile::close() {
  if (fd_ < 0) return;
  int result = closeFile(fd_);
  fd_ = -1;
  // Not made again on EINTR: the descriptor is closed by then (and its number may already
  // be another's), and a close that a signal interrupted has lost nothing that a later
  // read of the file would miss.
  if (result != 0 && errno != EINTR) {
    raiseSystemFailure("cannot close " + quoted(path_), errno);
  }
}

void RecordFile::checkRecordLength(int recordLength) {
  if (recordLength < 1 || recordLength > catalog::kLongestRecord) {
    raiseFailure("a record length must be 1 to " + std::to_string(catalog::kLongestRecord) +
                 " bytes");
  }
}

void RecordFile::changeRecordLength(int recordLength) {
  checkRecordLength(recordLength);
  if (fd_ < 0) raiseFailure(quoted(path_) + " is not open");
  recordLength_ = recordLength;
  buffer_.assign(static_cast<std::size_t>(recordLength), 0);
  layout_ = FieldLayout();
}

void RecordFile::layout(const std::vector<int>& widths) { layout_ = FieldLayout(widths, recordLength_); }

// The offsets and widths are taken into locals first: a store through bytes could alias the
// layout, which would otherwise be read again for every field.
void RecordFile::storeEach(std::size_t firstField, std::span<const std::string_view> values) {
  if (firstField > layout_.size() || values.size() > layout_.size() - firstField) {
    raiseNoSuchField();
  }
  std::uint8_t* const record = buffer_.data();
  std::span<const std::size_t> offsets = layout_.offsets().subspan(firstField);
  std::span<const std::size_t> widths = layout_.widths().subspan(firstField);
  for (std::size_t k = 0; k < values.size(); ++k) {
    std::string_view value = values[k];
    std::uint8_t* target = record + offsets[k];
    std::size_t width = widths[k];
    std::size_t count = value.size() < width ? value.size() : width;
    copyBytes(target, value.data(), count);
    fillBlanks(target + count, width - count);
  }
}

void RecordFile::raiseNoSuchField() { raiseFailure("no such field in the layout"); }

void RecordFile::put(std::int64_t number, std::span<const std::uint8_t> bytes) {
  if (number < 1) raiseFailure("a record number below 1");
  if (bytes.size() != static_cast<std::size_t>(recordLength_)) {
    raiseFailure("a record of " + std::to_string(bytes.size()) + " bytes for " + quoted(path_) +
                 ", whose records are " + std::to_string(recordLength_));
  }
  if (fd_ < 0) raiseFailure(quoted(path_) + " is not open");
  if (!writable_) raiseReadOnly(path_);
  const auto length = static_cast<std::size_t>(recordLength_);
  // A number below 2^32 times a length below 2^15 stays far inside 64 bits.
  if (static_cast<std::uint64_t>(number - 1) >= kAddressedBytes ||
      (static_cast<std::uint64_t>(number) - 1) * length + length > kAddressedBytes) {
    raiseFailure("record " + std::to_string(number) + " of " + quoted(path_) +
                 " would end beyond " + catalog::addressedBytesReason());
  }
  writeRecords((static_cast<std::uint64_t>(number) - 1) * length, bytes);
}

void RecordFile::putRun(std::int64_t first, std::int64_t count) {
  if (count < 1) return;
  if (first < 1) raiseFailure("a record number below 1");
  const auto length = static_cast<std::uint64_t>(recordLength_);
  // The records that end within the addressed bytes go in the one write; the first beyond
  // them fails in put, after them, as it would one record at a time.
  const std::uint64_t lastAddressed = kAddressedBytes / length;
  const auto firstNumber = static_cast<std::uint64_t>(first);
  const std::uint64_t fitting =
      firstNumber > lastAddressed
          ? 0
          : std::min(static_cast<std::uint64_t>(count), lastAddressed - firstNumber + 1);
  if (fitting > 0) {
    if (fd_ < 0) raiseFailure(quoted(path_) + " is not open");
    if (!writable_) raiseReadOnly(path_);
    std::vector<std::uint8_t> records(static_cast<std::size_t>(fitting * length));
    for (std::size_t at = 0; at < records.size(); at += buffer_.size()) {
      copyBytes(records.data() + at, buffer_.data(), buffer_.size());
    }
    writeRecords((firstNumber - 1) * length, records);
  }
  if (fitting < static_cast<std::uint64_t>(count)) put(first + static_cast<std::int64_t>(fitting));
}

void RecordFile::writeRecords(std::uint64_t offset, std::span<const std::uint8_t> records) {
  const std::size_t size = records.size();
  std::size_t written = 0;
  int error = 0;
  while (written < size) {
    // A write that a signal interrupted wrote nothing.
    std::ptrdiff_t count = retryInterrupted([&] {
      return writeAt(fd_, records.data() + written, size - written, offset + written);
    });
    if (count <= 0) {
      error = count < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  if (written == size) {
    fileSize_ = std::max(fileSize_, offset + size);
    return;
  }
  // The whole records written stay. A record cut short at the end of the file is taken
  // back, so that the file ends with the last whole record.
  const std::size_t whole = written - written % static_cast<std::size_t>(recordLength_);
  if (whole > 0) fileSize_ = std::max(fileSize_, offset + whole);
  if (written > whole && offset + whole >= fileSize_) {
    [[maybe_unused]] bool ignored = truncateFile(fd_, fileSize_);
  }
  closeFile(fd_);
  fd_ = -1;
  raiseSystemFailure("cannot write to " + quoted(path_), error);
}

void RecordFile::checkWritable(const std::string& path, std::optional<FileIdentity> guarded) {
  std::optional<FileStatus> status = checkStanding(path, guarded);
  if (!status) {
    checkDirectoryWritable(path);
    return;
  }
  checkMayWrite(path, *status);
}

// A read-only file is refused although its directory would let it be deleted: Windows
// refuses to delete it, and a user who took writing away from it meant it to stay.
void RecordFile::checkReplaceable(const std::string& path, std::optional<FileIdentity> guarded) {
  std::optional<FileStatus> status = checkStanding(path, guarded);
  checkDirectoryWritable(path);
  if (status) checkMayWrite(path, *status);
}

void RecordFile::erase(const std::string& path, std::optional<FileIdentity> guarded) {
  std::optional<FileStatus> status = standing(path);
  if (!status) {
    // Nothing to open. A delete that finds no file is no failure; one that finds a file put
    // there since the look deletes that name alone, writing nothing and following no link.
    if (!removeFile(path) && errno != ENOENT) {
      raiseSystemFailure("cannot delete " + quoted(path), errno);
    }
    return;
  }
  // A file this user may not write stays, as checkReplaceable says of it.
  if (status->kind == FileKind::Regular && status->readOnly) raiseReadOnly(path);
  // Opened with the length of CONVERT.DAT's header, the file a conversion erases, so that
  // the open refuses what it refuses (the guarded file, a link, a FIFO, a file of two
  // names); opened and closed, a file keeps its bytes whatever the length.
  RecordFile file(path, catalog::kHeaderLength, guarded);
  if (!file.writable_) raiseReadOnly(path);
  file.close();
  if (!removeFile(path)) {
    raiseSystemFailure("cannot delete " + quoted(path), errno);
  }
}

}  // namespace sylk2tav
