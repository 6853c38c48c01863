#include "sylk/LineRowSource.h"

#include <utility>

#include "sylk/ItemReader.h"

namespace sylk2tav {

LineRowSource::LineRowSource(ItemReader& reader, float recordCount, int fieldCount,
                             std::string sourceName)
    : reader_(reader),
      recordCount_(recordCount),
      fieldCount_(fieldCount),
      builder_(reader, fieldCount, std::move(sourceName)) {}

// The record handed out last keeps its values, which may be views of the reader's buffer,
// until this call: only now are they emptied and the next number counted.
bool LineRowSource::next(Row& row) {
  if (over_) return false;
  if (gathered_) builder_.finishRecord();
  // A record past the last number fails before it is read.
  auto number = static_cast<std::uint32_t>(builder_.recordNumber());
  gathered_ = builder_.buildRecord();
  over_ = !gathered_ || builder_.dataEnded();
  if (!gathered_) return false;
  row.number = number;
  row.values = builder_.values();
  row.glyphsOnly = builder_.valuesHoldGlyphsOnly();
  row.last = builder_.dataEnded();
  row.bytesRead = reader_.bytesRead();
  return true;
}

std::uint64_t LineRowSource::fileSize() const { return reader_.fileSize(); }
FileIdentity LineRowSource::identity() const { return reader_.identity(); }
void LineRowSource::close() { reader_.close(); }

}  // namespace sylk2tav
