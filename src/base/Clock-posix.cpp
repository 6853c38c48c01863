#include "base/Clock.h"

#include <time.h>

#include <cerrno>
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

bool sleepFor(std::int64_t& left) {
  timespec wait{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
  timespec remaining{};
  if (::nanosleep(&wait, &remaining) == 0 || errno != EINTR) {
    left = 0;
    return true;
  }
  left = std::int64_t{remaining.tv_sec} * 1'000'000'000 + remaining.tv_nsec;
  return false;
}

}  // namespace sylk2tav
