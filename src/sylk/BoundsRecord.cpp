/*
 * Cuts both counts out of the item by length arithmetic, the second from what the first cut left.
 */
#include "sylk/BoundsRecord.h"

#include "base/TextOps.h"

namespace sylk2tav {
namespace {

// Counts from 1, so that 0 can mean no semicolon.
int positionOfSemicolon(std::string_view text) {
  std::size_t at = text.find(';');
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace

BoundsRecord parseBoundsItem(std::string_view text) {
  int length = static_cast<int>(text.size());
  int semicolon = positionOfSemicolon(text);
  // With "B;Y10;X5" the semicolon is at 2, which leaves the last 8 - 2 - 1 = 5 characters,
  // "10;X5".
  std::string_view afterRows = lastChars(text, length - semicolon - 1);
  BoundsRecord record;
  record.recordCount = toSingle(leadingNumber(afterRows));

  int afterRowsLength = length - semicolon - 1;
  int nextSemicolon = positionOfSemicolon(afterRows);
  std::string_view afterColumns = lastChars(afterRows, afterRowsLength - nextSemicolon - 1);
  record.fieldCount = toSingle(leadingNumber(afterColumns));
  return record;
}

}  // namespace sylk2tav
