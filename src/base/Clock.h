// The clock that paces redraws: milliseconds of a monotonic clock, cheap to read, in 64
// bits so that no uptime overflows it.
#pragma once

#include <cstdint>

namespace sylk2tav {

// Milliseconds since some fixed point; only differences mean anything. Read on every print
// of the record loop, so it takes the cheapest monotonic clock the system has (to within
// a few milliseconds where that clock is coarse).
std::int64_t coarseMilliseconds();

}  // namespace sylk2tav
