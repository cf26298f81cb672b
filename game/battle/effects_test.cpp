// Effect creation and the pools' searches, proved by the records they make, mark and leave.
#include "game/battle/effects.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/objects.h"
#include "game/battle/pools.h"
#include "game/battle/relations.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/links.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/chars/ax_chain.h"
#include "game/draw/sine.h"
#include "game/draw/rows/cells.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace effects_test {

using battle_kit::kEffects;
using battle_kit::kObjects;
using battle_kit::kPlayers;
using battle_kit::work;

constexpr uint32_t kBlock = 0x640000;     // a caller's creation block
constexpr uint32_t kAnimes = 0x650000;    // animation tables: kind k's at kAnimes + 0x100 k
constexpr uint32_t kGrandparent = 0x801234;
constexpr uint32_t kLog = 0x670000;  // the search procedure's calls: a count, then the works

// The search procedure of the tests: notes each work it is given.
void NoteWork(Core& c, uint32_t w) {
  const uint32_t n = c.ld_u32(kLog);
  c.st_u32(kLog + 4 + 4 * n, w);
  c.st_u32(kLog, n + 1);
}
constexpr uint32_t kNoteWork = 0x1F0000;
const core_fn_def kTestFns[] = {CORE_FN(NoteWork, kNoteWork)};

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_kit::place_rows(t);
    t.place(brc_sym_LinkPointCounter);
    battle_kit::place_pools(c);
    t.register_fn(kTestFns[0]);
    // The parent: side 1's player at (50,000, -2,000) facing left, in act 3, itself a child.
    c.st(parent, CharacterWork::status, STATUS_ALIVE | STATUS_SIDE1 | STATUS_VISIBLE);
    c.st(parent, CharacterWork::side, uint8_t(1));
    c.st(parent, CharacterWork::idno, uint16_t(3));
    c.st(parent, CharacterWork::posx, 50000);
    c.st(parent, CharacterWork::posy, -2000);
    c.st(parent, CharacterWork::actno, uint16_t(3));
    c.st(parent, CharacterWork::parent, kGrandparent);
    c.st(parent, CharacterWork::priority, int16_t(187));
  }
  // Kind k's animation table: one animation whose header names the kind.
  void animations(uint32_t table_entry, uint32_t kind) {
    const uint32_t table = kAnimes + 0x100 * kind;
    c.st_u32(table, table + 0x10);
    c.st_u32(table + 0x10, 0x100 + kind);  // animeflags
    c.st_u32(table + 0x14, 0);
    c.st_u32(core_addr(c, brc_sym_inst_top) + 4 * table_entry, table);
  }
  void block(uint32_t flags, int32_t x = 0, int32_t y = 0) {
    c.fill(kBlock, 0, EffectCreateParam::bytes);
    c.st(kBlock, EffectCreateParam::flags, int32_t(flags));
    c.st(kBlock, EffectCreateParam::x, x);
    c.st(kBlock, EffectCreateParam::y, y);
  }
  void alive(uint32_t w, uint16_t idno, uint8_t side, uint16_t act = 0, uint32_t owner = 0, uint16_t links = 0) {
    c.st(w, CharacterWork::status, STATUS_ALIVE | (side ? STATUS_SIDE1 : STATUS_SIDE0));
    c.st(w, CharacterWork::idno, idno);
    c.st(w, CharacterWork::side, side);
    c.st(w, CharacterWork::actno, act);
    c.st(w, CharacterWork::parent, owner);
    c.st(w, CharacterWork::linkflags, links);
  }
  // The alive records of a pool in pool order, as "idno/act" words.
  std::string pool(uint32_t base, uint32_t count) const {
    std::string out;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t w = work(base, i);
      if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0) continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(c.ld(w, CharacterWork::idno)) + "/" + std::to_string(c.ld(w, CharacterWork::actno));
    }
    return out;
  }
  // The records of a pool marked for deletion, by index.
  std::string marked(uint32_t base, uint32_t count) const {
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
      if (c.ld(work(base, i), CharacterWork::status) & STATUS_DELETE) out += (out.empty() ? "" : " ") + std::to_string(i);
    return out;
  }
  std::vector<uint32_t> noted() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < c.ld_u32(kLog); ++i) out.push_back(c.ld_u32(kLog + 4 + 4 * i));
    return out;
  }
  uint32_t search_word() const { return c.ld_u32(core_addr(c, brc_sym_SearchProc)); }

  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t parent = work(kPlayers, 1);
};

// The creation flags on a parent at (50,000, -2,000); the block's x is 1,000 and y -300.
TEST_F(Effects, CreationFollowsTheBlocksFlags) {
  struct Case {
    const char* what;
    bool has_parent;
    uint8_t parent_direction;
    uint32_t flags;
    uint8_t direction;
    int32_t x, y;
    uint16_t linkflags;
    uint32_t made_by;  // the new record's `parent`
  };
  const Case cases[] = {
      {"no flags: at the parent, facing its way", true, 1, 0, 1, 50000, -2000, 0, parent},
      {"offset from a parent facing left: 10 px to its left", true, 0, EFFECT_FROM_PARENT, 0, 49000, -2300, 0, parent},
      {"offset from a parent facing right", true, 1, EFFECT_FROM_PARENT, 1, 51000, -2300, 0, parent},
      {"facing away mirrors the offset by the new facing", true, 1, EFFECT_FROM_PARENT | EFFECT_FACE_AWAY, 0, 49000,
       -2300, 0, parent},
      {"absolute", true, 1, EFFECT_AT, 1, 1000, -300, 0, parent},
      {"absolute, then the offset wins", true, 1, EFFECT_AT | EFFECT_FROM_PARENT, 1, 51000, -2300, 0, parent},
      {"facing away", true, 0, EFFECT_FACE_AWAY, 1, 50000, -2000, 0, parent},
      {"following undoes facing away", true, 0, EFFECT_FACE_AWAY | EFFECT_FOLLOW, 0, 50000, -2000, LINK_FOLLOW,
       parent},
      {"the parent's parent", true, 0, EFFECT_GRANDPARENT, 0, 50000, -2000, 0, kGrandparent},
      {"no parent: at 0, 0 facing left", false, 0, EFFECT_FACE_AWAY, 0, 0, 0, 0, 0},
      {"no parent, absolute", false, 0, EFFECT_AT, 0, 1000, -300, 0, 0},
  };
  for (const Case& k : cases) {
    c.fill(kEffects, 0, CharacterWork::bytes * 2);
    c.st(parent, CharacterWork::direction, k.parent_direction);
    block(k.flags, 1000, -300);
    const uint32_t made = EffectCreate(c, k.has_parent ? parent : 0, 50, kBlock);
    ASSERT_EQ(made, work(kEffects, 0)) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::direction), k.direction) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::posx), k.x) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::posy), k.y) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::linkflags), k.linkflags) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::parent), k.made_by) << k.what;
    // Side 1's parent makes a side-1 record; without a parent it stays side 0 and in no side.
    EXPECT_EQ(c.ld(made, CharacterWork::side), k.has_parent ? 1 : 0) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::status), k.has_parent ? 0xDu : 0x9u) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::idno), 50) << k.what;
    EXPECT_EQ(c.ld(made, CharacterWork::nextact), -1) << k.what;
  }
}

TEST_F(Effects, BlockValuesActAndAnimation) {
  animations(50, 50);
  block(EFFECT_AT | EFFECT_ACT | EFFECT_ACTWORK | EFFECT_VALUES | EFFECT_ANGLE, 10, 20);
  c.st(kBlock, EffectCreateParam::actvalue2, -77);
  c.st(kBlock, EffectCreateParam::pushx, 88);
  c.st(kBlock, EffectCreateParam::act, uint16_t(6));
  c.st(kBlock, EffectCreateParam::actwork, int16_t(-5));
  c.st(kBlock, EffectCreateParam::angle, int16_t(0x4000));
  const uint32_t made = EffectCreate(c, parent, 50, kBlock);
  EXPECT_EQ(c.ld(made, CharacterWork::actno), 6);
  EXPECT_EQ(c.ld(made, CharacterWork::actwork), -5);
  EXPECT_EQ(c.ld(made, CharacterWork::actvalue2), -77);
  EXPECT_EQ(c.ld(made, CharacterWork::pushx), 88);
  EXPECT_EQ(c.ld(made, CharacterWork::angle), 0x4000);
  EXPECT_EQ(c.ld(made, CharacterWork::insttb), kAnimes + 0x100 * 50);
  EXPECT_EQ(c.ld(made, CharacterWork::animeno), 0);
  EXPECT_EQ(c.ld(made, CharacterWork::animeflags), 0x100u + 50) << "animation 0 started";
  EXPECT_EQ(c.ld(made, CharacterWork::animestate) & ANIME_NEW_ACT, ANIME_NEW_ACT);

  // Without the flags the block's values stay out of the record.
  c.fill(kEffects, 0, CharacterWork::bytes);
  c.st(kBlock, EffectCreateParam::flags, 0);
  EffectCreate(c, parent, 50, kBlock);
  EXPECT_EQ(c.ld(made, CharacterWork::actno), 0);
  EXPECT_EQ(c.ld(made, CharacterWork::actwork), 0);
  EXPECT_EQ(c.ld(made, CharacterWork::actvalue2), 0);
  EXPECT_EQ(c.ld(made, CharacterWork::pushx), 0);
  EXPECT_EQ(c.ld(made, CharacterWork::angle), 0);
}

// The kind's priority base (160 for kinds 32..96, 135 for 97..125, 260 above, 180 for fighters' kinds)
// less 1.1, truncated; the side's step is not added, since the sides are copied later. The second
// layer stays at the base less 2.
TEST_F(Effects, PriorityIsTheKindsLessOnePointOne) {
  struct Case {
    int32_t idno;
    bool has_parent;
    int16_t priority, second;
  };
  const Case cases[] = {{50, true, 158, 158}, {50, false, 158, 158}, {97, true, 133, 133},
                        {129, true, 258, 258}, {5, true, 178, 178}};
  for (const Case& k : cases) {
    c.fill(kEffects, 0, CharacterWork::bytes);
    const uint32_t made = EffectCreate(c, k.has_parent ? parent : 0, k.idno, 0);
    EXPECT_EQ(c.ld(made, CharacterWork::priority), k.priority) << k.idno;
    EXPECT_EQ(c.ld(made, CharacterWork::shadowpriority), k.second) << k.idno;
  }
}

// Both fighters on character 3 in colour kinds that differ in bit 1: side 1's own records use entry
// 19, but an effect of kind 3 made by side 1 still takes kind 3's table.
TEST_F(Effects, AnEffectTakesItsKindsOwnAnimationTable) {
  c.st_u16(core_addr(c, brc_sym_PlayerCharacterId), 3);
  c.st_u16(core_addr(c, brc_sym_PlayerCharacterId) + 2, 3);
  c.st(brc_sym_userinfo, UserInfo::player_kind.at(2), uint8_t(0));
  c.st(brc_sym_userinfo, UserInfo::player_kind.at(3), uint8_t(2));
  animations(3, 3);
  animations(19, 19);
  const uint32_t made = EffectCreate(c, parent, 3, 0);
  EXPECT_EQ(c.ld(made, CharacterWork::insttb), kAnimes + 0x300);
  EXPECT_EQ(c.ld(made, CharacterWork::side), 1);
}

TEST_F(Effects, ReuseReturnsTheSidesEffectUntouched) {
  alive(work(kEffects, 0), 50, 0);
  alive(work(kEffects, 2), 50, 1);
  alive(work(kEffects, 4), 50, 1);
  c.st(work(kEffects, 2), CharacterWork::posx, 1234);
  const std::vector<uint8_t> before = battle_kit::bytes(c, kEffects, 6 * CharacterWork::bytes);
  block(EFFECT_REUSE | EFFECT_AT | EFFECT_ACT, 7, 8);
  c.st(kBlock, EffectCreateParam::act, uint16_t(4));
  EXPECT_EQ(EffectCreate(c, parent, 50, kBlock), work(kEffects, 2));
  EXPECT_EQ(battle_kit::bytes(c, kEffects, 6 * CharacterWork::bytes), before);

  // No effect of the kind on side 1: a new one, in the first free record.
  EXPECT_EQ(EffectCreate(c, parent, 51, kBlock), work(kEffects, 1));
  EXPECT_EQ(c.ld(work(kEffects, 1), CharacterWork::actno), 4);
}

TEST_F(Effects, AFullPoolMakesNothing) {
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) alive(work(kEffects, i), 40, 0);
  const std::vector<uint8_t> before = battle_kit::bytes(c, kEffects, EFFECT_WORKS * CharacterWork::bytes);
  EXPECT_EQ(EffectCreate(c, parent, 50, 0), 0u);
  EXPECT_EQ(EffectCreate_ActNo(c, parent, 50, 0, 3), 0u);
  EXPECT_EQ(battle_kit::bytes(c, kEffects, EFFECT_WORKS * CharacterWork::bytes), before);
}

TEST_F(Effects, EffectCreateActNoEditsTheCallersBlock) {
  block(EFFECT_AT, 100, 200);
  c.st(kBlock, EffectCreateParam::act, uint16_t(9));
  c.st(kBlock, EffectCreateParam::pushx, 55);
  const uint32_t made = EffectCreate_ActNo(c, parent, 50, kBlock, 7);
  EXPECT_EQ(c.ld(kBlock, EffectCreateParam::flags), int32_t(EFFECT_AT | EFFECT_ACT));
  EXPECT_EQ(c.ld(kBlock, EffectCreateParam::act), 7);
  EXPECT_EQ(c.ld(kBlock, EffectCreateParam::pushx), 55);
  EXPECT_EQ(c.ld(made, CharacterWork::actno), 7);
  EXPECT_EQ(c.ld(made, CharacterWork::posx), 100);

  // Without a block: only the act; the record starts at its parent.
  const uint32_t sp = c.sp;
  const uint32_t second = EffectCreate_ActNo(c, parent, 50, 0, 0x105);
  EXPECT_EQ(c.ld(second, CharacterWork::actno), 0x105);
  EXPECT_EQ(c.ld(second, CharacterWork::posx), 50000);
  EXPECT_EQ(c.sp, sp);
}

// The dust and the splash: stage 3 from x -22,600 leftwards is water.
TEST_F(Effects, DustAndSplashRequests) {
  const uint32_t player = 0x700000;
  const uint32_t w = work(kPlayers, 0);
  struct Case {
    const char* what;
    void (*request)(Core&, uint32_t);
    int32_t stage, posx, posy;
    uint32_t status;
    uint8_t jumpkind;
    int16_t acttime;
    std::string made;  // idno/act of the new effects in pool order
  };
  const Case cases[] = {
      {"jump: dust", RqJmpEff, 3, -22599, 0, 1, 0, 0, "97/0"},
      {"jump: splash", RqJmpEff, 3, -22600, 0, 1, 0, 0, "129/0"},
      {"jump: dust on another stage", RqJmpEff, 2, -30000, 0, 1, 0, 0, "97/0"},
      {"jump of a kind with bit 4: none", RqJmpEff, 3, -30000, 0, 1, 0x10, 0, ""},
      {"jump of a kind with bits 0x2F", RqJmpEff, 1, 0, 0, 1, 0x2F, 0, "97/0"},
      {"landing: dust in act 2", RqLndEff, 3, -22599, 0, 1, 0, 0, "97/2"},
      {"landing: splash in acts 1 and 2", RqLndEff, 3, -22600, 0, 1, 0, 0, "129/1 129/2"},
      {"damage slide, even field: none", RqDmgEff, 1, 0, 0, 1, 0, 4, ""},
      {"damage slide, field 1: act 4", RqDmgEff, 1, 0, 0, 1, 0, 1, "97/4"},
      {"damage slide, field 3: act 5", RqDmgEff, 1, 0, 0, 1, 0, 3, "97/5"},
      {"damage slide, field 5: act 4", RqDmgEff, 1, 0, 0, 1, 0, 5, "97/4"},
      {"ripples in the water", RqHamon, 3, -22600, 0, 1, 0, 0, "129/1 129/2"},
      {"no ripples out of it", RqHamon, 3, -22599, 0, 1, 0, 0, ""},
      {"no ripples in the air", RqHamon, 3, -22600, 0, 1 | STATUS_AIRBORNE, 0, 0, ""},
      {"no ripples above the floor", RqHamon, 3, -22600, -1, 1, 0, 0, ""},
      {"no ripples on another stage", RqHamon, 4, -22600, 0, 1, 0, 0, ""},
  };
  for (const Case& k : cases) {
    c.fill(kEffects, 0, 4 * CharacterWork::bytes);
    c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(k.stage));
    c.st(w, CharacterWork::player, player);
    c.st(w, CharacterWork::posx, k.posx);
    c.st(w, CharacterWork::posy, k.posy);
    c.st(w, CharacterWork::status, k.status);
    c.st(w, CharacterWork::acttime, k.acttime);
    c.st(player, PlayerData::jumpkind, k.jumpkind);
    k.request(c, w);
    EXPECT_EQ(pool(kEffects, 4), k.made) << k.what;
    if (!k.made.empty()) {
      EXPECT_EQ(c.ld(work(kEffects, 0), CharacterWork::parent), w) << k.what;
    }
  }
}

// Effects 0..7 of the search tests, seen from the parent (side 1):
//   0: kind 60, act 0, side 1, made by another work
//   1: kind 60, act 2, side 1, child of the parent
//   2: kind 61, act 0, side 1, child of the parent
//   3: kind 60, act 0, side 0, child of the parent
//   4: kind 60, act 0, side 1, child of the parent, following it
//   5: kind 60, act 0, side 1, child of the parent (a second match)
//   6: kind 31, act 0, side 0
//   7: kind 126, act 0, side 1
class Searches : public Effects {
 protected:
  void SetUp() override {
    Effects::SetUp();
    const uint32_t other = work(kObjects, 9);
    alive(work(kEffects, 0), 60, 1, 0, other);
    alive(work(kEffects, 1), 60, 1, 2, parent);
    alive(work(kEffects, 2), 61, 1, 0, parent);
    alive(work(kEffects, 3), 60, 0, 0, parent);
    alive(work(kEffects, 4), 60, 1, 0, parent, LINK_FOLLOW);
    alive(work(kEffects, 5), 60, 1, 0, parent);
    alive(work(kEffects, 6), 31, 0);
    alive(work(kEffects, 7), 126, 1);
    c.st(work(kEffects, 8), CharacterWork::idno, uint16_t(60));  // free
    c.st(work(kEffects, 8), CharacterWork::side, uint8_t(1));
    c.st(work(kEffects, 8), CharacterWork::parent, parent);
  }
};

TEST_F(Searches, SearchCharacterExecuteByMode) {
  struct Case {
    int32_t mode;
    int32_t idno, act;
    int32_t found;         // effect index, -1 none
    std::string marked;    // effects marked for deletion
    std::vector<int> procedure;  // effects given to the procedure, in order
  };
  const Case cases[] = {
      {0x86, 60, 0, 4, "", {}},           // kind, act, child: 0 is not its child, 1 in act 2, 3 of side 0
      {0x8E, 60, 0, 4, "", {}},           // and following
      {0x82, 60, 0, 1, "", {}},           // any act
      {0x02, 61, 0, 2, "", {}},           // kind only
      {0x04, 0, 2, 1, "", {}},            // act only
      {0x00, 0, 0, 0, "", {}},            // any of the side
      {0x40, 0, 0, 0, "", {}},            // any side, kinds 32..125: 6 and 7 never
      {0x46, 60, 0, 0, "", {}},
      {0xC6, 60, 0, 3, "", {}},           // side 0's child of the parent too
      {0x12, 60, 0, -1, "0 1 4 5", {}},   // every match marked
      {0x50, 0, 0, -1, "0 1 2 3 4 5", {}},
      {0x22, 60, 0, -1, "", {0, 1, 4, 5}},
      {0xA6, 60, 0, -1, "", {4, 5}},
      {0x32, 60, 0, -1, "0 1 4 5", {}},   // deletion wins over the procedure
  };
  for (const Case& k : cases) {
    for (uint32_t i = 0; i < 8; ++i)
      c.st(work(kEffects, i), CharacterWork::status, c.ld(work(kEffects, i), CharacterWork::status) & ~STATUS_DELETE);
    c.st_u32(kLog, 0);
    SetSearchExecProcAddr(c, kNoteWork);
    const uint32_t got = SearchCharacterExecute(c, parent, k.idno, k.act, k.mode);
    EXPECT_EQ(got, k.found < 0 ? 0u : work(kEffects, uint32_t(k.found))) << std::hex << k.mode;
    EXPECT_EQ(marked(kEffects, 10), k.marked) << std::hex << k.mode;
    std::vector<uint32_t> want;
    for (int i : k.procedure) want.push_back(work(kEffects, uint32_t(i)));
    EXPECT_EQ(noted(), want) << std::hex << k.mode;
    EXPECT_EQ(search_word(), k.found < 0 ? 0u : kNoteWork) << "cleared only by a scan to the end " << std::hex << k.mode;
  }
}

TEST_F(Searches, TheKindAndActSearches) {
  SetSearchExecProcAddr(c, kNoteWork);
  EXPECT_EQ(SearchEffectWork(c, parent, 60), work(kEffects, 0));
  EXPECT_EQ(SearchEffectWork(c, work(kObjects, 3), 60), work(kEffects, 3)) << "a side-0 work";
  EXPECT_EQ(SearchEffectWork(c, parent, 62), 0u);
  EXPECT_EQ(search_word(), kNoteWork) << "the plain search leaves the word";
  EXPECT_EQ(SearchEffectWorkActno(c, parent, 60, 2), work(kEffects, 1));
  EXPECT_EQ(search_word(), kNoteWork);
  EXPECT_EQ(SearchEffectWorkActno(c, parent, 61, 2), 0u);
  EXPECT_EQ(search_word(), 0u);

  alive(work(kObjects, 5), 60, 1, 2);
  alive(work(kObjects, 7), 60, 1, 2);
  SetSearchExecProcAddr(c, kNoteWork);
  EXPECT_EQ(SearchObjectWorkActno(c, parent, 60, 2), work(kObjects, 5));
  EXPECT_EQ(SearchObjectWorkActno(c, parent, 60, 3), 0u);
  EXPECT_EQ(search_word(), 0u);
}

TEST_F(Effects, DeleteIttaiReleasesTheOwnersLinkedObjectsAtOnce) {
  const uint32_t owner = work(kPlayers, 0);
  alive(work(kObjects, 0), 40, 0, 0, owner, LINK_KILL_ON_ACT);
  alive(work(kObjects, 1), 40, 0, 0, owner, 0);                   // not linked
  alive(work(kObjects, 2), 40, 0, 0, work(kPlayers, 1), LINK_FOLLOW);  // another owner
  alive(work(kObjects, 3), 40, 0, 0, owner, LINK_FOLLOW);
  c.st(work(kObjects, 4), CharacterWork::parent, owner);  // free, linked
  c.st(work(kObjects, 4), CharacterWork::linkflags, uint16_t(1));
  for (uint32_t i = 0; i < 5; ++i) {
    c.st(work(kObjects, i), CharacterWork::hitparam, 0x900000 + 32 * i);
    c.st(work(kObjects, i), CharacterWork::posx, 77);
  }
  DeleteIttai(c, owner);
  EXPECT_EQ(pool(kObjects, 5), "40/0 40/0");
  for (uint32_t i : {0u, 3u}) {
    EXPECT_EQ(c.ld(work(kObjects, i), CharacterWork::posx), 0) << i << " cleared";
    EXPECT_EQ(c.ld(work(kObjects, i), CharacterWork::hitparam), 0x900000 + 32 * i) << i << " keeps its binding";
  }
  for (uint32_t i : {1u, 2u, 4u}) EXPECT_EQ(c.ld(work(kObjects, i), CharacterWork::posx), 77) << i;
}

// The losing side is the opponent's: every object of it, and its effects of kinds 72, 52, 46, 43, 74
// and 65 only.
TEST_F(Effects, TheInstantKillClearsTheOpponentsSide) {
  const uint32_t killer = work(kPlayers, 0);
  c.st(killer, CharacterWork::side, uint8_t(0));
  ASSERT_EQ(GetEnemyPlayer(c, killer), parent) << "side 1's fighter is the one that lost";
  const uint16_t effect_kinds[] = {72, 52, 46, 43, 74, 65, 82, 50, 33, 97, 40};
  for (uint32_t i = 0; i < 11; ++i) alive(work(kEffects, i), effect_kinds[i], 1);
  alive(work(kEffects, 11), 72, 0);
  alive(work(kObjects, 0), 40, 1);
  alive(work(kObjects, 1), 82, 0);
  alive(work(kObjects, 2), 126, 1);
  alive(work(kObjects, 3), 65, 1);
  c.st(work(kObjects, 4), CharacterWork::side, uint8_t(1));  // free
  SetSearchExecProcAddr(c, kNoteWork);
  DeleteEffectByItigeki(c, killer);
  EXPECT_EQ(marked(kEffects, 12), "0 1 2 3 4 5");
  EXPECT_EQ(marked(kObjects, 5), "0 2 3") << "every alive object of side 1 whatever its kind";
  EXPECT_EQ(search_word(), 0u);
}

// The effect pass ----------------------------------------------------------------------------------

// The act functions of the pass's fixture. Each notes its work first.
// 1: makes one kind-50 effect in act 0 on its first field.
void ActSpawnOnce(Core& c, uint32_t w) {
  NoteWork(c, w);
  if (c.ld(w, CharacterWork::acttime) == 0) EffectCreate_ActNo(c, w, 50, 0, 0);
}
// 2: deletes itself and makes another like it, which the pass then has to run too.
void ActRespawn(Core& c, uint32_t w) {
  NoteWork(c, w);
  c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_DELETE);
  EffectCreate_ActNo(c, w, 50, 0, 2);
}
constexpr uint32_t kActSpawnOnce = 0x1F0010;
constexpr uint32_t kActRespawn = 0x1F0020;
const core_fn_def kPassFns[] = {CORE_FN(ActSpawnOnce, kActSpawnOnce), CORE_FN(ActRespawn, kActRespawn)};

class Pass : public Effects {
 protected:
  void SetUp() override {
    Effects::SetUp();
    for (const core_fn_def& f : kPassFns) t.register_fn(f);
    c.st_u32(kLog, 0);
    c.st_u32(core_addr(c, brc_sym_StageNumber), 1);
    // Kind 50's acts: 0 notes, 1 spawns once, 2 respawns, 3 names no function.
    const uint32_t table = t.place(brc_sym_ActTb_50);
    c.st_u32(table, kNoteWork);
    c.st_u32(table + 4, kActSpawnOnce);
    c.st_u32(table + 8, kActRespawn);
    c.st_u32(table + 12, 0x1F0F00);
    c.st_u32(t.place(brc_sym_ActTb_98), kNoteWork);
    c.st_u32(t.place(brc_sym_ActTb_77), kNoteWork);
    c.st_u32(t.place(brc_sym_ActTb_77) + 4, kNoteWork);
    t.place(brc_sym_EffectLiveCount);
    t.place(brc_sym_EffectCount98);
  }
  uint32_t effect(uint32_t i, uint16_t idno, uint16_t act) {
    const uint32_t w = work(kEffects, i);
    alive(w, idno, 0, act);
    c.st(w, CharacterWork::status, STATUS_ALIVE | STATUS_VISIBLE);
    c.st(w, CharacterWork::nextact, -1);
    c.st(w, CharacterWork::landact, -1);
    return w;
  }
  std::vector<uint32_t> effects(std::initializer_list<uint32_t> indices) const {
    std::vector<uint32_t> out;
    for (uint32_t i : indices) out.push_back(work(kEffects, i));
    return out;
  }
};

// Effect 3 makes an effect in the free record 0, behind the pass: the repeat runs it in the same
// field, after effect 5.
TEST_F(Pass, AnEffectMadeBehindThePassRunsInTheSameField) {
  effect(3, 50, 1);
  effect(5, 50, 0);
  EffectExecute(c);
  EXPECT_EQ(noted(), effects({3, 5, 0}));
  EXPECT_EQ(c.ld(work(kEffects, 0), CharacterWork::acttime), 1) << "run once";
  EXPECT_EQ(c.ld(work(kEffects, 3), CharacterWork::acttime), 1);
  for (uint32_t i : {0u, 3u, 5u})
    EXPECT_EQ(c.ld(work(kEffects, i), CharacterWork::status) & STATUS_RUN, 0u) << i << ": cleared at the end";

  // The next field runs each once more; nothing new is made.
  c.st_u32(kLog, 0);
  EffectExecute(c);
  EXPECT_EQ(noted(), effects({0, 3, 5}));
}

// A record marked for deletion earlier in the field acts once more and is released instead of
// animated; the others move and animate unless in hit-stop.
TEST_F(Pass, MarkedRecordsActOnceAndHitStopHoldsMovement) {
  const uint32_t marked = effect(1, 50, 0);
  c.st(marked, CharacterWork::status, STATUS_ALIVE | STATUS_DELETE);
  c.st(marked, CharacterWork::hitparam, 0x900020u);
  c.st(marked, CharacterWork::insttb, 0x650000u);
  c.st(marked, CharacterWork::frameduration, uint8_t(10));
  struct Mover {
    uint32_t index;
    uint8_t hitstop;
    int16_t acttime;
    int32_t posx;
    uint16_t frametime;
  };
  const Mover movers[] = {{2, 0, 7, 1500, 4}, {4, 3, 7, 1000, 3}};  // after the pass
  for (const Mover& m : movers) {
    const uint32_t w = effect(m.index, 50, 0);
    c.st(w, CharacterWork::hitstop, m.hitstop);
    c.st(w, CharacterWork::acttime, int16_t(7 - (m.hitstop == 0 ? 1 : 0)));
    c.st(w, CharacterWork::posx, 1000);
    c.st(w, CharacterWork::xspeed, 500);
    c.st(w, CharacterWork::insttb, 0x650000u);
    c.st(w, CharacterWork::frameduration, uint8_t(10));
    c.st(w, CharacterWork::frametime, uint16_t(3));
  }
  EffectExecute(c);
  EXPECT_EQ(noted(), effects({1, 2, 4})) << "every act ran, the marked one's and the stopped one's too";
  EXPECT_EQ(c.ld(marked, CharacterWork::status), 0u) << "released";
  EXPECT_EQ(c.ld(marked, CharacterWork::frametime), 0) << "not animated";
  EXPECT_EQ(c.ld(marked, CharacterWork::hitparam), 0x900020u) << "keeps its pool binding";
  for (const Mover& m : movers) {
    const uint32_t w = work(kEffects, m.index);
    EXPECT_EQ(c.ld(w, CharacterWork::acttime), m.acttime) << m.index;
    EXPECT_EQ(c.ld(w, CharacterWork::posx), m.posx) << m.index;
    EXPECT_EQ(c.ld(w, CharacterWork::frametime), m.frametime) << m.index;
  }
}

// Kind 129 has an act table on stage 3 but none on stage 2, where it only moves and animates.
TEST_F(Pass, AStageKindActsOnlyOnStagesWithATable) {
  c.st_u32(t.place(brc_sym_StageActTb_129_3), kNoteWork);
  struct Case {
    int32_t stage;
    bool acts;
  };
  for (const Case& k : {Case{2, false}, Case{3, true}, Case{4, false}}) {
    c.st_u32(kLog, 0);
    c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(k.stage));
    const uint32_t w = effect(0, 129, 0);
    c.st(w, CharacterWork::insttb, 0x650000u);
    c.st(w, CharacterWork::frameduration, uint8_t(10));
    c.st(w, CharacterWork::frametime, uint16_t(0));
    c.st(w, CharacterWork::xspeed, -20);
    c.st(w, CharacterWork::posx, 0);
    EffectExecute(c);
    EXPECT_EQ(noted(), k.acts ? effects({0}) : std::vector<uint32_t>{}) << k.stage;
    EXPECT_EQ(c.ld(w, CharacterWork::frametime), 1) << k.stage;
    EXPECT_EQ(c.ld(w, CharacterWork::posx), -20) << k.stage;
  }
}

TEST_F(Pass, TheCountsTakeTheRecordsAliveAfterThePass) {
  effect(0, 98, 0);
  effect(1, 98, 0);
  c.st(work(kEffects, 1), CharacterWork::status, STATUS_ALIVE | STATUS_DELETE);
  effect(2, 50, 0);
  effect(7, 98, 0);
  effect(9, 50, 1);  // makes a kind-50 effect in record 1, freed just before
  effect(159, 88, 0);  // a kind without acts
  c.st_u32(core_addr(c, brc_sym_EffectLiveCount), 99);
  EffectExecute(c);
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_EffectLiveCount)), 6) << "0, 1 (new), 2, 7, 9, 159";
  EXPECT_EQ(c.ld_s32(core_addr(c, brc_sym_EffectCount98)), 2) << "0 and 7";
}

// The chain: side 0's links 6 -> 1 -> 8 from the fighter, the tip (object 2) on link 8; side 1's one
// link 4 with no tip. A kind-77 effect in act 1 and one of the other side are no links. Side 0's chain
// hangs straight down from the fighter, so each piece is pulled to 16 px below the one before; side
// 1's spins one step.
TEST_F(Pass, TheChainRunsOnceAfterTheFirstSweepFromEachFighter) {
  SinMake(c);
  const uint32_t p0 = work(kPlayers, 0), p1 = work(kPlayers, 1);
  c.st(p1, CharacterWork::side, uint8_t(1));
  for (uint32_t s = 0; s < 2; ++s) c.st(work(kPlayers, s), CharacterWork::player, battle_kit::fight::data(s));
  c.st(battle_kit::fight::data(0), PlayerData::ax_chain_mode, AX_CHAIN_HANG);
  c.st(battle_kit::fight::data(1), PlayerData::ax_chain_mode, AX_CHAIN_SPIN);
  c.st(p0, CharacterWork::direction, uint8_t(1));
  c.st(p1, CharacterWork::direction, uint8_t(1));
  c.st(p1, CharacterWork::posx, 1000);
  alive(effect(6, 77, 0), 77, 0, 0, p0);
  alive(effect(1, 77, 0), 77, 0, 0, work(kEffects, 6));
  alive(effect(8, 77, 0), 77, 0, 0, work(kEffects, 1));
  alive(effect(3, 77, 1), 77, 0, 1, work(kEffects, 8));
  alive(effect(5, 77, 0), 77, 1, 0, work(kEffects, 8));
  alive(effect(4, 77, 0), 77, 1, 0, p1);
  alive(work(kObjects, 2), 77, 0, 5, work(kEffects, 8));
  const uint32_t l6 = work(kEffects, 6), l1 = work(kEffects, 1), l8 = work(kEffects, 8), m4 = work(kEffects, 4);
  const uint32_t tip = work(kObjects, 2), off3 = work(kEffects, 3), off5 = work(kEffects, 5);
  c.st(tip, CharacterWork::attackflags, 0x800u);  // no trail
  const int32_t start_y[] = {5000, 9000, 100000, 7000};
  const uint32_t pieces[] = {l6, l1, l8, tip};
  for (uint32_t i = 0; i < 4; ++i) c.st(pieces[i], CharacterWork::posy, start_y[i]);
  for (uint32_t w : {off3, off5, m4}) c.st(w, CharacterWork::posy, 77777);
  effect(10, 50, 1);  // makes an effect in record 0: the pass repeats
  EffectExecute(c);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(c.ld(pieces[i], CharacterWork::posx), 0) << i;
    EXPECT_EQ(c.ld(pieces[i], CharacterWork::posy), 1600 * int32_t(i + 1)) << i;
  }
  for (uint32_t w : {p0, l6, l1, l8}) EXPECT_EQ(c.ld(w, CharacterWork::angle), int16_t(0x8000)) << w;
  EXPECT_EQ(c.ld(tip, CharacterWork::angle), int16_t(0xC000)) << "a hanging chain's tip points down";
  EXPECT_EQ(c.ld(off3, CharacterWork::posy), 77777) << "act 1 is no link";
  EXPECT_EQ(c.ld(off5, CharacterWork::posy), 77777) << "the other side's effect is no link of side 0";
  EXPECT_EQ(c.ld(p1, CharacterWork::angle), 1664);
  EXPECT_EQ(c.ld(m4, CharacterWork::angle), 1664);
  const int64_t dx = c.ld(m4, CharacterWork::posx) - c.ld(p1, CharacterWork::posx);
  const int64_t dy = c.ld(m4, CharacterWork::posy) - c.ld(p1, CharacterWork::posy);
  EXPECT_LT(dx, 0) << "the spin's first step turns the link off the vertical";
  EXPECT_NEAR(double(dx * dx + dy * dy), 1600.0 * 1600.0, 2.0 * 2 * 1600);
  EXPECT_EQ(c.ld(work(kEffects, 0), CharacterWork::idno), 50) << "the repeat ran";
}

TEST_F(Pass, AnActTableEntryThatNamesNoFunctionStopsTheCore) {
  effect(0, 50, 3);
  EXPECT_NE(brc_test::trap_of([&] { EffectExecute(c); }), WASM_RT_TRAP_NONE);
}

// Record 1 deletes itself and makes record 0, behind the pass; from then on each run of record 0 makes
// record 1 (ahead of it) and record 1 makes record 0 again: the pass never runs out of new records.
TEST_F(Pass, APassThatNeverEndsTraps) {
  effect(1, 50, 2);
  const std::string what = brc_test::trap_what([&] { EffectExecute(c); });
  EXPECT_NE(what.find("EffectExecute"), std::string::npos) << what;
  EXPECT_NE(what.find("160"), std::string::npos) << what;
  EXPECT_EQ(c.ld_u32(kLog), 1u + 2u * 160u) << "record 1 in the first sweep, then 160 repeats of two runs";
}

// The dispatch by kind: shared tables, the common table and the stage kinds by stage number.
TEST_F(Pass, TheDispatchFindsEachKindsTable) {
  struct Case {
    uint16_t idno;
    int32_t stage;
    uint32_t table;  // 0: the kind has none
  };
  const Case cases[] = {
      {86, 1, t.place(brc_sym_ActTb_41)},     {41, 1, t.place(brc_sym_ActTb_41)},
      {107, 1, t.place(brc_sym_ActTb_106)},   {97, 1, t.place(brc_sym_ActTbCommon)},
      {109, 1, t.place(brc_sym_ActTbCommon)}, {126, 1, t.place(brc_sym_ActTb_126)},
      {128, 11, t.place(brc_sym_StageActTb_128_11)},
      {130, 8, t.place(brc_sym_StageActTb_130_8)}, {131, 8, t.place(brc_sym_StageActTb_131_8)},
      {88, 1, 0},  {101, 1, 0}, {113, 1, 0}, {118, 1, 0}, {120, 1, 0}, {125, 1, 0}, {31, 1, 0},
      {128, 12, 0}, {128, 0, 0}, {129, 2, 0}, {130, 9, 0}, {131, 11, 0}, {132, 8, 0},
  };
  const uint32_t w = effect(0, 0, 2);
  for (const Case& k : cases) {
    c.st_u32(kLog, 0);
    c.st(w, CharacterWork::idno, k.idno);
    c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(k.stage));
    if (k.table != 0) c.st_u32(k.table + 8, kNoteWork);
    ExcuteActJumpTbByIdno(c, w);
    EXPECT_EQ(noted(), k.table != 0 ? effects({0}) : std::vector<uint32_t>{}) << k.idno << " on " << k.stage;
    if (k.table != 0) c.st_u32(k.table + 8, 0);
  }
}

// One record's step without movement: the pending act, the landing act on the floor, the act, the
// act time outside hit-stop.
TEST_F(Pass, EffectMainTakesRequestsThenActs) {
  struct Case {
    int32_t nextact, landact;
    uint32_t status;
    uint8_t hitstop;
    uint16_t actno;  // after
    int16_t acttime;
    int32_t landact_after;
  };
  const Case cases[] = {
      {-1, -1, STATUS_ALIVE, 0, 0, 6, -1},
      {1, -1, STATUS_ALIVE, 0, 1, 1, -1},                   // the new act's first field
      {-1, 3, STATUS_ALIVE, 0, 3, 1, -1},
      {-1, 3, STATUS_ALIVE | STATUS_AIRBORNE, 0, 0, 6, 3},  // airborne: the landing waits
      {-1, 3, STATUS_ALIVE, 2, 0, 5, 3},                    // in hit-stop: neither landing nor time
      {1, -1, STATUS_ALIVE, 2, 1, 0, -1},                   // a pending act is taken in hit-stop too
  };
  c.st_u32(t.place(brc_sym_ActTb_50) + 12, kNoteWork);
  for (const Case& k : cases) {
    const uint32_t w = effect(0, 50, 0);
    c.st(w, CharacterWork::status, k.status);
    c.st(w, CharacterWork::nextact, k.nextact);
    c.st(w, CharacterWork::landact, k.landact);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::acttime, int16_t(5));
    c.st(w, CharacterWork::xspeed, 300);
    c.st(w, CharacterWork::posx, 0);
    EffectMain(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::actno), k.actno) << k.nextact << " " << k.landact;
    EXPECT_EQ(c.ld(w, CharacterWork::acttime), k.acttime) << k.nextact << " " << k.landact;
    EXPECT_EQ(c.ld(w, CharacterWork::nextact), -1);
    EXPECT_EQ(c.ld(w, CharacterWork::landact), k.landact_after) << k.nextact << " " << k.landact;
    EXPECT_EQ(c.ld(w, CharacterWork::posx), 0) << "no movement";
  }
}

TEST_F(Pass, OutsideTheWorldIsMarkedForDeletion) {
  struct Case {
    void (*test)(Core&, uint32_t);
    int32_t posx;
    bool marked;
  };
  const Case cases[] = {
      {OutSideEliminate, -95000, true},      {OutSideEliminate, -94999, false}, {OutSideEliminate, 0, false},
      {OutSideEliminate, 94999, false},      {OutSideEliminate, 95000, true},   {OutSideEliminate, 2147483647, true},
      {OutSideEliminateJust, -77520, true},  {OutSideEliminateJust, -77519, false},
      {OutSideEliminateJust, 77519, false},  {OutSideEliminateJust, 77520, true},
  };
  const uint32_t w = work(kEffects, 0);
  for (const Case& k : cases) {
    c.st(w, CharacterWork::status, STATUS_ALIVE);
    c.st(w, CharacterWork::posx, k.posx);
    const uint32_t sp = c.sp;
    k.test(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::status), k.marked ? (STATUS_ALIVE | STATUS_DELETE) : STATUS_ALIVE) << k.posx;
    EXPECT_EQ(c.sp, sp);
  }
}

}  // namespace effects_test
