// The clock of the program's intervals and pauses: monotonic, and cheap to read, since the
// record loop asks it on every print; a resolution of a few milliseconds is enough.
#pragma once

#include <cstdint>

namespace sylk2tav {

std::int64_t coarseMilliseconds();

// Sleeps for the nanoseconds in `left`. False when a signal cut the sleep short; `left`
// then holds what remains.
bool sleepFor(std::int64_t& left);

}  // namespace sylk2tav
