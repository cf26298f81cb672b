/*
 * Carries the Core's out-of-line code: trap raisers that throw core_trap for the host to catch,
 * notes passed out through the link record, the out-of-bounds trap, block stores that mark each
 * page they write, and integer division by the wasm rules. The mark array is the process-wide page
 * map that every Core store writes, and brc_core_dirty reads the same bytes as plain 0/1 for the
 * host.
 */
#include "game/runtime/core.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "game/runtime/link.h"

core_page_mark brc_core_page_marks[1u << 20];
uint8_t (&brc_core_dirty)[1u << 20] = reinterpret_cast<uint8_t (&)[1u << 20]>(brc_core_page_marks);
uint8_t brc_core_read[1u << 20];

void core_raise(wasm_rt_trap_t code) { throw core_trap{code}; }
void core_raise_what(wasm_rt_trap_t code, const char* what) { throw core_trap{code, what}; }

void core_raise_printf(wasm_rt_trap_t code, const char* fmt, ...) {
  // A trap's text only: nothing here reaches guest memory.
  thread_local char line[256];
  // The buffer is thread_local, not local, because the thrown core_trap keeps only its pointer;
  // text past 255 characters is cut off.
  std::va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  throw core_trap{code, line};
}

void core_note(const Core& c, const char* fmt, ...) {
  // With no link record or no note callback, the note is dropped before anything is formatted.
  if (!c.link || !c.link->note) return;
  char line[256];
  std::va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  c.link->note(c.link->note_user, line);
}

void Core::out_of_bounds(uint32_t a) const {
  // unbound_ref gives a name only when a is a module-data word that nothing bound; any other
  // address gets the plain out-of-bounds trap.
  if (const char* name = link ? link->unbound_ref(a) : nullptr)
    core_raise_printf(WASM_RT_TRAP_OOB, "%s has no address in this release", name);
  core_raise(WASM_RT_TRAP_OOB);
}

namespace {

// A block store's marks: every page of [dst, dst + n), n >= 1.
void mark_every_page(uint32_t dst, uint32_t n) {
  // Page numbers are computed in 64 bits so a span ending at 0xFFFFFFFF cannot wrap; dst 0x1FFF, n
  // 2 marks pages 1 and 2.
  for (uint64_t p = dst >> CORE_PAGE_SHIFT; p <= (uint64_t(dst) + n - 1) >> CORE_PAGE_SHIFT; ++p)
    brc_core_page_marks[p] = core_page_mark::dirty;
}

}  // namespace

void Core::copy(uint32_t dst, uint32_t src, uint32_t n) {
  if (n == 0) return;
  // Both spans are checked before any byte moves, so a bad span traps with memory untouched.
  check(dst, n);
  check(src, n);
  std::memmove(mem + dst, mem + src, n);
  mark_every_page(dst, n);
}

void Core::fill(uint32_t dst, uint8_t byte, uint32_t n) {
  if (n == 0) return;
  check(dst, n);
  std::memset(mem + dst, byte, n);
  mark_every_page(dst, n);
}

void Core::copy_up_long(uint32_t dst, uint32_t src, uint32_t n) {
  if (n == 0) return;
  check(dst, n);
  check(src, n);
  // period wraps to a large value when dst is below src and is 0 when they are equal, so both take
  // the block copy. dst = src + 3 with n = 10 copies pieces of 3, 6, then 1.
  const uint32_t period = dst - src;
  if (period - 1 >= n - 1) {
    std::memmove(mem + dst, mem + src, n);  // no overlap that repeats (or onto itself): a block copy
  } else {
    // In growing pieces, as copy_up_short: each reads only bytes that are already final.
    for (uint32_t done = 0; done < n;) {
      const uint32_t k = n - done < done + period ? n - done : done + period;
      std::memcpy(mem + dst + done, mem + src, k);
      done += k;
    }
  }
  if (n <= CORE_PAGE_SIZE)
    mark(dst, n);
  else
    mark_every_page(dst, n);
}

int32_t core_div_s32(int32_t a, int32_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  if (a == INT32_MIN && b == -1) core_raise(WASM_RT_TRAP_INT_OVERFLOW);
  return a / b;
}
int32_t core_rem_s32(int32_t a, int32_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  // b == -1 returns 0 directly, since INT32_MIN % -1 would overflow in C++.
  return b == -1 ? 0 : a % b;
}
uint32_t core_div_u32(uint32_t a, uint32_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  return a / b;
}
uint32_t core_rem_u32(uint32_t a, uint32_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  return a % b;
}
int64_t core_div_s64(int64_t a, int64_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  if (a == INT64_MIN && b == -1) core_raise(WASM_RT_TRAP_INT_OVERFLOW);
  return a / b;
}
int64_t core_rem_s64(int64_t a, int64_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  return b == -1 ? 0 : a % b;
}
uint64_t core_div_u64(uint64_t a, uint64_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  return a / b;
}
uint64_t core_rem_u64(uint64_t a, uint64_t b) {
  if (b == 0) core_raise(WASM_RT_TRAP_DIV_BY_ZERO);
  return a % b;
}
