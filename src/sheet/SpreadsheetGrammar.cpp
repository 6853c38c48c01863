/*
 * Out-of-line half of the record grammar: the type is split off first, the inline readers then
 * walk the fields left over, and numbers and escaped text are converted from single fields.
 */
#include "sheet/SpreadsheetGrammar.h"

namespace sylk2tav {

RecordType namedRecordType(std::string_view record, std::string_view& fields) {
  std::size_t end = record.find(';');
  std::string_view type = record.substr(0, end);
  // The ";" stays at the front because nextField skips one byte before it reads a field.
  fields = end == std::string_view::npos ? std::string_view() : record.substr(end);
  if (type.size() == 1) {
    switch (type[0]) {
      case 'C': return RecordType::Cell;
      case 'F': return RecordType::Format;
      case 'P': return RecordType::Picture;
      case 'B': return RecordType::Bounds;
      case 'O': return RecordType::Options;
      case 'W': return RecordType::Window;
      case 'E': return RecordType::End;
      default: return RecordType::Unknown;
    }
  }
  // A record such as ";X1" has no type but is not blank, so it is Unknown.
  if (type.empty()) return record.empty() ? RecordType::Empty : RecordType::Unknown;
  if (type == "ID") return RecordType::Id;
  if (type == "NN" || type == "NE" || type == "NU") return RecordType::Name;
  return RecordType::Unknown;
}

void appendUnescaped(std::string_view text, std::string& out) {
  for (;;) {
    std::size_t doubled = text.find(";;");
    if (doubled == std::string_view::npos) {
      out.append(text);
      return;
    }
    // Keeps the pair's first ";" and resumes after its second, so ";;;" gives ";;".
    out.append(text.substr(0, doubled + 1));
    text.remove_prefix(doubled + 2);
  }
}

std::int64_t leadingWhole(std::string_view text, std::int64_t ifNone) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::int64_t value = 0;
  std::size_t first = at;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Growth stops once the limit is reached, so value stays below about ten times kMostWhole;
    // later digits are only passed over.
    if (value < kMostWhole) value = value * 10 + (text[at] - '0');
  }
  if (at == first) return ifNone;
  if (value > kMostWhole) value = kMostWhole;
  return negative ? -value : value;
}

}  // namespace sylk2tav
