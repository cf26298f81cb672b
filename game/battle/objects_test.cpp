// The object pool, proved by what it leaves in guest memory: the pass's order of act calls over a pool
// that changes under it, the records creation makes or refuses, the searches' answers, the marks the
// collision results leave, and the trap of a pass without end.
#include "game/battle/objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/links.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/hits.h"
#include "game/records/rows/pools.h"
#include "game/draw/rows/cells.h"

namespace objects_test {

using battle_kit::work;

constexpr uint32_t kLog = 0x8A0000;  // the visiting procedure's log: a count, then the records

void Visit(Core& c, uint32_t w) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 4 * n, w);
  c.st_u32(kLog, n + 1);
}
const core_fn_def kVisit = CORE_FN_AS(ActFn, Visit, 0x100100);

uint32_t effect(uint32_t i) { return work(battle_kit::kEffects, i); }
uint32_t object(uint32_t i) { return work(battle_kit::kObjects, i); }

TEST(Objects, SearchCharacterExecuteFindsMarksOrVisitsByMode) {
  brc_test::test_core t;
  Core& c = t.c;
  battle_kit::place_rows(t);
  battle_kit::place_pools(c);
  t.register_fn(kVisit);
  const uint32_t me = work(battle_kit::kPlayers, 0), other = work(battle_kit::kPlayers, 1);
  c.st(other, CharacterWork::side, uint8_t(1));

  struct Rec {
    uint32_t at;
    uint16_t idno, act;
    uint8_t side;
    uint32_t parent;
    uint16_t link;
    uint32_t status;
  };
  const Rec recs[] = {
      {effect(0), 77, 0, 0, other, 0, 1},   {effect(1), 77, 1, 0, me, LINK_FOLLOW, 1},
      {effect(2), 77, 0, 0, me, 0, 1},      {effect(3), 77, 0, 0, me, LINK_FOLLOW, 1},
      {effect(4), 40, 0, 1, 0, 0, 1},       {effect(5), 130, 0, 0, 0, 0, 1},
      {effect(6), 77, 0, 0, me, 0, 0},      {effect(7), 20, 0, 1, 0, 0, 1},
      {object(0), 77, 2, 0, me, 0, 1},      {object(1), 77, 0, 1, me, 0, 1},
  };
  struct Case {
    int32_t mode;
    int32_t idno, act;
    uint32_t result;
    std::vector<uint32_t> marked, visited;
    uint32_t word_after;
  };
  constexpr uint32_t kKept = 0x100100;  // a first match returns before the word is cleared
  const Case cases[] = {
      {0x86, 77, 0, effect(2), {}, {}, kKept},
      {0x8E, 77, 0, effect(3), {}, {}, kKept},
      {0x82, 77, 0, effect(1), {}, {}, kKept},
      {0x0A, 77, 0, effect(1), {}, {}, kKept},
      {0x02, 77, 0, effect(0), {}, {}, kKept},
      {0x06, 77, 1, effect(1), {}, {}, kKept},
      {0x83, 77, 0, object(0), {}, {}, kKept},
      {0x40, 0, 0, effect(0), {}, {}, kKept},
      {0x42, 40, 0, effect(4), {}, {}, kKept},
      {0x02, 40, 0, 0, {}, {}, 0},
      {0x07, 77, 0, 0, {}, {}, 0},
      {0x12, 77, 0, 0, {effect(0), effect(1), effect(2), effect(3)}, {}, 0},
      {0x50, 0, 0, 0, {effect(0), effect(1), effect(2), effect(3), effect(4)}, {}, 0},
      {0x13, 77, 0, 0, {object(0)}, {}, 0},
      {0x36, 77, 0, 0, {effect(0), effect(2), effect(3)}, {}, 0},  // marking wins over the procedure
      {0x26, 77, 0, 0, {}, {effect(0), effect(2), effect(3)}, 0},
      {0xA0, 0, 0, 0, {}, {effect(1), effect(2), effect(3)}, 0},
  };
  for (const Case& k : cases) {
    for (const Rec& r : recs) {
      battle_kit::put_kind(c, r.at, r.idno, r.act, r.side, r.status);
      c.st(r.at, CharacterWork::parent, r.parent);
      c.st(r.at, CharacterWork::linkflags, r.link);
    }
    c.st_u32(kLog, 0);
    SetSearchExecProcAddr(c, kKept);
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), kKept);
    EXPECT_EQ(SearchCharacterExecute(c, me, k.idno, k.act, k.mode), k.result) << std::hex << k.mode;
    std::vector<uint32_t> marked, visited;
    for (const Rec& r : recs) {
      const uint32_t status = c.ld(r.at, CharacterWork::status);
      if (status & STATUS_DELETE) marked.push_back(r.at);
      EXPECT_EQ(status & ~STATUS_DELETE, r.status) << std::hex << k.mode;
    }
    for (uint32_t i = 0; i < c.ld_u32(kLog); ++i) visited.push_back(c.ld_u32(kLog + 4 + 4 * i));
    EXPECT_EQ(marked, k.marked) << std::hex << k.mode;
    EXPECT_EQ(visited, k.visited) << std::hex << k.mode;
    EXPECT_EQ(c.ld_u32(core_addr(c, brc_sym_SearchProc)), k.word_after) << std::hex << k.mode;
  }
}

// A caller inside the scanned pool is never a match: neither visited nor marked, in either pool.
TEST(Objects, SearchCharacterExecuteSkipsTheCallingWork) {
  brc_test::test_core t;
  Core& c = t.c;
  battle_kit::place_rows(t);
  battle_kit::place_pools(c);
  t.register_fn(kVisit);
  struct Case {
    uint32_t caller, twin;  // the caller and a record equal to it in the same pool
    int32_t pool_bit;
  };
  for (const Case& k : {Case{effect(3), effect(5), 0}, Case{object(3), object(5), SEARCH_OBJECTS}}) {
    for (uint32_t w : {k.caller, k.twin}) battle_kit::put_kind(c, w, 77, 0, 0, STATUS_ALIVE);
    c.st_u32(kLog, 0);
    SetSearchExecProcAddr(c, kVisit.addr);
    EXPECT_EQ(SearchCharacterExecute(c, k.caller, 77, 0, 0x26 | k.pool_bit), 0u);
    ASSERT_EQ(c.ld_u32(kLog), 1u) << std::hex << k.caller;
    EXPECT_EQ(c.ld_u32(kLog + 4), k.twin);
    SearchCharacterExecute(c, k.caller, 77, 0, 0x12 | k.pool_bit);
    EXPECT_EQ(c.ld(k.caller, CharacterWork::status), STATUS_ALIVE) << "the caller is untouched";
    EXPECT_EQ(c.ld(k.twin, CharacterWork::status), STATUS_ALIVE | STATUS_DELETE);
  }
}

// ---- The pass, over a fight.

using battle_kit::fight;

constexpr uint16_t kKind = 38;          // a kind with an act table and no collision callback
constexpr uint32_t kInstTable = 0x8A4000;  // kind 38's animations: every number a looping one

// Test acts beyond the kit's: each logs itself as kit act K (5..8) and does one thing.
void ActSpawn(Core& c, uint32_t w) {  // makes a kind-38 object in act 0 on its first field
  battle_kit::test_log(c, 5, w);
  if (c.ld(w, CharacterWork::acttime) == 0) ObjectCreate_ActNo(c, w, kKind, 0, 0);
}
void ActVanish(Core& c, uint32_t w) {  // marks itself for deletion
  battle_kit::test_log(c, 6, w);
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE);
}
void ActReplace(Core& c, uint32_t w) {  // marks itself and makes its successor, in this same act
  battle_kit::test_log(c, 7, w);
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE);
  ObjectCreate_ActNo(c, w, kKind, 0, 3);
}
const core_fn_def kPassActs[] = {
    CORE_FN_AS(ActFn, ActSpawn, 0x100200),
    CORE_FN_AS(ActFn, ActVanish, 0x100240),
    CORE_FN_AS(ActFn, ActReplace, 0x100280),
};

struct pass : fight {
  pass() {
    test_fns();
    for (const core_fn_def& d : kPassActs) t.register_fn(d);
    const uint32_t table = t.place(brc_sym_ActTb_38);
    c.st_u32(table, battle_kit::test_act_addr(0));
    c.st_u32(table + 4, kPassActs[0].addr);
    c.st_u32(table + 8, kPassActs[1].addr);
    c.st_u32(table + 12, kPassActs[2].addr);
    c.st_u32(table + 16, battle_kit::test_act_addr(1));
    const uint32_t loop = put_anime(0, 2, ANIME_MODE_LOOP);
    for (uint32_t n = 0; n < 16; ++n) c.st_u32(kInstTable + 4 * n, loop);
    c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * kKind, kInstTable);
  }
  // Object i of kind 38 in the act, made as creation would.
  uint32_t obj(uint32_t i, int32_t act) {
    const uint32_t w = make_object(i, kKind, 0);
    c.st(w, CharacterWork::insttb, kInstTable);
    SetActNo(c, w, act);
    return w;
  }
  static std::string at(uint32_t i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%#x", object(i));
    return hex;
  }
};

// Object 0 vanishes; object 5 makes a new object, which takes slot 0 (freed at the end of object 0's
// step) behind the pass: it runs after the first sweep, once, and every record ends the field unmarked.
TEST(ObjectPass, AnObjectMadeMidPassRunsAfterTheFirstSweepInAFreedSlot) {
  pass f;
  f.obj(0, 2);
  f.obj(2, 0);
  f.obj(5, 1);
  ObjectExecute(f.c);
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"act6(" + pass::at(0) + ")", "act0(" + pass::at(2) + ")",
                                                      "act5(" + pass::at(5) + ")", "act0(" + pass::at(0) + ")"}));
  const uint32_t made = fight::object(0);
  EXPECT_EQ(f.c.ld(made, CharacterWork::parent), fight::object(5));
  EXPECT_EQ(f.c.ld(made, CharacterWork::acttime), 1) << "run once";
  for (uint32_t i : {0u, 2u, 5u}) {
    const uint32_t status = f.c.ld(fight::object(i), CharacterWork::status);
    EXPECT_NE(status & STATUS_ALIVE, 0u) << i;
    EXPECT_EQ(status & STATUS_RUN, 0u) << i << ": cleared at the end";
  }
  f.c.st_u32(battle_kit::kTestLog, 0);
  ObjectExecute(f.c);
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"act0(" + pass::at(0) + ")", "act0(" + pass::at(2) + ")",
                                                      "act5(" + pass::at(5) + ")"}))
      << "the next field: each once, nothing new";
}

// The steps of one object: the pending act before the act, the move and the act timer outside hit
// stop, the animation after, and a forced stop cleared.
TEST(ObjectPass, HitStopHoldsTheMoveTheTimerAndThePendingAct) {
  struct Case {
    uint8_t hitstop;
    int32_t x;
    int16_t acttime;
    uint16_t act;
    uint32_t stop;  // STATUS_FORCE_STOP after
    uint16_t frametime;
  };
  const Case cases[] = {{0, 1500, 1, 4, 0, 1}, {2, 1000, 0, 0, STATUS_FORCE_STOP, 0}};
  for (const Case& k : cases) {
    pass f;
    const uint32_t w = f.obj(1, 0);
    f.c.st(w, CharacterWork::posx, 1000);
    f.c.st(w, CharacterWork::xspeed, 500);
    f.c.st(w, CharacterWork::nextact, 4);
    f.c.st(w, CharacterWork::hitstop, k.hitstop);
    f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_FORCE_STOP);
    ExeAnime(f.c, w);  // the animation's first frame
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << int(k.hitstop);
    EXPECT_EQ(f.c.ld(w, CharacterWork::acttime), k.acttime) << int(k.hitstop);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.act) << int(k.hitstop);
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_FORCE_STOP, k.stop) << int(k.hitstop);
    EXPECT_EQ(f.c.ld(w, CharacterWork::frametime), k.frametime) << int(k.hitstop);
    EXPECT_EQ(f.test_calls(), std::vector<std::string>{(k.act == 4 ? "act1(" : "act0(") + pass::at(1) + ")"});
  }
}

// Two objects replacing each other forever: object 0 makes object 1 ahead of it, which makes a new
// object 0 behind the pass, and so on. The pass gives up after its restarts, naming the object and act.
TEST(ObjectPass, APassThatNeverRunsOutOfNewObjectsTraps) {
  pass f;
  f.obj(0, 3);
  const std::string what = brc_test::trap_what([&] { ObjectExecute(f.c); });
  EXPECT_NE(what.find("ObjectExecute"), std::string::npos) << what;
  EXPECT_NE(what.find("48 restarts"), std::string::npos) << what;
  EXPECT_NE(what.find("object 0 (idno 38) in act 3"), std::string::npos) << what;
  EXPECT_EQ(f.c.ld_u32(battle_kit::kTestLog), 2u + 2u * OBJECT_PASS_RESTARTS)
      << "two in the first sweep, then two in each restart";
}

// ---- Creation.

// With every record alive, creation gives 0 and leaves the pool as it was; the reuse flag hands back
// an alive object of the kind and side untouched; otherwise the first free record is made.
TEST(ObjectCreation, FullPoolReuseAndTheFirstFreeRecord) {
  pass f;
  Core& c = f.c;
  const uint32_t parent = fight::player(0);
  for (uint32_t i = 0; i < OBJECT_WORKS; ++i) f.make_object(i, 40, 1);
  const std::vector<uint8_t> before = battle_kit::bytes(c, battle_kit::kObjects, OBJECT_WORKS * CharacterWork::bytes);
  EXPECT_EQ(ObjectCreateA(c, parent, kKind, 0), 0u);
  EXPECT_EQ(ObjectCreate_ActNo(c, parent, kKind, 0, 1), 0u);
  EXPECT_EQ(battle_kit::differ(battle_kit::bytes(c, battle_kit::kObjects, OBJECT_WORKS * CharacterWork::bytes), before),
            std::vector<uint32_t>{});

  c.st(fight::object(7), CharacterWork::status, 0u);  // one free record
  c.st(fight::object(9), CharacterWork::side, uint8_t(0));
  c.st(fight::object(9), CharacterWork::posx, 777);
  c.fill(battle_kit::kTestAnswers, 0, 64);
  const uint32_t block = 0x8A6000;
  c.fill(block, 0, EffectCreateParam::bytes);
  c.st(block, EffectCreateParam::flags, int32_t(EFFECT_REUSE | EFFECT_AT));
  c.st(block, EffectCreateParam::x, 5);
  const std::vector<uint8_t> kept = battle_kit::bytes(c, fight::object(9), CharacterWork::bytes);
  EXPECT_EQ(ObjectCreateA(c, parent, 40, block), fight::object(9)) << "side 0's kind-40 object";
  EXPECT_EQ(battle_kit::bytes(c, fight::object(9), CharacterWork::bytes), kept) << "returned untouched";

  c.st(fight::player(0), CharacterWork::priority, int16_t(0));
  const uint32_t made = ObjectCreateA(c, parent, 40, 0);
  ASSERT_EQ(made, fight::object(7)) << "no reuse without the flag: the free record";
  EXPECT_EQ(c.ld(made, CharacterWork::idno), 40);
  EXPECT_EQ(c.ld(made, CharacterWork::parent), parent);
  EXPECT_EQ(c.ld(made, CharacterWork::priority), 158) << "an object kind's 160 less 1.1, truncated";
  EXPECT_EQ(c.ld(made, CharacterWork::status) & (STATUS_ALIVE | STATUS_VISIBLE), STATUS_ALIVE | STATUS_VISIBLE);
  EXPECT_EQ(c.ld(made, CharacterWork::insttb), c.ld_u32(core_addr(c, brc_sym_inst_top) + 4 * 40));
}

// The act form writes the act into the caller's block and adds its flag there; without a block it uses
// a zeroed one of its own below the stack pointer.
TEST(ObjectCreation, TheActFormEditsTheCallersBlock) {
  pass f;
  Core& c = f.c;
  const uint32_t block = 0x8A6000;
  c.fill(block, 0, EffectCreateParam::bytes);
  c.st(block, EffectCreateParam::flags, int32_t(EFFECT_AT | EFFECT_FOLLOW));
  c.st(block, EffectCreateParam::x, 4321);
  c.st(block, EffectCreateParam::act, uint16_t(9));
  const uint32_t made = ObjectCreate_ActNo(c, fight::player(0), kKind, block, 4);
  ASSERT_EQ(made, fight::object(0));
  EXPECT_EQ(c.ld(block, EffectCreateParam::flags), int32_t(EFFECT_AT | EFFECT_FOLLOW | EFFECT_ACT));
  EXPECT_EQ(c.ld(block, EffectCreateParam::act), 4);
  EXPECT_EQ(c.ld(made, CharacterWork::actno), 4);
  EXPECT_EQ(c.ld(made, CharacterWork::posx), 4321);
  EXPECT_NE(c.ld(made, CharacterWork::linkflags) & LINK_FOLLOW, 0) << "linked to follow its parent";

  f.place(0, 2500, -100);
  const uint32_t sp = c.sp;
  const uint32_t second = ObjectCreate_ActNo(c, fight::player(0), kKind, 0, 1);
  ASSERT_EQ(second, fight::object(1));
  EXPECT_EQ(c.ld(second, CharacterWork::actno), 1);
  EXPECT_EQ(c.ld(second, CharacterWork::posx), 2500) << "no position flag: the parent's";
  EXPECT_EQ(c.sp, sp);
}

// ---- Searches.

TEST(ObjectSearches, EachSearchFindsItsFirstMatch) {
  pass f;
  Core& c = f.c;
  const uint32_t me = fight::player(1);
  c.st(me, CharacterWork::side, uint8_t(1));
  auto put = [&](uint32_t at, uint16_t idno, uint16_t act, uint8_t side, uint32_t status, int16_t local = 0,
                 uint32_t attack = 0) {
    battle_kit::put_kind(c, at, idno, act, side, status);
    c.st(at, CharacterWork::actwork, local);
    c.st(at, CharacterWork::attackflags, attack);
  };
  put(fight::object(0), 34, 2, 1, 0, 0, ATTACK_BALL);           // not alive
  put(fight::object(1), 34, 2, 0, STATUS_ALIVE, 0, ATTACK_BALL);  // the other side
  put(fight::object(2), 34, 2, 1, STATUS_ALIVE, 5);               // no ball mark
  put(fight::object(3), 34, 3, 1, STATUS_ALIVE, 6, ATTACK_BALL);
  put(fight::object(4), 33, 3, 1, STATUS_ALIVE, 6, ATTACK_BALL);  // a ball mark on another kind
  put(battle_kit::work(battle_kit::kEffects, 2), 34, 2, 0, STATUS_ALIVE, 6);
  put(battle_kit::work(battle_kit::kEffects, 4), 34, 2, 1, STATUS_ALIVE, 7);
  put(battle_kit::work(battle_kit::kCockpit, 1), 34, 0, 0, STATUS_ALIVE);
  put(battle_kit::work(battle_kit::kCockpit, 2), 34, 0, 1, STATUS_ALIVE);
  struct Case {
    const char* what;
    uint32_t got, want;
  };
  const Case cases[] = {
      {"object", SearchObjectWork(c, me, 34), fight::object(2)},
      {"object of a kind not there", SearchObjectWork(c, me, 35), 0},
      {"cockpit", SearchCockpitObjectWork(c, me, 34), battle_kit::work(battle_kit::kCockpit, 2)},
      {"effect by local id, either side", SearchEffectWorkLocalid_IgnorePadid(c, me, 34, 6),
       battle_kit::work(battle_kit::kEffects, 2)},
      {"effect by a local id not there", SearchEffectWorkLocalid_IgnorePadid(c, me, 34, 5), 0},
      {"object by act and local id", SearchObjectWorkActnoLocalid(c, me, 34, 3, 6), fight::object(3)},
      {"object by act and another local id", SearchObjectWorkActnoLocalid(c, me, 34, 2, 6), 0},
      {"ball", SearchBall(c, me), fight::object(3)},
      {"ball of the other side", SearchBall(c, fight::player(0)), fight::object(1)},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
  c.st(fight::object(3), CharacterWork::attackflags, 0u);
  EXPECT_EQ(SearchBall(c, me), 0u) << "no ball left on side 1";
}

// The function form visits every match with the function and answers 0; a function of another type
// stops the Core.
TEST(ObjectSearches, TheFunctionFormVisitsEveryMatch) {
  pass f;
  Core& c = f.c;
  for (uint32_t i : {1u, 4u, 6u}) f.make_object(i, 44, 0);
  f.make_object(2, 44, 1);
  f.make_object(3, 45, 0);
  for (uint32_t i = 1; i <= 6; ++i) c.st(fight::object(i), CharacterWork::actno, uint16_t(i == 6 ? 2 : 1));
  EXPECT_EQ(SearchObjectWorkActnowithFuncExec(c, fight::player(0), 44, 1, battle_kit::test_act_addr(2)), 0u);
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"act2(" + pass::at(1) + ")", "act2(" + pass::at(4) + ")"}));
  EXPECT_NE(brc_test::trap_of([&] {
              SearchObjectWorkActnowithFuncExec(c, fight::player(0), 44, 1, battle_kit::test_check_addr(0));
            }),
            WASM_RT_TRAP_NONE);
}

// ---- Collision results.

struct colli : pass {
  uint32_t w = fight::object(4);
  colli() { obj(4, 0); }
  void marks(int8_t hit, uint8_t struck) {
    c.st(w, CharacterWork::hitflag, hit);
    c.st(w, CharacterWork::damageflag, struck);
  }
};

// The marks become the result byte, the hit count, the spent attack and the attack marks; the struck
// mark comes second and wins the result byte; both marks are gone after.
TEST(ObjectCollision, MarksBecomeTheObjectsState) {
  struct Case {
    int8_t hit;
    uint8_t struck;
    uint8_t result;
    uint8_t hits;
    uint32_t flags, status;
  };
  const Case cases[] = {
      {-1, 10, 10, 1, OBJECT_CONNECTED | OBJECT_CONNECTED_SPECIAL | OBJECT_STRUCK, STATUS_NO_ATTACK},
      {-2, 1, 1, 1, OBJECT_CONNECTED | OBJECT_STRUCK, STATUS_NO_ATTACK},
      {-1, 0, 255, 1, OBJECT_CONNECTED | OBJECT_CONNECTED_SPECIAL, STATUS_NO_ATTACK},
      {-10, 0, 246, 1, OBJECT_CONNECTED, STATUS_NO_ATTACK},
      {0, 1, 1, 0, OBJECT_CONNECTED | OBJECT_STRUCK, STATUS_NO_ATTACK},
      {0, 0, 7, 0, 0, 0},
  };
  for (const Case& k : cases) {
    colli f;
    f.c.st(f.w, CharacterWork::stopkind, uint8_t(7));
    f.c.st(f.w, CharacterWork::hitcount, uint8_t(2));
    f.marks(k.hit, k.struck);
    ObjectColliCheck(f.c, f.w);
    const std::string what = std::to_string(k.hit) + "/" + std::to_string(k.struck);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::stopkind), k.result) << what;
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::hitcount), 2 + k.hits) << what;
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::attackflags), k.flags) << what;
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::status) & STATUS_NO_ATTACK, k.status) << what;
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::collimarks), 0) << what;
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::hitstop), 0) << what << ": no hit stop without its bit";
  }
}

// Only an attack with the object's hit-stop bit stops the object when it connects; being struck never
// does by itself.
TEST(ObjectCollision, HitStopOnlyWithItsBit) {
  struct Case {
    int8_t hit;
    uint8_t struck;
    uint8_t bits;
    bool stops;
  };
  const Case cases[] = {{-1, 0, OBJECT_HIT_STOP, true}, {-1, 0, 0x2, false}, {0, 1, OBJECT_HIT_STOP, false}};
  for (const Case& k : cases) {
    colli f;
    f.c.st_u8(core_addr(f.c, brc_sym_HitStopTable) + 2, 9);  // the stop of hit level 2
    f.c.st(f.w, CharacterWork::animeflags, 0u);
    f.c.st(f.w, CharacterWork::atklevel, uint16_t(2));
    f.c.st(f.w, CharacterWork::atkflag2, k.bits);
    f.marks(k.hit, k.struck);
    ObjectColliCheck(f.c, f.w);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::hitstop), k.stops ? 9 : 0) << int(k.hit) << " " << int(k.bits);
  }
}

// A kind the table gives no callback of its own, also with no mark set, leaves its work's act as it
// was; SL's own kind (44) has a built check that leaves an unmarked work alone (the SL tests show it).
// The kinds with a character's callback are proved by their characters' tests.
TEST(ObjectCollision, AKindWithoutItsOwnCallbackLeavesTheAct) {
  for (const uint16_t idno : {61, 38, 36, 97, 44}) {
    colli f;
    f.c.st(f.w, CharacterWork::idno, idno);
    f.c.st(f.w, CharacterWork::actno, uint16_t(9));
    ObjectColliCheck(f.c, f.w);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::actno), 9) << idno;
  }
}

// The bomb in its flight act bursts when its attack connects, keeping its x speed; not in another act,
// and not when only struck.
TEST(ObjectCollision, TheBombBurstsOnlyFromItsFlightWhenItsAttackConnects) {
  struct Case {
    uint16_t act;
    int8_t hit;
    uint8_t struck;
    uint16_t after;
  };
  const Case cases[] = {{PO_BOMB_FLIGHT, -1, 0, PO_BOMB_BURST}, {PO_BOMB_FLIGHT, -2, 1, PO_BOMB_BURST},
                        {PO_BOMB_FLIGHT, 0, 1, PO_BOMB_FLIGHT}, {8, -1, 0, 8}};
  for (const Case& k : cases) {
    colli f;
    f.c.st(f.w, CharacterWork::idno, IDNO_PO_BOMB);
    f.c.st(f.w, CharacterWork::actno, k.act);
    f.c.st(f.w, CharacterWork::xspeed, 640);
    f.marks(k.hit, k.struck);
    ObjectColliCheck(f.c, f.w);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::actno), k.after) << k.act << " " << int(k.hit);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::xspeed), 640) << k.act << " " << int(k.hit);
  }
}

// In the pass the results come before the act: the act of a struck object already sees its state and
// no marks.
TEST(ObjectCollision, ThePassTurnsTheMarksBeforeTheAct) {
  colli f;
  SetActNo(f.c, f.w, 0);
  f.marks(0, 1);
  ObjectExecute(f.c);
  EXPECT_EQ(f.test_calls(), std::vector<std::string>{"act0(" + pass::at(4) + ")"});
  EXPECT_EQ(f.c.ld(f.w, CharacterWork::collimarks), 0);
  EXPECT_NE(f.c.ld(f.w, CharacterWork::attackflags) & OBJECT_STRUCK, 0u);
}

}  // namespace objects_test
