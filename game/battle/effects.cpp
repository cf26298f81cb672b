// Effects: creation from a block, the common dust and splash requests, the searches and mass
// deletions over the object and effect pools, and the effect pass.
#include "game/battle/effects.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/links.h"
#include "game/battle/movement.h"
#include "game/battle/objects.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/battle/relations.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/round.h"
#include "game/chars/ax_chain.h"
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
  for (work_addr w : pool_works(pool, EFFECT_WORKS)) {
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
  setup_created_work(c, work, parent, idno, param, flags);
  return work;
}

// What effect and object creation do alike once the new record is taken.
void setup_created_work(Core& c, uint32_t work, uint32_t parent, int32_t idno, uint32_t param, uint32_t flags) {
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

  // The new record's side is still 0 here, so it always takes its kind's own table.
  w.st(CharacterWork::insttb, GetInstTbAddr(c, w.ld(CharacterWork::side), idno));
  SetAnimeNo(c, work, 0);
  w.st(CharacterWork::animestate, uint16_t(w.ld(CharacterWork::animestate) | ANIME_NEW_ACT));
  if (parent != 0) {
    w.st(CharacterWork::side, c.ld(parent, CharacterWork::side));
    const uint32_t sides = c.ld(parent, CharacterWork::status) & (STATUS_SIDE0 | STATUS_SIDE1);
    w.st(CharacterWork::status, w.ld(CharacterWork::status) | sides);
  }
  if (flags & EFFECT_GRANDPARENT) w.st(CharacterWork::parent, c.ld(parent, CharacterWork::parent));
}

// The caller's block is edited in place; without one, a zeroed block on the stack.
uint32_t create_in_act(Core& c, uint32_t parent, int32_t idno, uint32_t param, int32_t act, create_fn create) {
  if (param != 0) {
    c.st(param, EffectCreateParam::flags, int32_t(uint32_t(c.ld(param, EffectCreateParam::flags)) | EFFECT_ACT));
    c.st(param, EffectCreateParam::act, uint16_t(act));
    return create(c, parent, idno, param);
  }
  guest_frame block(c, EffectCreateParam::bytes, true);
  c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACT));
  c.st(block.addr(), EffectCreateParam::act, uint16_t(act));
  return create(c, parent, idno, block.addr());
}

uint32_t EffectCreate_ActNo(Core& c, uint32_t parent, int32_t idno, uint32_t param, int32_t act) {
  return create_in_act(c, parent, idno, param, act, EffectCreate);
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
  for (work_addr r : pool_works(pool, EFFECT_WORKS)) {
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
  for (work_addr r : pool_works(pool, OBJECT_WORKS)) {
    if ((c.ld(r, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
    if (c.ld(r, CharacterWork::linkflags) == 0 || c.ld(r, CharacterWork::parent) != owner) continue;
    ObjectKill(c, r);
  }
}

// The searches run on behalf of the opponent, so they take the opponent's side.
void DeleteEffectByItigeki(Core& c, uint32_t work) {
  const work_addr enemy = enemy_player(c, work);
  for (const Sweep& s : kInstantKillSweeps) {
    if (s.objects) SearchCharacterExecute(c, enemy, s.idno, 0, SEARCH_OBJECTS | SEARCH_IDNO | SEARCH_DELETE);
    if (s.effects) SearchCharacterExecute(c, enemy, s.idno, 0, SEARCH_IDNO | SEARCH_DELETE);
  }
  SearchCharacterExecute(c, enemy, 0, 0, SEARCH_OBJECTS | SEARCH_DELETE);
}

namespace {

using act_row = decltype(brc_sym_ActTbCommon);  // given in one release, bound by name in the other

struct KindTable {
  uint16_t idno;
  act_row table;
};
struct StageTable {
  uint16_t idno;
  int32_t stage;
  act_row table;
};

// The act table of each kind (stage kinds apart): several kinds share one.
constexpr KindTable kKindTables[] = {
    {32, brc_sym_ActTb_32}, {33, brc_sym_ActTb_33}, {34, brc_sym_ActTb_34}, {35, brc_sym_ActTb_35},
    {36, brc_sym_ActTb_36}, {37, brc_sym_ActTb_37}, {38, brc_sym_ActTb_38}, {39, brc_sym_ActTb_39},
    {40, brc_sym_ActTb_40}, {41, brc_sym_ActTb_41}, {42, brc_sym_ActTbCommon}, {43, brc_sym_ActTb_43},
    {44, brc_sym_ActTb_44}, {45, brc_sym_ActTbCommon}, {46, brc_sym_ActTb_46}, {47, brc_sym_ActTb_47},
    {48, brc_sym_ActTb_48}, {49, brc_sym_ActTb_49}, {50, brc_sym_ActTb_50}, {51, brc_sym_ActTb_51},
    {52, brc_sym_ActTb_52}, {53, brc_sym_ActTb_53}, {54, brc_sym_ActTb_54}, {55, brc_sym_ActTb_55},
    {56, brc_sym_ActTbCommon}, {57, brc_sym_ActTb_57}, {58, brc_sym_ActTb_58}, {59, brc_sym_ActTb_59},
    {60, brc_sym_ActTb_60}, {61, brc_sym_ActTb_61}, {62, brc_sym_ActTb_62}, {63, brc_sym_ActTb_63},
    {64, brc_sym_ActTb_64}, {65, brc_sym_ActTb_65}, {66, brc_sym_ActTb_66}, {67, brc_sym_ActTb_67},
    {68, brc_sym_ActTb_68}, {69, brc_sym_ActTb_69}, {70, brc_sym_ActTb_70}, {71, brc_sym_ActTb_71},
    {72, brc_sym_ActTb_72}, {73, brc_sym_ActTb_73}, {74, brc_sym_ActTb_74}, {75, brc_sym_ActTb_75},
    {76, brc_sym_ActTb_76}, {77, brc_sym_ActTb_77}, {78, brc_sym_ActTb_78}, {79, brc_sym_ActTb_79},
    {80, brc_sym_ActTb_80}, {81, brc_sym_ActTb_81}, {82, brc_sym_ActTb_82}, {83, brc_sym_ActTb_83},
    {84, brc_sym_ActTb_84}, {85, brc_sym_ActTb_85}, {86, brc_sym_ActTb_41}, {87, brc_sym_ActTb_87},
    {89, brc_sym_ActTb_89}, {96, brc_sym_ActTb_96}, {97, brc_sym_ActTbCommon}, {98, brc_sym_ActTb_98},
    {99, brc_sym_ActTb_99}, {100, brc_sym_ActTbCommon}, {102, brc_sym_ActTbCommon}, {103, brc_sym_ActTb_103},
    {104, brc_sym_ActTbCommon}, {105, brc_sym_ActTbCommon}, {106, brc_sym_ActTb_106}, {107, brc_sym_ActTb_106},
    {108, brc_sym_ActTbCommon}, {109, brc_sym_ActTbCommon}, {110, brc_sym_ActTb_110}, {111, brc_sym_ActTb_111},
    {112, brc_sym_ActTb_112}, {114, brc_sym_ActTb_114}, {115, brc_sym_ActTb_115}, {116, brc_sym_ActTb_116},
    {117, brc_sym_ActTb_117}, {119, brc_sym_ActTb_119}, {126, brc_sym_ActTb_126}, {127, brc_sym_ActTb_127},
};

// Each kind's row of kKindTables, or -1: the dispatch looks a kind up for every record every field.
constexpr auto kKindRow = [] {
  std::array<int8_t, IDNO_FIRST_STAGE> rows{};
  rows.fill(-1);
  for (size_t i = 0; i < std::size(kKindTables); ++i) rows[kKindTables[i].idno] = int8_t(i);
  return rows;
}();

// The stage kinds' act tables by stage; a stage without one leaves the kind without acts.
constexpr StageTable kStageTables[] = {
    {128, 1, brc_sym_StageActTb_128_1}, {128, 2, brc_sym_StageActTb_128_2}, {128, 3, brc_sym_StageActTb_128_3},
    {128, 4, brc_sym_StageActTb_128_4}, {128, 5, brc_sym_StageActTb_128_5}, {128, 6, brc_sym_StageActTb_128_6},
    {128, 7, brc_sym_StageActTb_128_7}, {128, 8, brc_sym_StageActTb_128_8}, {128, 9, brc_sym_StageActTb_128_9},
    {128, 10, brc_sym_StageActTb_128_10}, {128, 11, brc_sym_StageActTb_128_11},
    {129, 1, brc_sym_StageActTb_129_1}, {129, 3, brc_sym_StageActTb_129_3}, {129, 6, brc_sym_StageActTb_129_6},
    {129, 8, brc_sym_StageActTb_129_8}, {129, 9, brc_sym_StageActTb_129_9},
    {129, 10, brc_sym_StageActTb_129_10}, {129, 11, brc_sym_StageActTb_129_11},
    {130, 8, brc_sym_StageActTb_130_8}, {130, 10, brc_sym_StageActTb_130_10},
    {130, 11, brc_sym_StageActTb_130_11}, {131, 8, brc_sym_StageActTb_131_8},
};

constexpr ee_f64 kOutsideFar{0x40F7318000000000u};    // 95,000.0
constexpr ee_f64 kOutsideNear{0x40F2ED0000000000u};   // 77,520.0

// The act table of the work's kind, or 0 when it has none.
uint32_t act_table(Core& c, uint32_t work) {
  const uint16_t idno = c.ld(work, CharacterWork::idno);
  if (idno >= IDNO_FIRST_STAGE) {
    const int32_t stage = c.ld_s32(core_addr(c, brc_sym_StageNumber));
    for (const StageTable& t : kStageTables)
      if (t.idno == idno && t.stage == stage) return core_addr(c, t.table);
    return 0;
  }
  const int8_t row = kKindRow[idno];
  return row < 0 ? 0 : core_addr(c, kKindTables[row].table);
}

bool unrun(Core& c, uint32_t work) { return (c.ld(work, CharacterWork::status) & (STATUS_RUN | STATUS_ALIVE)) == STATUS_ALIVE; }

// The pending act, then the landing act of a work standing on the floor.
void take_requests(Core& c, uint32_t work) {
  const int32_t next = c.ld(work, CharacterWork::nextact);
  if (next != -1) {
    SetActNo(c, work, next);
    c.st(work, CharacterWork::nextact, -1);
  }
  if (c.ld(work, CharacterWork::hitstop) != 0) return;
  const int32_t land = c.ld(work, CharacterWork::landact);
  if (land != -1 && (c.ld(work, CharacterWork::status) & STATUS_AIRBORNE) == 0) SetActNo(c, work, land);
}

// One sweep over the pool: every alive record not yet run this field, in pool order.
void effect_sweep(Core& c) {
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
    const uint32_t pool = effect_works(c);
    if (pool == 0) continue;
    const work_addr work = pool_work(pool, i);  // the pool is read again after each work ran
    if (!unrun(c, work)) continue;
    ParentExe(c, work);
    take_requests(c, work);
    ExcuteActJumpTbByIdno(c, work);
    if (c.ld(work, CharacterWork::hitstop) == 0) {
      c.st(work, CharacterWork::acttime, int16_t(c.ld(work, CharacterWork::acttime) + 1));
      EffectMove(c, work);
    }
    ParentExe_Position(c, work);
    const uint32_t status = c.ld(work, CharacterWork::status);
    c.st(work, CharacterWork::status, status | STATUS_RUN);
    if (status & STATUS_DELETE) ObjectKill(c, work);
    else if (c.ld(work, CharacterWork::insttb) != 0) ExeAnime(c, work);
  }
}

bool any_unrun(Core& c) {
  const uint32_t pool = effect_works(c);
  if (pool == 0) return false;
  for (work_addr work : pool_works(pool, EFFECT_WORKS))
    if (unrun(c, work)) return true;
  return false;
}

// AX's chain for one player: each link hangs from the one before, starting at the fighter, and the tip
// from the last link.
void chain(Core& c, uint32_t player) {
  uint32_t current = player;
  for (;;) {
    const uint32_t link = SearchCharacterExecute(c, current, AX_CHAIN_KIND, 0, SEARCH_CHILD | SEARCH_IDNO | SEARCH_ACT);
    if (link == 0) break;
    AXCHCalc(c, current, link);
    current = link;
  }
  const uint32_t tip = SearchCharacterExecute(c, current, AX_CHAIN_KIND, 0, SEARCH_CHILD | SEARCH_IDNO | SEARCH_OBJECTS);
  if (tip == 0) return;
  AXCHCalc(c, current, tip);
  AXCHCalcHook(c, current, tip);
}

// Marks the work for deletion when it is at least `limit` from the world's middle, compared in double
// precision.
void outside(Core& c, uint32_t work, ee_f64 limit) {
  const ee_f64 x = ee_soft_litodp(c, c.ld(work, CharacterWork::posx));
  const ee_f64 low{limit.bits | EE_F64_SIGN};
  bool out = ee_soft_dpcmp(c, x, low) <= 0;
  if (!out) out = ee_soft_dpcmp(c, x, limit) >= 0;
  if (out) c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
}

}  // namespace

void EffectExecute(Core& c) {
  effect_sweep(c);
  for (uint32_t side = 0; side < PLAYER_WORKS; ++side) chain(c, pool_work(player_works(c), side));
  uint32_t repeats = 0;
  while (any_unrun(c)) {
    if (++repeats > EFFECT_PASS_REPEATS)
      core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "EffectExecute: the pass repeated %u times and still finds new effects",
                        EFFECT_PASS_REPEATS);
    effect_sweep(c);
  }
  int32_t alive = 0, counted = 0;
  const uint32_t pool = effect_works(c);
  for (work_addr work : pool_works(pool, pool != 0 ? EFFECT_WORKS : 0)) {
    const uint32_t status = c.ld(work, CharacterWork::status);
    if ((status & STATUS_ALIVE) == 0) continue;
    ++alive;
    if (c.ld(work, CharacterWork::idno) == EFFECT_KIND_COUNTED) ++counted;
    c.st(work, CharacterWork::status, status & ~STATUS_RUN);
  }
  c.st_u32(core_addr(c, brc_sym_EffectCount98), uint32_t(counted));
  c.st_u32(core_addr(c, brc_sym_EffectLiveCount), uint32_t(alive));
}

void ExcuteActJumpTbByIdno(Core& c, uint32_t work) {
  const uint32_t table = act_table(c, work);
  if (table == 0) return;
  const uint32_t act = c.ld_u32(table + 4u * c.ld(work, CharacterWork::actno));
  call_indirect<ActFn>(c, act, work);
}

void EffectMain(Core& c, uint32_t work) {
  take_requests(c, work);
  ExcuteActJumpTbByIdno(c, work);
  if (c.ld(work, CharacterWork::hitstop) == 0)
    c.st(work, CharacterWork::acttime, int16_t(c.ld(work, CharacterWork::acttime) + 1));
}

void EffectMove(Core& c, uint32_t work) {
  c.st(work, CharacterWork::posx, c.ld(work, CharacterWork::posx) + c.ld(work, CharacterWork::xspeed));
  if (c.ld(work, CharacterWork::status) & STATUS_JUMP_CONTROL) JumpControlMain(c, work);
}

void EffectColliCheck(Core&, uint32_t) {}

void OutSideEliminate(Core& c, uint32_t work) { outside(c, work, kOutsideFar); }

void OutSideEliminateJust(Core& c, uint32_t work) { outside(c, work, kOutsideNear); }

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(EffectCreate, 0),          CORE_FN(EffectCreate_ActNo, 0),    CORE_FN(ObjectCreate, 0),
    CORE_FN(RqJmpEff, 0),              CORE_FN(RqLndEff, 0),              CORE_FN(RqDmgEff, 0),
    CORE_FN(RqHamon, 0),               CORE_FN(SearchEffectWork, 0),      CORE_FN(SearchEffectWorkActno, 0),
    CORE_FN(SearchObjectWorkActno, 0), CORE_FN(DeleteIttai, 0),           CORE_FN(DeleteEffectByItigeki, 0),
    CORE_FN(EffectExecute, 0),         CORE_FN(ExcuteActJumpTbByIdno, 0), CORE_FN(EffectMain, 0),
    CORE_FN(EffectMove, 0),            CORE_FN(EffectColliCheck, 0),      CORE_FN(OutSideEliminate, 0),
    CORE_FN(OutSideEliminateJust, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_effects = kFunctions;
