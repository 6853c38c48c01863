#include <windows.h>

#include "base/Clock.h"

namespace sylk2tav {

std::int64_t coarseMilliseconds() { return static_cast<std::int64_t>(::GetTickCount64()); }

// Nothing interrupts a sleep on Windows; a pause is half a second at most, after which the
// caller looks at the console events.
bool sleepFor(std::int64_t& left) {
  ::Sleep(static_cast<DWORD>((left + 999'999) / 1'000'000));
  left = 0;
  return true;
}

}  // namespace sylk2tav
