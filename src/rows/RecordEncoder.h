// How a row becomes the bytes of its record in the output, told to the rows by the side that
// writes them: the read-ahead makes each record on its own thread with it, so that the
// record stage only writes the bytes; rows read on the record stage's thread are made into
// records there with the same encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sylk2tav {

// The values of one row that its record could not hold whole.
struct ValuesCut {
  std::uint32_t count = 0;
  int firstField = 0;  // from 1; 0 when none was cut
};

class RecordEncoder {
 public:
  virtual ~RecordEncoder() = default;

  // The length of every record, in bytes.
  virtual std::size_t recordLength() const = 0;
  // Writes every byte of the record of `values` (fields 1 to N) into `record`, which holds
  // recordLength() bytes. Called on whichever thread reads the rows, so it changes nothing
  // but `record`.
  virtual ValuesCut encode(std::span<const std::string_view> values, std::uint8_t* record) const = 0;
};

}  // namespace sylk2tav
