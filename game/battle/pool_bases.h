// Each pool's first record: the word at its pointer row. Apart from pools.h so that only the code that
// walks the pools reads the pools' rows: a change to those rows rebuilds these files, not every file
// that needs a pool's size.
#pragma once

#include <cstdint>

#include "game/records/rows/pools.h"
#include "game/runtime/core.h"

// Inline: the passes over a pool read it again for every record, as anything a record runs may move it.
inline uint32_t player_works(Core& c) { return c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr)); }
inline uint32_t object_works(Core& c) { return c.ld_u32(core_addr(c, brc_sym_ObjectWork_ptr)); }
inline uint32_t effect_works(Core& c) { return c.ld_u32(core_addr(c, brc_sym_EffectWork_ptr)); }
inline uint32_t cockpit_works(Core& c) { return c.ld_u32(core_addr(c, brc_sym_CockpitWork_ptr)); }
