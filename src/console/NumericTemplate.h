// Numbers printed through a template of literal text and numeric fields ("#" positions,
// "," for digit grouping), the way the dialogue shows counts and record numbers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteCopy.h"

namespace sylk2tav {

// Fills the template's fields with the values, in order, and appends the text to `out`.
void formatTemplate(std::string& out, std::string_view pattern,
                    std::initializer_list<double> values);
std::string formatTemplate(std::string_view pattern, std::initializer_list<double> values);

// A template read once and filled again and again: a field whose value is the one it had
// the last time keeps its text, and a field whose text keeps its length is written where it
// stands, as the record loop fills its record number line for every record.
class PreparedTemplate {
 public:
  bool isFor(std::string_view pattern) const {
    return prepared_ && pattern.size() == pattern_.size() &&
           sameBytes(pattern.data(), pattern_.data(), pattern.size());
  }
  void prepare(std::string_view pattern);
  // True when the texts it gives hold no byte below 20h: a field writes none, so only the
  // pattern's literal text could.
  bool glyphsOnly() const { return glyphsOnly_; }
  // What formatTemplate gives for the prepared pattern and these values.
  std::string_view format(std::initializer_list<double> values);

 private:
  struct Field {
    std::size_t offset;  // where its text stands in `text_`
    std::size_t length;
    int positions;
    bool grouping;
    double value;
  };
  [[gnu::noinline]] void rebuild(std::initializer_list<double> values);
  bool countOnward(const Field& field);
  [[gnu::noinline]] bool rewriteInPlace(const Field& field, double value);

  bool prepared_ = false;
  bool glyphsOnly_ = false;
  std::string pattern_;
  std::string text_;
  std::vector<Field> fields_;
  std::size_t valueCount_ = 0;
  bool built_ = false;
  std::string scratch_;
};

// One value in a field of `positions` positions, appended to `out`; `grouping` puts ","
// between groups of three. Only the tests call it, to check a field's text on its own; the
// templates above write their fields through the same formatting.
void formatField(std::string& out, double value, int positions, bool grouping);

}  // namespace sylk2tav
