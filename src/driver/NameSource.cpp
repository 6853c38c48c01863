/*
 * Supplies field names from the console, a given list or the file's first row. A list's length is
 * checked in take, before nameOf indexes it; the first-row source fills the same list and reuses
 * that check.
 */
#include "driver/NameSource.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/Failure.h"
#include "console/Console.h"
#include "driver/ConversionDriver.h"
#include "driver/ConversionState.h"
#include "rows/HeaderRowSource.h"

namespace sylk2tav {
namespace {

std::string counted(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string TypedNames::nameOf(Console& console, int) { return console.readLine(); }

void GivenNames::take(ConversionState& state) {
  auto fields = static_cast<std::size_t>(state.fieldCount);
  if (names_.size() == fields) return;
  throw MisuseFailure("'" + state.openPath + "' has " + counted(fields, "field", "fields") + "; " +
                      counted(names_.size(), "name was", "names were") +
                      " given: give one -n NAME per field, or take them from the first row "
                      "with --header");
}

std::string GivenNames::nameOf(Console&, int slot) {
  // Slots count from 1, so slot 1 reads names_[0].
  return names_[static_cast<std::size_t>(slot - 1)];
}

void FirstRowNames::take(ConversionState& state) {
  // The wrapper takes over the row source, so state.rows is null until the wrapper is stored there
  // below.
  auto rows = std::make_unique<HeaderRowSource>(std::move(state.rows));
  std::optional<std::vector<std::string>> names = rows->readNames();
  state.rows = std::move(rows);
  if (!names) raiseFailure("'" + state.openPath + "' has no first row to take the names from");
  names_ = std::move(*names);
  // Asked again of the wrapper, as the row taken for names is no record.
  state.recordCount = state.rows->recordCount();
  GivenNames::take(state);
}

}  // namespace sylk2tav
