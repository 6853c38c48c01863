#include "driver/CsvWriter.h"

#include "base/FdWriter.h"

namespace sylk2tav {

CsvWriter::CsvWriter(int fd, Cp437Encoder* encoder) : fd_(fd), encoder_(encoder) {
  buffer_.reserve(kFlushSize + 4096);
}

void CsvWriter::writeRow(const std::vector<std::string_view>& fields) {
  for (std::size_t at = 0; at < fields.size(); ++at) {
    if (at > 0) buffer_ += ',';
    appendField(fields[at], !started_ && at == 0 && fields[at].starts_with("ID"));
  }
  started_ = true;
  // A row of one empty field would be an empty line, which readers skip.
  if (fields.size() == 1 && fields[0].empty()) buffer_ += "\"\"";
  buffer_ += "\r\n";
  if (buffer_.size() >= kFlushSize) flush();
}

void CsvWriter::appendField(std::string_view field, bool quoted) {
  if (!quoted && field.find_first_of(",\"\r\n") == std::string_view::npos) {
    buffer_ += field;
    return;
  }
  buffer_ += '"';
  for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
    buffer_ += field.substr(0, quote + 1);
    buffer_ += '"';
    field.remove_prefix(quote + 1);
  }
  buffer_ += field;
  buffer_ += '"';
}

void CsvWriter::flush(bool last) {
  // What failed to go out is not offered again: a retry could repeat what went out before.
  struct Emptied {
    std::string& buffer;
    ~Emptied() { buffer.clear(); }
  } emptied{buffer_};
  if (encoder_ == nullptr) return writeAll(fd_, buffer_, "standard output");
  encoded_.clear();
  encoder_->append(buffer_, encoded_);
  if (last) encoder_->finish(encoded_);
  writeAll(fd_, encoded_, "standard output");
}

}  // namespace sylk2tav
