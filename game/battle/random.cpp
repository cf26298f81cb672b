// Random numbers. Replays and lockstep traces depend on the exact number and order of draws, so
// every draw goes through the seed word, one step each.
#include "game/battle/random.h"

#include "game/records/battle.h"
#include "game/system/rows/jobs.h"

namespace {
uint32_t step(Core& c) {
  const uint32_t at = core_addr(c, brc_sym_RandomSeed);
  const uint32_t seed = c.ld_u32(at) * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  c.st_u32(at, seed);
  return seed;
}
}  // namespace

int32_t Random(Core& c) { return int32_t(step(c) & 0xFFFF); }

// The mask keeps the bits of 2r - 1: a power-of-two range gives every offset -r .. r - 1, any other
// range only some of them.
void RandMove(Core& c, uint32_t work, uint32_t range) {
  const uint32_t mask = (2 * range - 1) & 0xFFFF;
  const uint32_t x = step(c);
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + int32_t(((x & mask) - range) * 100));
  const uint32_t y = step(c);
  c.st(work, CharacterWork::posy, c.ld(work, CharacterWork::posy) + int32_t(((y & mask) - range) * 100));
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(Random, 0), CORE_FN(RandMove, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_random = kFunctions;
