// Work areas and heaps: two bump arenas reset as a whole at every scene change (a 0x30000-byte arena
// in main memory and the 16 KB scratchpad, which smalloc fills first), the C library's heap for
// blocks that live for the whole run, and the game's word copy.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/record.h"

// The arenas' state (at brc_sym_HeapState).
struct HeapState {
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

void heap_alloc(Core& c);                                  // once at boot: the main arena
void heap_clear(Core& c);                                  // both arenas empty, the scene's fixed areas again
uint32_t dmalloc(Core& c, uint32_t size, uint32_t name);  // from the main arena, or 0
uint32_t smalloc(Core& c, uint32_t size, uint32_t name);  // scratchpad while it fits, else dmalloc
void dfree(Core& c, uint32_t addr);                        // nothing: arenas are only reset whole
uint32_t mmalloc(Core& c, uint32_t size, uint32_t name);  // from the C library's heap, or 0
void memcopy(Core& c, uint32_t src, uint32_t dst, int32_t size);  // whole words, source first

extern const std::span<const core_fn_def> brc_fns_heap;
