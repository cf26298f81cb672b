// The game's byte and string functions, its integer clamps and its debug hooks.
//
// The game's versions are plain byte loops, so their results are the results of copying one byte at a
// time from the lowest address (memmove from the highest when the target lies above). The loops here
// give the same bytes with block copies where the ranges allow it, and fall back to the byte loop where
// a range leaves the linear memory, so a trap happens after the same stores.
#include <algorithm>
#include <cstring>

#include "game/system/libc.h"

namespace {

bool in_memory(const Core& c, uint32_t a, uint32_t n) { return uint64_t(a) + n <= c.mem_size; }

// n bytes copied upward one at a time: where dst lies inside [src, src + n) every byte read was
// written dst - src bytes earlier, so the first dst - src bytes repeat.
void copy_up(Core& c, uint32_t dst, uint32_t src, uint32_t n) {
  if (n == 0) return;
  if (!in_memory(c, dst, n) || !in_memory(c, src, n)) {
    for (uint32_t i = 0; i < n; ++i) c.st_u8(dst + i, c.ld_u8(src + i));
    return;
  }
  const uint32_t period = dst - src;
  if (dst <= src || period >= n) {
    c.copy(dst, src, n);
    return;
  }
  c.copy(dst, src, period);
  for (uint32_t done = period; done < n;) {  // done stays a multiple of the period until the last piece
    const uint32_t k = std::min(done, n - done);
    c.copy(dst + done, dst, k);
    done += k;
  }
}

// The length of the string at s, or false when no NUL comes before the end of the linear memory.
bool find_nul(const Core& c, uint32_t s, uint32_t& len) {
  if (s >= c.mem_size) return false;
  const void* z = std::memchr(c.mem + s, 0, c.mem_size - s);
  if (!z) return false;
  len = uint32_t(static_cast<const uint8_t*>(z) - (c.mem + s));
  return true;
}

// Copies the string at src to dst, with its NUL when asked, as the loop `while ((*d = *s)) d++, s++`
// does; returns the address after the last non-NUL byte written.
uint32_t copy_string(Core& c, uint32_t dst, uint32_t src, bool with_nul) {
  uint32_t len = 0;
  const bool terminated = find_nul(c, src, len);
  if (!terminated || !in_memory(c, dst, len + 1)) {
    // The loop runs into the end of the linear memory: the same stores, then the same trap.
    for (uint32_t i = 0;; ++i) {
      const uint8_t b = c.ld_u8(src + i);
      if (b == 0 && !with_nul) return dst + i;
      c.st_u8(dst + i, b);
      if (b == 0) return dst + i;
    }
  }
  // A target inside the source string overwrites the NUL before the loop reads it: the loop would
  // repeat the string up to the end of the memory. It traps at once instead, writing nothing.
  if (src < dst && dst <= src + len) core_raise(WASM_RT_TRAP_OOB);
  c.copy(dst, src, len + (with_nul ? 1 : 0));
  return dst + len;
}

}  // namespace

namespace clib {

uint32_t memcpy(Core& c, uint32_t dst, uint32_t src, uint32_t n) {
  copy_up(c, dst, src, n);
  return dst;
}

uint32_t memmove(Core& c, uint32_t dst, uint32_t src, uint32_t n) {
  if (dst < src) {
    copy_up(c, dst, src, n);
  } else if (in_memory(c, dst, n) && in_memory(c, src, n)) {
    c.copy(dst, src, n);  // from the highest address down: what memmove gives
  } else {
    for (uint32_t i = n; i-- > 0;) c.st_u8(dst + i, c.ld_u8(src + i));
  }
  return dst;
}

uint32_t memset(Core& c, uint32_t dst, int32_t ch, uint32_t n) {
  if (in_memory(c, dst, n))
    c.fill(dst, uint8_t(ch), n);
  else
    for (uint32_t i = 0; i < n; ++i) c.st_u8(dst + i, uint8_t(ch));
  return dst;
}

int32_t memcmp(Core& c, uint32_t a, uint32_t b, uint32_t n) {
  if (in_memory(c, a, n) && in_memory(c, b, n)) {
    const uint8_t* pa = c.mem + a;
    const uint8_t* pb = c.mem + b;
    const auto [x, y] = std::mismatch(pa, pa + n, pb);
    return x == pa + n ? 0 : int32_t(*x) - int32_t(*y);
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t x = c.ld_u8(a + i), y = c.ld_u8(b + i);
    if (x != y) return int32_t(x) - int32_t(y);
  }
  return 0;
}

uint32_t strcpy(Core& c, uint32_t dst, uint32_t src) {
  copy_string(c, dst, src, true);
  return dst;
}

uint32_t strcat(Core& c, uint32_t dst, uint32_t src) {
  copy_string(c, dst + strlen(c, dst), src, true);
  return dst;
}

int32_t strcmp(Core& c, uint32_t a, uint32_t b) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t x = c.ld_u8(a + i), y = c.ld_u8(b + i);
    if (x != y || x == 0) return int32_t(x) - int32_t(y);
  }
}

uint32_t strlen(Core& c, uint32_t s) {
  uint32_t len = 0;
  if (!find_nul(c, s, len)) core_raise(WASM_RT_TRAP_OOB);  // the loop reads past the memory's end
  return len;
}

void strmarge(Core& c, uint32_t dst, uint32_t s1, uint32_t s2) {
  uint32_t end = copy_string(c, dst, s1, false);
  end = copy_string(c, end, s2, false);
  c.st_u8(end, 0);
}

int32_t abs(Core&, int32_t x) { return x < 0 ? int32_t(0u - uint32_t(x)) : x; }

int32_t g_round(Core&, int32_t v, int32_t max, int32_t min) {
  if (v > max) return max;
  return v > min ? v : min;
}

int32_t g_roundmin(Core&, int32_t v, int32_t min) { return v > min ? v : min; }
int32_t g_roundmax(Core&, int32_t v, int32_t max) { return v < max ? v : max; }

void debugf(Core&, uint32_t, uint32_t) {}
void fdebugf(Core&, uint32_t, uint32_t, uint32_t) {}
void trapa(Core&, uint32_t) {}

}  // namespace clib
