#include "catalog/RecordFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/Failure.h"
#include "base/Signals.h"

namespace sylk2tav {
namespace {

constexpr std::uint64_t kLargestOffset = 0xFFFFFFFFu;  // record offsets are 32-bit

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

FieldLayout::FieldLayout(const std::vector<int>& widths, int recordLength) {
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
  if (recordLength < 1 || recordLength > kLongestRecord) {
    raiseFailure("a record length must be 1 to 32767 bytes");
  }
  if (path_.empty() || path_.find_first_of("*?") != std::string::npos) {
    raiseFailure("cannot open " + quoted(path_) + ": not a file name");
  }
  // Reading and writing first; when refused, writing only, then reading only (a later
  // write then fails).
  for (int access : {O_RDWR, O_WRONLY, O_RDONLY}) {
    fd_ = ::open(path_.c_str(), access | O_CREAT | O_CLOEXEC, 0666);
    writable_ = access != O_RDONLY;
    if (fd_ >= 0 || (errno != EACCES && errno != EPERM && errno != EROFS)) break;
  }
  if (fd_ < 0) raiseSystemFailure("cannot open " + quoted(path_), errno);
  struct stat status {};
  if (::fstat(fd_, &status) != 0) {
    int error = errno;
    ::close(fd_);
    fd_ = -1;
    raiseSystemFailure("cannot open " + quoted(path_), error);
  }
  if (guarded && FileIdentity::of(status) == *guarded) {
    ::close(fd_);
    fd_ = -1;
    raiseFailure("cannot open " + quoted(path_) + ": it is the file being converted");
  }
  fileSize_ = static_cast<std::uint64_t>(status.st_size);
  buffer_.assign(static_cast<std::size_t>(recordLength_), 0);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::close() {
  if (fd_ < 0) return;
  int result = ::close(fd_);
  fd_ = -1;
  if (result != 0 && errno != EINTR) {
    raiseSystemFailure("cannot close " + quoted(path_), errno);
  }
}

void RecordFile::layout(const std::vector<int>& widths) { layout_ = FieldLayout(widths, recordLength_); }

void RecordFile::raiseNoSuchField() { raiseFailure("no such field in the layout"); }

void RecordFile::put(double number) {
  if (!(number >= 1)) raiseFailure("a record number below 1");
  if (fd_ < 0) raiseFailure(quoted(path_) + " is not open");
  if (!writable_) {
    raiseFailure("cannot write to " + quoted(path_) + ": the file is read-only to this user");
  }
  double offsetValue = (std::nearbyint(number) - 1) * recordLength_;
  if (offsetValue > static_cast<double>(kLargestOffset)) {
    raiseFailure("record " + std::to_string(static_cast<long long>(number)) + " of " +
                     quoted(path_) + " lies beyond the 4 GiB a catalog can address");
  }
  auto offset = static_cast<std::uint64_t>(offsetValue);
  const auto length = static_cast<std::size_t>(recordLength_);
  std::size_t written = 0;
  int error = 0;
  while (written < length) {
    ssize_t count = ::pwrite(fd_, buffer_.data() + written, length - written,
                             static_cast<off_t>(offset + written));
    if (count < 0 && errno == EINTR) {
      checkForTerminationSignal();  // a write that a signal interrupted wrote nothing
      continue;
    }
    if (count <= 0) {
      error = count < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  if (written == length) {
    fileSize_ = std::max(fileSize_, offset + length);
    return;
  }
  // A record cut short at the end of the file is taken back, so that the file ends with
  // the last whole record.
  if (written > 0 && offset >= fileSize_) {
    [[maybe_unused]] int ignored = ::ftruncate(fd_, static_cast<off_t>(fileSize_));
  }
  ::close(fd_);
  fd_ = -1;
  raiseSystemFailure("cannot write to " + quoted(path_), error);
}

void RecordFile::erase(const std::string& path, std::optional<FileIdentity> guarded) {
  RecordFile file(path, 54, guarded);
  file.close();
  if (::unlink(path.c_str()) != 0) {
    raiseSystemFailure("cannot delete " + quoted(path), errno);
  }
}

}  // namespace sylk2tav
