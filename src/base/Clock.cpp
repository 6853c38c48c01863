#include "base/Clock.h"

#include <time.h>

#include <chrono>

namespace sylk2tav {

std::int64_t coarseMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
  // Linux's coarse clock is read without asking the hardware, at a tenth of the cost.
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
#else
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
#endif
}

}  // namespace sylk2tav
