// Where the names of the fields come from: typed after each prompt of the dialogue, given on
// the command line (-n), or read from the file's first row (-H). writeFieldNames asks
// its source for each name and never asks which one it is.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sylk2tav {

class Console;
struct ConversionState;

class NameSource {
 public:
  virtual ~NameSource() = default;
  // Once the file's counts are known, before anything on disk changes: the names are had
  // and refused when they are not one per field.
  virtual void take(ConversionState& state) = 0;
  // The name of field `slot` (from 1), just after its prompt.
  virtual std::string nameOf(Console& console, int slot) = 0;
};

// The dialogue's: each name typed after its prompt.
class TypedNames final : public NameSource {
 public:
  void take(ConversionState&) override {}
  std::string nameOf(Console& console, int slot) override;
};

// -n NAME per field, in code page 437 as typed ones are; a misuse when not one per field.
class GivenNames : public NameSource {
 public:
  explicit GivenNames(std::vector<std::string> names = {}) : names_(std::move(names)) {}
  void take(ConversionState& state) override;
  std::string nameOf(Console& console, int slot) override;

 protected:
  std::vector<std::string> names_;
};

// -H: the first row's values; the records are the rows after it, and the declared record
// count is taken to count that row too.
class FirstRowNames final : public GivenNames {
 public:
  void take(ConversionState& state) override;
};

// A dry run given no names: the fields go unnamed, whatever their count.
class NoNames final : public NameSource {
 public:
  void take(ConversionState&) override {}
  std::string nameOf(Console&, int) override { return {}; }
};

}  // namespace sylk2tav
