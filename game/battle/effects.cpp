// Effects: creation from a block, the common dust and splash requests, and the searches and mass
// deletions over the object and effect pools.
#include "game/battle/effects.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/links.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/battle/relations.h"
#include "game/draw/cells.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"

namespace {

constexpr ee_f64 kPriorityStep{0x3FF199999999999Au};  // 1.1: a new record sits just in front of its kind

// The creation flags EffectCreate hands to ParentFlagSet, in this order, with the link each asks for.
struct LinkAsk {
  uint32_t flag;
  uint32_t link;
};
constexpr LinkAsk kLinks[] = {
    {EFFECT_FIRST_POINT, LINKF_FIRST_POINT},
    {EFFECT_RANDOM_POINT, LINKF_RANDOM_POINT},
    {EFFECT_FOLLOW, LINKF_FOLLOW},
};

// What the instant kill removes of the losing side, in order: objects, effects or both of a kind.
struct Sweep {
  int32_t idno;
  bool objects, effects;
};
constexpr Sweep kInstantKillSweeps[] = {
    {82, true, false}, {50, true, false}, {80, true, false}, {68, true, false}, {72, true, false},
    {72, false, true}, {33, true, false}, {52, true, false}, {52, false, true}, {46, true, false},
    {46, false, true}, {43, true, false}, {43, false, true}, {74, true, false}, {74, false, true},
    {65, true, false}, {65, false, true},
};

bool in_water(Core& c, uint32_t work) {
  return c.ld_s32(core_addr(c, brc_sym_StageNumber)) == WATER_STAGE && c.ld(work, CharacterWork::posx) < WATER_EDGE;
}

uint32_t free_effect(Core& c) {
  const uint32_t pool = effect_works(c);
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
    const uint32_t w = pool + i * CharacterWork::bytes;
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) return w;
  }
  return 0;
}

// The priority minus 1.1 in the game's double precision, truncated toward zero.
int16_t stepped_priority(Core& c, int16_t priority) {
  const ee_f64 p = ee_soft_litodp(c, priority);
  const ee_f64 q = ee_soft_dpsub(c, p, kPriorityStep);
  return int16_t(ee_soft_dptoli(c, q));
}

}  // namespace

uint32_t EffectCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param) {
  const uint32_t flags = param != 0 ? uint32_t(c.ld(param, EffectCreateParam::flags)) & 0xFFFF : 0;
  if (flags & EFFECT_REUSE) {
    const uint32_t found = SearchEffectWork(c, parent, idno);
    if (found != 0) return found;
  }
  const uint32_t work = free_effect(c);
  if (work == 0) return 0;
  CharacterWork_InitialSub(c, work, idno, -1);
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::parent, parent);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_VISIBLE);

  uint8_t direction = 0;
  if (parent != 0) {
    direction = c.ld(parent, CharacterWork::direction);
    if (flags & EFFECT_FACE_AWAY) direction = direction == 0 ? 1 : 0;
  }
  w.st(CharacterWork::direction, direction);

  if (flags & EFFECT_AT) {
    w.st(CharacterWork::posx, c.ld(param, EffectCreateParam::x));
    w.st(CharacterWork::posy, c.ld(param, EffectCreateParam::y));
  }
  if (flags & EFFECT_FROM_PARENT) {
    const int32_t dx = c.ld(param, EffectCreateParam::x);
    w.st(CharacterWork::posx, c.ld(parent, CharacterWork::posx) + (direction == 0 ? -dx : dx));
    w.st(CharacterWork::posy, c.ld(parent, CharacterWork::posy) + c.ld(param, EffectCreateParam::y));
  } else if ((flags & EFFECT_AT) == 0 && parent != 0) {
    w.st(CharacterWork::posx, c.ld(parent, CharacterWork::posx));
    w.st(CharacterWork::posy, c.ld(parent, CharacterWork::posy));
  }

  if (flags & EFFECT_ACT) SetActNo(c, work, c.ld(param, EffectCreateParam::act));
  if (flags & EFFECT_VALUES) {
    w.st(CharacterWork::actvalue2, c.ld(param, EffectCreateParam::actvalue2));
    w.st(CharacterWork::pushx, c.ld(param, EffectCreateParam::pushx));
  }
  if (flags & EFFECT_ACTWORK) w.st(CharacterWork::actwork, c.ld(param, EffectCreateParam::actwork));
  for (const LinkAsk& l : kLinks) {
    if ((flags & l.flag) == 0) continue;
    guest_frame block(c, LinkBlock::bytes, true);
    c.st(block.addr(), LinkBlock::flags, l.link);
    ParentFlagSet(c, parent, work, block.addr());
  }
  if (flags & EFFECT_ANGLE) w.st(CharacterWork::angle, c.ld(param, EffectCreateParam::angle));
  w.st(CharacterWork::priority, stepped_priority(c, w.ld(CharacterWork::priority)));

  // The new record's side is still 0 here, so an effect always takes its kind's own table.
  w.st(CharacterWork::insttb, GetInstTbAddr(c, w.ld(CharacterWork::side), idno));
  SetAnimeNo(c, work, 0);
  w.st(CharacterWork::animestate, uint16_t(w.ld(CharacterWork::animestate) | ANIME_NEW_ACT));
  if (parent != 0) {
    w.st(CharacterWork::side, c.ld(parent, CharacterWork::side));
    const uint32_t sides = c.ld(parent, CharacterWork::status) & (STATUS_SIDE0 | STATUS_SIDE1);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) | sides);
  }
  if (flags & EFFECT_GRANDPARENT) w.st(CharacterWork::parent, c.ld(parent, CharacterWork::parent));
  return work;
}

// The caller's block is edited in place; without one, a zeroed block on the stack.
uint32_t EffectCreate_ActNo(Core& c, uint32_t parent, int32_t idno, uint32_t param, int32_t act) {
  if (param != 0) {
    c.st(param, EffectCreateParam::flags, int32_t(uint32_t(c.ld(param, EffectCreateParam::flags)) | EFFECT_ACT));
    c.st(param, EffectCreateParam::act, uint16_t(act));
    return EffectCreate(c, parent, idno, param);
  }
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACT));
  c.st(block.addr(), EffectCreateParam::act, uint16_t(act));
  return EffectCreate(c, parent, idno, block.addr());
}

uint32_t ObjectCreate(Core& c, uint32_t parent, int32_t idno) { return ObjectCreateA(c, parent, idno, 0); }

// The jump-off dust, or a splash in the water; none for a jump kind with bit 4.
void RqJmpEff(Core& c, uint32_t work) {
  if (c.ld(c.ld(work, CharacterWork::player), PlayerData::jumpkind) & 0x10) return;
  EffectCreate(c, work, in_water(c, work) ? EFFECT_SPLASH : EFFECT_DUST, 0);
}

void RqLndEff(Core& c, uint32_t work) {
  if (in_water(c, work)) {
    EffectCreate_ActNo(c, work, EFFECT_SPLASH, 0, 1);
    EffectCreate_ActNo(c, work, EFFECT_SPLASH, 0, 2);
    return;
  }
  EffectCreate_ActNo(c, work, EFFECT_DUST, 0, 2);
}

// Dust every second field of a damage slide, in two alternating acts.
void RqDmgEff(Core& c, uint32_t work) {
  const int16_t t = c.ld(work, CharacterWork::acttime);
  if ((t & 1) == 0) return;
  EffectCreate_ActNo(c, work, EFFECT_DUST, 0, (t & 2) ? 5 : 4);
}

// Ripples under a work standing in the water.
void RqHamon(Core& c, uint32_t work) {
  if (!in_water(c, work)) return;
  if (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) return;
  if (c.ld(work, CharacterWork::posy) != 0) return;
  EffectCreate_ActNo(c, work, EFFECT_SPLASH, 0, 1);
  EffectCreate_ActNo(c, work, EFFECT_SPLASH, 0, 2);
}

// The first alive effect of the kind on the work's side; the procedure word stays as it is.
uint32_t SearchEffectWork(Core& c, uint32_t work, int32_t idno) {
  const uint32_t pool = effect_works(c);
  const uint8_t side = c.ld(work, CharacterWork::side);
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
    const uint32_t r = pool + i * CharacterWork::bytes;
    if ((c.ld(r, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    if (c.ld(r, CharacterWork::idno) == uint16_t(idno) && c.ld(r, CharacterWork::side) == side) return r;
  }
  return 0;
}

uint32_t SearchEffectWorkActno(Core& c, uint32_t work, int32_t idno, int32_t act) {
  return SearchCharacterExecute(c, work, idno, act, SEARCH_IDNO | SEARCH_ACT);
}

uint32_t SearchObjectWorkActno(Core& c, uint32_t work, int32_t idno, int32_t act) {
  return SearchCharacterExecute(c, work, idno, act, SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_ACT);
}

// The owner's linked objects go at once, not at their next run.
void DeleteIttai(Core& c, uint32_t owner) {
  const uint32_t pool = object_works(c);
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i) {
    const uint32_t r = pool + i * CharacterWork::bytes;
    if ((c.ld(r, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    if (c.ld(r, CharacterWork::linkflags) == 0 || c.ld(r, CharacterWork::parent) != owner) continue;
    ObjectKill(c, r);
  }
}

// The searches run on behalf of the opponent, so they take the opponent's side.
void DeleteEffectByItigeki(Core& c, uint32_t work) {
  const uint32_t enemy = GetEnemyPlayer(c, work);
  for (const Sweep& s : kInstantKillSweeps) {
    if (s.objects) SearchCharacterExecute(c, enemy, s.idno, 0, SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_DELETE);
    if (s.effects) SearchCharacterExecute(c, enemy, s.idno, 0, SEARCH_IDNO | SEARCH_DELETE);
  }
  SearchCharacterExecute(c, enemy, 0, 0, SEARCH_OBJECTS | SEARCH_DELETE);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(EffectCreate, 0),          CORE_FN(EffectCreate_ActNo, 0),    CORE_FN(ObjectCreate, 0),
    CORE_FN(RqJmpEff, 0),              CORE_FN(RqLndEff, 0),              CORE_FN(RqDmgEff, 0),
    CORE_FN(RqHamon, 0),               CORE_FN(SearchEffectWork, 0),      CORE_FN(SearchEffectWorkActno, 0),
    CORE_FN(SearchObjectWorkActno, 0), CORE_FN(DeleteIttai, 0),           CORE_FN(DeleteEffectByItigeki, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_effects = kFunctions;
