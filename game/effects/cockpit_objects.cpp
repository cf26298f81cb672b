// The cockpit objects: the battle display's own works (the round-win marks and the after-fight
// object) in the 16-record cockpit pool, which the fight's object and effect passes never touch, so
// they keep running while the fight's works are stopped. Their creation and the per-field pass.
#include "game/effects/cockpit_objects.h"

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/effects.h"
#include "game/battle/objects.h"
#include "game/battle/player_main.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/draw/cells.h"
#include "game/effects/cockpit.h"
#include "game/effects/win_marks.h"
#include "game/records/battle.h"
#include "game/runtime/soft_double.h"
#include "game/battle/rows/effects.h"
#include "game/records/rows/pools.h"

namespace {

constexpr uint16_t kAfterFightIdno = 127;
constexpr ee_f64 kDepthStep{0x3FF199999999999Aull};  // 1.1: a new cockpit object lies a little nearer
// A pass restarts for a work made at a lower index; more restarts than the pool has works means an
// act that makes one every time, which would never end the field.
constexpr uint32_t kPassRestarts = COCKPIT_WORKS;

bool waiting(Core& c, uint32_t work) {
  return (c.ld(work, CharacterWork::status) & (STATUS_RUN | STATUS_ALIVE)) == STATUS_ALIVE;
}

void run_act(Core& c, uint32_t work) {
  const uint16_t idno = c.ld(work, CharacterWork::idno);
  if (idno != IDNO_WIN_MARK && idno != kAfterFightIdno) return;
  const uint32_t table = core_addr(c, idno == IDNO_WIN_MARK ? brc_sym_ActTb_126 : brc_sym_ActTb_127);
  const uint32_t act = c.ld(table, ActionTable::act.at(c.ld(work, CharacterWork::actno)));
  call_indirect<ActFn>(c, act, work);
}

void sweep(Core& c) {
  for (uint32_t i = 0; i < COCKPIT_WORKS; ++i) {
    const work_addr work = pool_work(cockpit_works(c), i);
    if (!waiting(c, work)) continue;
    CpObjMain(c, work);
    CpObjMove(c, work);
    const uint32_t status = c.ld(work, CharacterWork::status);
    c.st(work, CharacterWork::status, status | STATUS_RUN);
    if (status & STATUS_DELETE) {
      ObjectKill(c, work);
    } else if (c.ld(work, CharacterWork::insttb) != 0) {
      ExeAnime(c, work);
    }
  }
}

uint32_t first_waiting(Core& c) {
  for (work_addr work : pool_works(cockpit_works(c), COCKPIT_WORKS))
    if (waiting(c, work)) return work;
  return 0;
}

}  // namespace

uint32_t CpObjCreate(Core& c, uint32_t parent, int32_t idno, uint32_t param) {
  const uint32_t flags = param != 0 ? uint32_t(c.ld(param, EffectCreateParam::flags)) : 0;
  const uint32_t work = CharacterWork_Initial(c, WORK_COCKPIT, idno);
  if (work == 0) return 0;
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::parent, parent);
  w.st(CharacterWork::status, w.ld(CharacterWork::status) | STATUS_VISIBLE);
  if (flags & EFFECT_ACTWORK) w.st(CharacterWork::actwork, c.ld(param, EffectCreateParam::actwork));
  if (flags & EFFECT_ACT) SetActNo(c, work, c.ld(param, EffectCreateParam::act));
  const ee_f64 depth = ee_soft_litodp(c, w.ld(CharacterWork::priority));
  const ee_f64 nearer = ee_soft_dpsub(c, depth, kDepthStep);
  w.st(CharacterWork::priority, int16_t(ee_soft_dptoli(c, nearer)));
  w.st(CharacterWork::insttb, GetInstTbAddr(c, w.ld(CharacterWork::side), uint32_t(idno)));
  SetAnimeNo(c, work, 0);
  w.st(CharacterWork::animestate, uint16_t(w.ld(CharacterWork::animestate) | ANIME_NEW_ACT));
  if (idno == kAfterFightIdno) w.st(CharacterWork::alpha, uint8_t(0));  // it fades in
  return work;
}

void CpObjMain(Core& c, uint32_t work) {
  const int32_t next = c.ld(work, CharacterWork::nextact);
  if (next != -1) {
    SetActNo(c, work, next);
    c.st(work, CharacterWork::nextact, -1);
  }
  run_act(c, work);
  c.st(work, CharacterWork::acttime, int16_t(c.ld(work, CharacterWork::acttime) + 1));
}

void CpObjMove(Core& c, uint32_t work) {
  auto w = c.record<CharacterWork>(work);
  w.st(CharacterWork::posx, w.ld(CharacterWork::posx) + w.ld(CharacterWork::xspeed));
}

void CpObjExecute(Core& c) {
  sweep(c);
  uint32_t restarts = 0;
  for (uint32_t left = first_waiting(c); left != 0; left = first_waiting(c)) {
    if (++restarts > kPassRestarts)
      core_raise_printf(WASM_RT_TRAP_UNREACHABLE,
                        "CpObjExecute: still new cockpit objects after %u restarts: work %u (idno %u) in act %u",
                        kPassRestarts, (left - cockpit_works(c)) / CharacterWork::bytes,
                        unsigned(c.ld(left, CharacterWork::idno)), unsigned(c.ld(left, CharacterWork::actno)));
    sweep(c);
  }
  for (work_addr work : pool_works(cockpit_works(c), COCKPIT_WORKS)) {
    const uint32_t status = c.ld(work, CharacterWork::status);
    if (status & STATUS_ALIVE) c.st(work, CharacterWork::status, status & ~STATUS_RUN);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(CpObjCreate, 0x176D08),
    CORE_FN(CpObjExecute, 0x176BD0),
    CORE_FN_AS(ActFn, CpObjMain, 0x176B00),
    CORE_FN_AS(ActFn, CpObjMove, 0x176BB8),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_cockpit_objects = kFunctions;
