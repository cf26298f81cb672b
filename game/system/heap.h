// Work areas and heaps: two bump arenas reset as a whole at every scene change (a 0x30000-byte arena
// in main memory and the 16 KB scratchpad, which smalloc fills first), the C library's heap for
// blocks that live for the whole run, and the game's word copy.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"
#include "game/runtime/symbols.h"
#include "game/system/rows/heap.h"

// The arenas' state (at brc_sym_HeapState).
struct HeapState : brc_record<HeapState> {
  static constexpr field<uint32_t> base{0};     // the main arena, from the C library
  static constexpr field<uint32_t> current{4};  // its next free byte
  static constexpr field<uint32_t> end{8};      // base + HEAP_ARENA_SIZE
  static constexpr field<uint32_t> scratch{12}; // the scratchpad's next free byte
  static constexpr uint32_t bytes = 16;
};
BRC_RECORD(HeapState, base, current, end, scratch);

inline constexpr uint32_t HEAP_ARENA_SIZE = 0x30000;
inline constexpr uint32_t SCRATCHPAD_BASE = 0x70000000;
inline constexpr uint32_t SCRATCHPAD_SIZE = 0x4000;
inline constexpr uint32_t VERTEX03_WORK_SIZE = 1024;

void heap_alloc(Core& c);                                         // once at boot: the main arena
inline uint32_t dmalloc(Core& c, uint32_t size, uint32_t name);   // from the main arena, or 0 (below)
inline uint32_t smalloc(Core& c, uint32_t size, uint32_t name);   // scratchpad while it fits, else dmalloc (below)
void dfree(Core& c, uint32_t addr);                               // nothing: arenas are only reset whole
uint32_t mmalloc(Core& c, uint32_t size, uint32_t name);          // from the C library's heap, or 0
void memcopy(Core& c, uint32_t src, uint32_t dst, int32_t size);  // whole words, source first

extern const std::span<const core_fn_def> brc_fns_heap;

// The two arena allocators are a few instructions each and the game calls them all over, so they are
// defined here, where the compiler can put them in place: a call would cost as much as the bump.
namespace heap_detail {
// Sizes go up to the next multiple of 16, so every block starts on a 16-byte boundary.
constexpr uint32_t round16(uint32_t size) { return (size + 15u) & ~15u; }
}  // namespace heap_detail

inline uint32_t dmalloc(Core& c, uint32_t size, uint32_t) {
  auto state = c.record<HeapState>(core_addr(c, brc_sym_HeapState));
  const uint32_t current = state.ld(HeapState::current);
  const uint32_t next = current + heap_detail::round16(size);
  if (state.ld(HeapState::end) < next) return 0;
  state.st(HeapState::current, next);
  return current;
}

inline uint32_t smalloc(Core& c, uint32_t size, uint32_t name) {
  auto state = c.record<HeapState>(core_addr(c, brc_sym_HeapState));
  const uint32_t scratch = state.ld(HeapState::scratch);
  const uint32_t rounded = heap_detail::round16(size);
  if (int32_t(scratch - SCRATCHPAD_BASE + rounded) <= int32_t(SCRATCHPAD_SIZE)) {
    state.st(HeapState::scratch, scratch + rounded);
    return scratch;
  }
  return dmalloc(c, size, name);
}
