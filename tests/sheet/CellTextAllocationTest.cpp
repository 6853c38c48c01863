// The record loop shows every number and decodes every text of a sheet: once `out` has room,
// neither may allocate. support/CountedMemory.cpp counts the allocations of the test program.
#include <gtest/gtest.h>

#include <string>

#include "sheet/CellText.h"
#include "sheet/Charset.h"
#include "support/CountedMemory.h"

namespace sylk2tav {
namespace {

long allocations() { return testing::allocationCount(); }

TEST(CellTextAllocation, ShowingNumbersAndDecodingAsciiTakeNoMemory) {
  NumberFormat formats[] = {NumberFormat::general(), NumberFormat::fromPicture("0.00"),
                            NumberFormat::fromPicture("#,##0.00;(#,##0.00)"),
                            NumberFormat::fromPicture("0.00E+00"), NumberFormat::fromPicture("0%"),
                            NumberFormat::fromPicture("dd/mm/yyyy hh:mm")};
  double values[] = {0, 42, -1234, 1234.5, 0.25, -0.01, 45000.75, 1.0 / 3, 1e20, 1e-9};
  TextDecoder decoder("CP1252");
  std::string out;
  out.reserve(4096);
  long before = allocations();
  for (const NumberFormat& format : formats) {
    for (double value : values) {
      appendNumber(value, format, DateSystem::From1900, out);
      out += ' ';
    }
  }
  decoder.appendCp437("Widget; blue \"large\" 12", out);
  EXPECT_EQ(allocations() - before, 0) << out;

  // Text beyond ASCII goes through the decoder's own room, made once.
  decoder.appendCp437("Caf\xe9 cr\xe8me br\xfbl\xe9" "e, \x1bNBe\x1bNAa\x1bNCo and more", out);
  long afterFirst = allocations();
  decoder.appendCp437("Na\xefve caf\xe9 \x1bNHi\x1bNKc and the rest of a long text", out);
  EXPECT_EQ(allocations() - afterFirst, 0) << out;
}

}  // namespace
}  // namespace sylk2tav
