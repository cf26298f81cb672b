// The clocks that the main program's timing reads, in one record so that tests can run it over
// time they move by hand: a monotonic nanosecond clock, the performance counter with its
// frequency, and a precise sleep. The system's clock reads SDL.
#pragma once

#include <cstdint>

// Reads a monotonic clock (nanoseconds or counter ticks, as the field that holds it says).
using clock_read = uint64_t (*)(void* user);

struct app_clock {
  clock_read ns = nullptr;                              // monotonic nanoseconds
  clock_read counter = nullptr;                         // the performance counter
  uint64_t frequency = 0;                               // counter ticks a second
  void (*sleep_ns)(void* user, uint64_t ns) = nullptr;  // returns once ns have passed
  void* user = nullptr;
};

// SDL_GetTicksNS, SDL_GetPerformanceCounter and its frequency, SDL_DelayPrecise.
const app_clock& app_clock_system();
// SDL_GetTicksNS as a clock_read (the user pointer is ignored).
uint64_t clock_system_ns(void* user);

inline uint64_t clock_now_ns(const app_clock& c) { return c.ns(c.user); }
inline uint64_t clock_counter(const app_clock& c) { return c.counter(c.user); }
inline void clock_sleep_ns(const app_clock& c, uint64_t ns) { c.sleep_ns(c.user, ns); }

// Counter ticks to nanoseconds and back, truncated, without overflowing on long spans.
uint64_t ticks_to_ns(uint64_t ticks, uint64_t frequency);
uint64_t ns_to_ticks(uint64_t ns, uint64_t frequency);
