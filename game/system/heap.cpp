// Work areas and heaps. Allocation is a bump of one word with no per-block header, so a scene's
// blocks cost nothing to release: heap_clear (game/battle/scene_heap.h) forgets them all at once.
#include "game/system/heap.h"

#include "game/runtime/symbols.h"
#include "game/system/libc.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/libc.h"

void heap_alloc(Core& c) {
  const uint32_t state = core_addr(c, brc_sym_HeapState);
  const uint32_t a = clib::_malloc_r(c, c.ld_u32(brc_sym_impure_ptr), HEAP_ARENA_SIZE);
  // The game goes on with an arena at address 0 and hands out low memory; the port stops instead.
  if (a == 0) core_raise_what(WASM_RT_TRAP_UNREACHABLE, "heap_alloc: the C library has no room for the work arena");
  c.st(state, HeapState::base, a);
  c.st(state, HeapState::current, a);
  c.st(state, HeapState::end, a + HEAP_ARENA_SIZE);
}

void dfree(Core&, uint32_t) {}

uint32_t mmalloc(Core& c, uint32_t size, uint32_t) { return clib::_malloc_r(c, c.ld_u32(brc_sym_impure_ptr), size); }

void memcopy(Core& c, uint32_t src, uint32_t dst, int32_t size) {
  for (int32_t done = 0; done < size; done += 4) c.st_u32(dst + uint32_t(done), c.ld_u32(src + uint32_t(done)));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(heap_alloc, 0), CORE_FN(dmalloc, 0), CORE_FN(smalloc, 0),
    CORE_FN(dfree, 0),      CORE_FN(mmalloc, 0),    CORE_FN(memcopy, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_heap = kFunctions;
