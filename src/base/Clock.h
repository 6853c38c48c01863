// The clock that paces redraws and pauses: milliseconds of a monotonic clock, cheap to
// read, in 64 bits so that no uptime overflows it. Clock-posix.cpp and Clock-win32.cpp.
#pragma once

#include <cstdint>

namespace sylk2tav {

// Milliseconds since some fixed point; only differences mean anything. Read on every print
// of the record loop, so it takes the cheapest monotonic clock the system has (to within
// a few milliseconds where that clock is coarse).
std::int64_t coarseMilliseconds();

// Sleeps for the nanoseconds in `left`. False when a signal cut the sleep short; `left`
// then holds what remains.
bool sleepFor(std::int64_t& left);

}  // namespace sylk2tav
