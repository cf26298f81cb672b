// The object pool's records and the pools' searches.
#include "game/battle/objects.h"

#include "game/battle/acts.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/rows/pools.h"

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

// Scans one pool in order for the alive records the mode asks for. Without the delete or execute
// bits the first match is the result (and the procedure word stays); otherwise every match is marked
// or handed to the procedure, and a scan that reaches the end clears the word and gives 0.
uint32_t SearchCharacterExecute(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t mode) {
  const bool objects = (mode & SEARCH_OBJECTS) != 0;
  const uint32_t count = objects ? OBJECT_WORKS : EFFECT_WORKS;
  // The pool's pointer and the work's side are read for every record, as the game does; only a store or
  // a procedure can change them, so they are read again after those and kept otherwise (the side from
  // its first use on).
  auto pool_now = [&] { return objects ? object_works(c) : effect_works(c); };
  uint32_t pool = pool_now();
  int32_t side = -1;
  auto changed = [&] {
    pool = pool_now();
    side = -1;
  };
  for (uint32_t r : pool_works(pool, count)) {
    const uint32_t status = c.ld(r, CharacterWork::status);
    if ((status & STATUS_ALIVE) == 0) continue;
    const uint16_t kind = c.ld(r, CharacterWork::idno);
    if (mode & SEARCH_ANY_SIDE) {
      if (kind < IDNO_FIRST_OBJECT || kind > IDNO_LAST_OBJECT) continue;
    } else {
      const uint8_t own = c.ld(r, CharacterWork::side);
      if (side < 0) side = c.ld(work, CharacterWork::side);
      if (own != side) continue;
    }
    if ((mode & SEARCH_IDNO) && kind != uint16_t(idno)) continue;
    if ((mode & SEARCH_ACT) && c.ld(r, CharacterWork::actno) != uint16_t(act)) continue;
    const uint32_t parent = c.ld(r, CharacterWork::parent);
    if ((mode & SEARCH_FOLLOWER) && ((c.ld(r, CharacterWork::linkflags) & LINK_FOLLOW) == 0 || parent != work)) continue;
    if ((mode & SEARCH_CHILD) && parent != work) continue;
    if (mode & SEARCH_DELETE) {
      c.st(r, CharacterWork::status, status | STATUS_DELETE);
      changed();
      continue;
    }
    if ((mode & SEARCH_EXECUTE) == 0) return r;
    call_indirect<ActFn>(c, c.ld_u32(core_addr(c, brc_sym_SearchProc)), r);
    changed();
  }
  c.st_u32(core_addr(c, brc_sym_SearchProc), 0);
  return 0;
}

void SetSearchExecProcAddr(Core& c, uint32_t proc) { c.st_u32(core_addr(c, brc_sym_SearchProc), proc); }

namespace {
const core_fn_def kFunctions[] = {CORE_FN(ObjectKill, 0), CORE_FN(SearchCharacterExecute, 0),
                                  CORE_FN(SetSearchExecProcAddr, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_objects = kFunctions;
