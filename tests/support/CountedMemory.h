// Counts what a test program allocates through operator new, for the tests of how much
// memory a reading takes: the allocations made, the bytes they hold now, and the most they
// held since the peak was last set back. A program that links CountedMemory.cpp counts.
#pragma once

#include <cstddef>

namespace sylk2tav::testing {

long allocationCount();
std::size_t liveBytes();
std::size_t peakLiveBytes();
// Sets the peak to the bytes held now.
void resetPeakLiveBytes();

}  // namespace sylk2tav::testing
