// The stage creatures' shared frame; see creatures.h.
#include "game/effects/creatures.h"

#include "game/battle/random.h"
#include "game/battle/rows/round.h"
#include "game/system/rows/jobs.h"

// Reads the seed back after Random instead of using Random's return value, so callers can mask
// bits from the whole 32-bit seed.
uint32_t creature_seed_step(Core& c) {
  Random(c);
  return c.ld_u32(core_addr(c, brc_sym_RandomSeed));
}

bool creature_anime_done(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::animestate) & ANIME_DONE) != 0; }

int32_t creature_stage(Core& c) { return c.ld_s32(core_addr(c, brc_sym_StageNumber)); }

