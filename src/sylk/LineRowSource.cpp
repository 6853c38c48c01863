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

std::uint64_t LineRowSource::bytesRead() const { return reader_.bytesRead(); }
std::uint64_t LineRowSource::fileSize() const { return reader_.fileSize(); }
FileIdentity LineRowSource::identity() const { return reader_.identity(); }
void LineRowSource::close() { reader_.close(); }

}  // namespace sylk2tav
