// A scene's start: the work arenas emptied, the fixed areas made again.
#include "game/battle/scene_heap.h"

#include "game/battle/screen.h"
#include "game/effects/poly_effects.h"
#include "game/runtime/symbols.h"
#include "game/system/heap.h"
#include "game/system/rows/heap.h"

void heap_clear(Core& c) {
  auto state = c.record<HeapState>(core_addr(c, brc_sym_HeapState));
  state.st(HeapState::scratch, SCRATCHPAD_BASE);
  state.st(HeapState::current, state.ld(HeapState::base));
  // The label is only for the game's empty debug print.
  const uint32_t vertex = smalloc(c, VERTEX03_WORK_SIZE, 0);
  c.st_u32(core_addr(c, brc_sym_Vertex03Work_ptr), vertex);
  PolyEffInit(c);
  Screen_MemKeep(c);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(heap_clear, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_scene_heap = kFunctions;
