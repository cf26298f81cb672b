// The object pool's records.
#include "game/battle/objects.h"

#include "game/battle/pools.h"

// The record is cleared and free again, but keeps what its pool bound to it for good: its
// parameter records, palette and texture slots.
void ObjectKill(Core& c, uint32_t work) {
  const uint32_t hit = c.ld(work, CharacterWork::hitparam);
  const uint32_t damage = c.ld(work, CharacterWork::damageparam);
  const uint8_t palno = c.ld(work, CharacterWork::palno);
  const int16_t slottop = c.ld(work, CharacterWork::slottop);
  const int16_t slotcount = c.ld(work, CharacterWork::slotcount);
  CharacterWork_Clear(c, work);
  c.st(work, CharacterWork::hitparam, hit);
  c.st(work, CharacterWork::damageparam, damage);
  c.st(work, CharacterWork::palno, palno);
  c.st(work, CharacterWork::slottop, slottop);
  c.st(work, CharacterWork::slotcount, slotcount);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(ObjectKill, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_objects = kFunctions;
