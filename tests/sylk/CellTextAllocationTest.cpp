// The record loop shows every number and decodes every text of a sheet: once `out` has room,
// neither may allocate. This file counts the allocations of the whole test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "sylk/CellText.h"
#include "sylk/Charset.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace sylk2tav {
namespace {

TEST(CellTextAllocation, ShowingNumbersAndDecodingAsciiTakeNoMemory) {
  NumberFormat formats[] = {NumberFormat::general(), NumberFormat::fromPicture("0.00"),
                            NumberFormat::fromPicture("#,##0.00;(#,##0.00)"),
                            NumberFormat::fromPicture("0.00E+00"), NumberFormat::fromPicture("0%"),
                            NumberFormat::fromPicture("dd/mm/yyyy hh:mm")};
  double values[] = {0, 42, -1234, 1234.5, 0.25, -0.01, 45000.75, 1.0 / 3, 1e20, 1e-9};
  TextDecoder decoder("CP1252");
  std::string out;
  out.reserve(4096);
  long before = allocations.load();
  for (const NumberFormat& format : formats) {
    for (double value : values) {
      appendNumber(value, format, DateSystem::From1900, out);
      out += ' ';
    }
  }
  decoder.appendCp437("Widget; blue \"large\" 12", out);
  EXPECT_EQ(allocations.load() - before, 0) << out;

  // Text beyond ASCII goes through the decoder's own room, made once.
  decoder.appendCp437("Caf\xe9 cr\xe8me br\xfbl\xe9" "e, \x1bNBe\x1bNAa\x1bNCo and more", out);
  long afterFirst = allocations.load();
  decoder.appendCp437("Na\xefve caf\xe9 \x1bNHi\x1bNKc and the rest of a long text", out);
  EXPECT_EQ(allocations.load() - afterFirst, 0) << out;
}

}  // namespace
}  // namespace sylk2tav
