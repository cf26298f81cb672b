/*
 * Supplies the system clock record from SDL's nanosecond ticks, performance counter and precise
 * delay, and converts ticks to nanoseconds by dividing before multiplying, so long spans don't
 * overflow.
 */
#include "host/app/clock.h"

#include <SDL3/SDL_timer.h>

namespace {

constexpr uint64_t kNsPerSecond = 1'000'000'000;

uint64_t system_counter(void*) { return SDL_GetPerformanceCounter(); }
void system_sleep(void*, uint64_t ns) { SDL_DelayPrecise(ns); }

// a * b / c truncated, for c > 0, as long as the result fits.
uint64_t mul_div(uint64_t a, uint64_t b, uint64_t c) { return a / c * b + a % c * b / c; }

}  // namespace

uint64_t clock_system_ns(void*) { return SDL_GetTicksNS(); }

const app_clock& app_clock_system() {
  static const app_clock clock{clock_system_ns, system_counter, SDL_GetPerformanceFrequency(), system_sleep,
                               nullptr};
  return clock;
}

uint64_t ticks_to_ns(uint64_t ticks, uint64_t frequency) {
  // A zero frequency gives 0 rather than a division by zero; 3e9 ticks at 1e7 Hz gives 300 x 1e9 +
  // 0 = 3e11 ns.
  return frequency ? mul_div(ticks, kNsPerSecond, frequency) : 0;
}

uint64_t ns_to_ticks(uint64_t ns, uint64_t frequency) { return mul_div(ns, frequency, kNsPerSecond); }
