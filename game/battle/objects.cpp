// The object pool: its per-field pass, creation, movement, collision results and the pools' searches.
#include "game/battle/objects.h"

#include <array>
#include <iterator>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/bounds.h"
#include "game/battle/effects.h"
#include "game/battle/hits.h"
#include "game/battle/links.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/rows/objects.h"
#include "game/records/rows/pools.h"
#include "game/chars/object_checks.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"

namespace {

enum text : uint32_t { kBallFound, kBallNotFound };
constexpr std::string_view kTexts[] = {"SearchBall Found\n", "SearchBall Not Found\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 48, "the texts outgrow their row in game/battle/objects.rows");

}  // namespace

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
  for (work_addr r : pool_works(pool, count)) {
    if (r == work) continue;  // never the calling work itself, even inside the scanned pool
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
    const work_addr parent = c.ld(r, CharacterWork::parent);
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

uint32_t delete_side_chain(Core& c, uint32_t work) {
  SearchCharacterExecute(c, work, IDNO_CHAIN, 0, SEARCH_IDNO | SEARCH_ACT | SEARCH_DELETE);
  return SearchCharacterExecute(c, work, IDNO_CHAIN, 0, SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_DELETE);
}

namespace {

bool alive(Core& c, uint32_t r) { return (c.ld(r, CharacterWork::status) & STATUS_ALIVE) != 0; }

// The first alive record of a pool with the kind and the work's side, or 0.
uint32_t first_of_side(Core& c, uint32_t pool, uint32_t count, uint32_t work, int32_t idno) {
  const uint8_t side = c.ld(work, CharacterWork::side);
  for (work_addr r : pool_works(pool, count)) {
    if (!alive(c, r)) continue;
    if (c.ld(r, CharacterWork::idno) == uint16_t(idno) && c.ld(r, CharacterWork::side) == side) return r;
  }
  return 0;
}

}  // namespace

uint32_t SearchObjectWork(Core& c, uint32_t work, int32_t idno) {
  return first_of_side(c, object_works(c), OBJECT_WORKS, work, idno);
}

uint32_t SearchCockpitObjectWork(Core& c, uint32_t work, int32_t idno) {
  return first_of_side(c, cockpit_works(c), COCKPIT_WORKS, work, idno);
}

uint32_t SearchEffectWorkLocalid_IgnorePadid(Core& c, uint32_t, int32_t idno, int32_t localid) {
  const uint32_t pool = effect_works(c);
  for (work_addr r : pool_works(pool, EFFECT_WORKS)) {
    if (!alive(c, r)) continue;
    if (c.ld(r, CharacterWork::idno) == uint16_t(idno) && c.ld(r, CharacterWork::actwork) == int16_t(localid)) return r;
  }
  return 0;
}

uint32_t SearchObjectWorkActnoLocalid(Core& c, uint32_t work, int32_t idno, int32_t act, int32_t localid) {
  const uint32_t pool = object_works(c);
  const uint8_t side = c.ld(work, CharacterWork::side);
  for (work_addr r : pool_works(pool, OBJECT_WORKS)) {
    if (!alive(c, r)) continue;
    if (c.ld(r, CharacterWork::idno) != uint16_t(idno) || c.ld(r, CharacterWork::side) != side) continue;
    if (c.ld(r, CharacterWork::actno) == uint16_t(act) && c.ld(r, CharacterWork::actwork) == int16_t(localid)) return r;
  }
  return 0;
}

// The function may make, delete or move objects: the pool and the side are read again for each record.
uint32_t SearchObjectWorkActnowithFuncExec(Core& c, uint32_t work, int32_t idno, int32_t act, uint32_t fn) {
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i) {
    const work_addr r = pool_work(object_works(c), i);
    if (!alive(c, r)) continue;
    if (c.ld(r, CharacterWork::idno) != uint16_t(idno)) continue;
    if (c.ld(r, CharacterWork::side) != c.ld(work, CharacterWork::side)) continue;
    if (c.ld(r, CharacterWork::actno) != uint16_t(act)) continue;
    call_indirect<ActFn>(c, fn, r);
  }
  return 0;
}

uint32_t SearchBall(Core& c, uint32_t work) {
  const uint32_t pool = object_works(c);
  const uint8_t side = c.ld(work, CharacterWork::side);
  uint32_t found = 0;
  for (work_addr r : pool_works(pool, OBJECT_WORKS)) {
    if (!alive(c, r)) continue;
    if (c.ld(r, CharacterWork::idno) != IDNO_BALL || c.ld(r, CharacterWork::side) != side) continue;
    if (c.ld(r, CharacterWork::attackflags) & ATTACK_BALL) {
      found = r;
      break;
    }
  }
  guest_args ap(c, {});
  clib::debugf(c, brc_sym_ObjectTexts + kPool.off[found != 0 ? kBallFound : kBallNotFound], ap.addr());
  return found;
}

uint32_t ObjectCreateA(Core& c, uint32_t parent, int32_t idno, uint32_t param) {
  const uint32_t flags = param != 0 ? uint32_t(c.ld(param, EffectCreateParam::flags)) & 0xFFFF : 0;
  if (flags & EFFECT_REUSE) {
    const uint32_t found = SearchObjectWork(c, parent, idno);
    if (found != 0) return found;
  }
  const uint32_t work = CharacterWork_Initial(c, WORK_OBJECT, idno);
  if (work == 0) return 0;
  setup_created_work(c, work, parent, idno, param, flags);
  return work;
}

uint32_t ObjectCreate_ActNo(Core& c, uint32_t parent, int32_t idno, uint32_t param, int32_t act) {
  return create_in_act(c, parent, idno, param, act, ObjectCreateA);
}

// The same step as an effect's: the x speed, then the jump control while it runs.
void ObjectMove(Core& c, uint32_t work) { EffectMove(c, work); }

namespace {

// The kinds whose collision results their owner's callback turns into what the object does next.
struct ColliKind {
  uint16_t idno;
  void (*check)(Core&, uint32_t);
};
constexpr ColliKind kColliKinds[] = {
    {32, DZSW_ColliCheck}, {33, MLRG_ColliCheck}, {34, VEBL_ColliCheck}, {35, ZTED_ColliCheck},
    {37, JMHS_ColliCheck}, {40, CHCB_ColliCheck}, {41, KYSE_ColliCheck}, {43, FANG_ColliCheck},
    {44, SLTR_ColliCheck}, {49, VETB_ColliCheck}, {50, VEMC_ColliCheck}, {63, JYEF_ColliCheck},
    {67, DZBT_ColliCheck}, {85, JYCO_ColliCheck}, {86, KYSE_ColliCheck}, {87, KREF_ColliCheck},
    {96, JSEX_ColliCheck},
};

// Each kind's callback, or none: the pass looks one up for every object every field.
using colli_fn = void (*)(Core&, uint32_t);
constexpr auto kColliByKind = [] {
  std::array<colli_fn, IDNO_LAST_OBJECT + 1> by_kind{};
  for (const ColliKind& k : kColliKinds) by_kind[k.idno] = k.check;
  return by_kind;
}();

}  // namespace

void ObjectColliCheck(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  const int8_t hit = w.ld(CharacterWork::hitflag);
  if (hit != 0) {
    w.st(CharacterWork::stopkind, uint8_t(hit));
    w.st(CharacterWork::hitcount, uint8_t(w.ld(CharacterWork::hitcount) + 1));
    w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_NO_ATTACK);
    const uint32_t marks = hit == -1 ? OBJECT_CONNECTED | OBJECT_CONNECTED_SPECIAL : OBJECT_CONNECTED;
    w.st(CharacterWork::attackflags, w.ld(CharacterWork::attackflags) | marks);
    if (w.ld(CharacterWork::atkflag2) & OBJECT_HIT_STOP)
      SetHitStop(c, work, w.ld(CharacterWork::animeflags), w.ld(CharacterWork::atklevel), 0);
  }
  const uint8_t struck = w.ld(CharacterWork::damageflag);
  if (struck != 0) {
    w.st(CharacterWork::stopkind, struck);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_NO_ATTACK);
    w.st(CharacterWork::attackflags, w.ld(CharacterWork::attackflags) | OBJECT_CONNECTED | OBJECT_STRUCK);
  }
  const uint16_t idno = w.ld(CharacterWork::idno);
  if (idno == IDNO_PO_BOMB) {
    // The bomb's own reaction stands here: a hit in its flight act sets it off, keeping its speed.
    if (w.ld(CharacterWork::actno) == PO_BOMB_FLIGHT && w.ld(CharacterWork::hitflag) != 0)
      SetActNo(c, work, ACT_KEEP_XSPEED | PO_BOMB_BURST);
  } else if (idno < kColliByKind.size() && kColliByKind[idno] != nullptr) {
    kColliByKind[idno](c, work);
  }
  w.st(CharacterWork::collimarks, uint16_t(0));
}

namespace {

bool unrun(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & (STATUS_RUN | STATUS_ALIVE)) == STATUS_ALIVE; }

// One sweep over the pool: every alive object not yet run this field, in pool order.
void object_sweep(Core& c) {
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i) {
    const work_addr work = pool_work(object_works(c), i);  // the pool is read again after each object ran
    if (!unrun(c, work)) continue;
    ParentExe(c, work);
    ObjectColliCheck(c, work);
    if (c.ld(work, CharacterWork::hitstop) == 0) ObjectMove(c, work);
    ObjectMain(c, work);
    ParentExe_Position(c, work);
    const uint32_t status = c.ld(work, CharacterWork::status);
    c.st(work, CharacterWork::status, status | STATUS_RUN);
    if (status & STATUS_DELETE) {
      ObjectKill(c, work);
      continue;
    }
    ExeAnime(c, work);
    if (c.ld(work, CharacterWork::status) & STATUS_KEEP_INSIDE) {
      Char2ScreenCollision(c, work);
      Char2WorldCollision(c, work);
    }
  }
}

// The first alive object not yet run this field, or 0.
uint32_t first_unrun(Core& c) {
  const uint32_t pool = object_works(c);
  for (work_addr work : pool_works(pool, OBJECT_WORKS))
    if (unrun(c, work)) return work;
  return 0;
}

}  // namespace

void ObjectExecute(Core& c) {
  object_sweep(c);
  uint32_t restarts = 0;
  for (uint32_t left = first_unrun(c); left != 0; left = first_unrun(c)) {
    if (++restarts > OBJECT_PASS_RESTARTS)
      core_raise_printf(WASM_RT_TRAP_UNREACHABLE,
                        "ObjectExecute: still new objects after %u restarts: object %u (idno %u) in act %u",
                        OBJECT_PASS_RESTARTS, (left - object_works(c)) / CharacterWork::bytes,
                        unsigned(c.ld(left, CharacterWork::idno)), unsigned(c.ld(left, CharacterWork::actno)));
    object_sweep(c);
  }
  const uint32_t pool = object_works(c);
  for (work_addr work : pool_works(pool, OBJECT_WORKS)) {
    const uint32_t status = c.ld(work, CharacterWork::status);
    if (status & STATUS_ALIVE) c.st(work, CharacterWork::status, status & ~STATUS_RUN);
  }
}

void ObjectMain(Core& c, uint32_t work) {
  if (c.ld(work, CharacterWork::hitstop) == 0) {
    const int32_t next = c.ld(work, CharacterWork::nextact);
    if (next != -1) SetActNo(c, work, next);
    const int32_t land = c.ld(work, CharacterWork::landact);
    if (c.ld(work, CharacterWork::hitstop) == 0 && land != -1 && (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0)
      SetActNo(c, work, land);
  }
  if (c.ld(work, CharacterWork::idno) == IDNO_ZT_SHADOW) ZTED_CommandCheck(c, work);
  ExcuteActJumpTbByIdno(c, work);
  if (c.ld(work, CharacterWork::hitstop) != 0) return;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) & ~STATUS_FORCE_STOP);
  c.st(work, CharacterWork::acttime, int16_t(c.ld(work, CharacterWork::acttime) + 1));
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(ObjectKill, 0),
    CORE_FN(SearchCharacterExecute, 0),
    CORE_FN(SetSearchExecProcAddr, 0),
    CORE_FN(SearchObjectWork, 0),
    CORE_FN(SearchCockpitObjectWork, 0),
    CORE_FN(SearchEffectWorkLocalid_IgnorePadid, 0),
    CORE_FN(SearchObjectWorkActnoLocalid, 0),
    CORE_FN(SearchObjectWorkActnowithFuncExec, 0),
    CORE_FN(SearchBall, 0),
    CORE_FN(ObjectCreateA, 0),
    CORE_FN(ObjectCreate_ActNo, 0),
    CORE_FN(ObjectMove, 0),
    CORE_FN(ObjectColliCheck, 0),
    CORE_FN(ObjectExecute, 0),
    CORE_FN(ObjectMain, 0),
};
const core_data kData[] = {kPool.data(brc_sym_ObjectTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_objects = kFunctions;
const std::span<const core_data> brc_data_objects = kData;
