// Parent links, proved by the positions, link words and marks they leave on the child and the
// requests and marks they leave for the act functions.
#include "game/battle/links.h"

#include <gtest/gtest.h>

#include <string>

#include "game/battle/battle_kit.h"
#include "game/battle/player.h"
#include "game/battle/rows/links.h"
#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/records/rows/info.h"
#include "game/modes/survival.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"

namespace links_test {

constexpr uint32_t kGcl = 0x910000;   // the parent's GCL table
constexpr uint32_t kList = 0x911000;  // the GCL list of the parent's image 0
// The link-point counter that LINKF_FIRST_POINT resets to 1 and LINKF_NEXT_POINT reads and
// advances; the cases set it first, so any change it takes shows.
const uint32_t kCounter = brc_test::row_addr(brc_sym_LinkPointCounter);
// The survival info record; its address is stored in the sv_info row before the survival cases
// run.
constexpr uint32_t kSvInfo = 0x950000;
constexpr uint32_t kParent = battle_kit::work(battle_kit::kPlayers, 0);
constexpr uint32_t kChild = battle_kit::work(battle_kit::kEffects, 4);
// The LinkBlock that link() fills and passes to ParentFlagSet.
constexpr uint32_t kBlock = 0x960000;

class Links : public ::testing::Test {
 protected:
  brc_test::test_core t;
  Core& c = t.c;

  void SetUp() override {
    battle_kit::place_rows(t);
    t.place(brc_sym_LinkPointCounter);
    battle_kit::place_pools(c);
    // Image 0: an attack box, extra point 0 at (10, -20), a damage box, extra points 1 and 2.
    struct Entry {
      int16_t x, y;
      uint16_t w, h;
      uint32_t kind;
    };
    // Kinds 1 and 2 are the boxes and kind 5 the extra points, numbered in list order. Entries 1,
    // 3 and 4 are therefore points 0, 1 and 2. The attack box centre is (4 + 10/2, -30 + 20/2) =
    // (9, -20).
    const Entry entries[] = {{4, -30, 10, 20, 1}, {10, -20, 0, 0, 5}, {-50, -90, 30, 90, 2},
                             {30, 5, 0, 0, 5},    {-8, 40, 0, 0, 5}};
    // The GCL table's first word points to image 0's list, which starts with the entry count; the
    // entries follow at +4.
    c.st_u32(kGcl, kList);
    c.st_u32(kList, 5);
    for (uint32_t i = 0; i < 5; ++i) {
      const uint32_t e = kList + 4 + GclEntry::bytes * i;
      c.st(e, GclEntry::x, entries[i].x);
      c.st(e, GclEntry::y, entries[i].y);
      c.st(e, GclEntry::width, entries[i].w);
      c.st(e, GclEntry::height, entries[i].h);
      c.st(e, GclEntry::kind, entries[i].kind);
    }
    // The parent stands at x 50000 facing -x with act 21 and angle 900, the values the link cases
    // expect copied or mirrored.
    parent_at(50000, 0, 0);
    c.st(kParent, CharacterWork::gcltable, kGcl);
    c.st(kParent, CharacterWork::actno, uint16_t(21));
    c.st(kParent, CharacterWork::angle, int16_t(900));
    fresh_child();
  }

  void parent_at(int32_t x, int32_t y, uint8_t direction) {
    c.st(kParent, CharacterWork::posx, x);
    c.st(kParent, CharacterWork::posy, y);
    c.st(kParent, CharacterWork::direction, direction);
  }

  void fresh_child() {
    // Zeroes the child, then gives it positions and link words that no placement produces, so a
    // case that places nothing reads 1234, 5678, 77, -77.
    c.fill(kChild, 0, CharacterWork::bytes);
    c.st(kChild, CharacterWork::status, STATUS_ALIVE);
    c.st(kChild, CharacterWork::parent, kParent);
    c.st(kChild, CharacterWork::posx, 1234);
    c.st(kChild, CharacterWork::posy, 5678);
    c.st(kChild, CharacterWork::linkx, int16_t(77));
    c.st(kChild, CharacterWork::linky, int16_t(-77));
  }

  void link(uint32_t flags, int16_t child = 0) {
    c.st(kBlock, LinkBlock::flags, flags);
    c.st(kBlock, LinkBlock::childflags, child);
    // Links kChild to kParent through kBlock with the given link flags and child flags.
    ParentFlagSet(c, kParent, kChild, kBlock);
  }
};

// A point's x is mirrored when the parent faces +x (direction 1).
TEST_F(Links, PlacementsTakeTheFirstApplicableFlag) {
  struct Case {
    uint32_t flags;
    uint8_t direction;
    int32_t counter;
    int32_t x, y;
    int16_t linkx, linky;
    int32_t counter_after;
  };
  // Points are in pixels and positions in 1/100 pixel. Point 0 (10, -20) gives 50000 + 1000 =
  // 51000 and -2000 facing -x, and 49000 facing +x. FIRST_POINT sets the counter to 1 and wins
  // over NEXT_POINT. The (flags >> 12) & 3 point wins over NEXT_POINT and RANDOM_POINT and leaves
  // the counter. NEXT_POINT places point `counter` and adds one. A missing point (3, or 5) leaves
  // the child where it is. BOX_CENTRE moves only the position, not linkx/linky.
  const Case cases[] = {
      {LINKF_FIRST_POINT, 1, 7, 49000, -2000, 10, -20, 1},
      {LINKF_FIRST_POINT, 0, 7, 51000, -2000, 10, -20, 1},
      {0x1000, 0, 7, 53000, 500, 30, 5, 7},
      {0x2000, 1, 7, 50800, 4000, -8, 40, 7},
      {0x3000, 0, 7, 1234, 5678, 77, -77, 7},
      {LINKF_NEXT_POINT, 0, 1, 53000, 500, 30, 5, 2},
      {LINKF_NEXT_POINT, 0, 5, 1234, 5678, 77, -77, 6},
      {LINKF_FIRST_POINT | LINKF_NEXT_POINT, 0, 2, 51000, -2000, 10, -20, 1},
      {0x1000 | LINKF_NEXT_POINT | LINKF_RANDOM_POINT, 1, 0, 47000, 500, 30, 5, 0},
      {LINKF_BOX_CENTRE, 0, 7, 50900, -2000, 77, -77, 7},
      {LINKF_BOX_CENTRE, 1, 7, 49100, -2000, 77, -77, 7},
      {LINKF_RANDOM_POINT, 0, 7, 49200, 4000, -8, 40, 7},  // seed 0: 32681 % 3 picks point 2
      {LINKF_FOLLOW, 0, 7, 1234, 5678, 77, -77, 7},
  };
  for (const Case& k : cases) {
    fresh_child();
    parent_at(50000, 0, k.direction);
    // Counter and random seed are set for each case, so NEXT_POINT and RANDOM_POINT give fixed
    // results.
    c.st_u32(kCounter, uint32_t(k.counter));
    c.st_u32(core_addr(c, brc_sym_RandomSeed), 0);
    link(k.flags);
    const std::string what = std::to_string(k.flags) + " facing " + std::to_string(k.direction);
    EXPECT_EQ(c.ld(kChild, CharacterWork::posx), k.x) << what;
    EXPECT_EQ(c.ld(kChild, CharacterWork::posy), k.y) << what;
    EXPECT_EQ(c.ld(kChild, CharacterWork::linkx), k.linkx) << what;
    EXPECT_EQ(c.ld(kChild, CharacterWork::linky), k.linky) << what;
    EXPECT_EQ(c.ld_s32(kCounter), k.counter_after) << what;
  }
}

TEST_F(Links, AFirstPointThenTheNextTwoTakePointsOneAndTwo) {
  const int32_t want[][2] = {{51000, -2000}, {53000, 500}, {49200, 4000}};
  const uint32_t flags[] = {LINKF_FIRST_POINT, LINKF_NEXT_POINT, LINKF_NEXT_POINT};
  // The first link resets this 9. The two NEXT_POINT links then place points 1 and 2, which leaves
  // the counter at 3.
  c.st_u32(kCounter, 9);
  for (int i = 0; i < 3; ++i) {
    fresh_child();
    link(flags[i]);
    EXPECT_EQ(c.ld(kChild, CharacterWork::posx), want[i][0]) << i;
    EXPECT_EQ(c.ld(kChild, CharacterWork::posy), want[i][1]) << i;
  }
  EXPECT_EQ(c.ld_s32(kCounter), 3);
}

// The link words, the direction and the parent's act; a following child then keeps its offset.
TEST_F(Links, TheLinkTermsAndFollowing) {
  struct Case {
    uint32_t flags;
    int16_t child;
    uint16_t linkflags;
    uint8_t direction;
    int16_t angle;
  };
  // The old linkflags 0x5 is replaced, not merged. Only bits 0-2 of the child flags pass, so
  // 0xFFFA gives 0x2. FACE_AWAY turns the child opposite the parent's direction 1. Only
  // LINKF_ANGLE copies the parent's angle 900.
  const Case cases[] = {
      {LINKF_FOLLOW, 0, LINK_FOLLOW, 1, 0},
      {LINKF_HITSTOP | LINKF_ANGLE, 0x7, LINK_HITSTOP | 0x7, 1, 900},
      {LINKF_FACE_AWAY, int16_t(0xFFF8 | 0x2), 0x2, 0, 0},
      {LINKF_FOLLOW | LINKF_HITSTOP, 0x1, LINK_FOLLOW | LINK_HITSTOP | 0x1, 1, 0},
  };
  for (const Case& k : cases) {
    fresh_child();
    c.st(kChild, CharacterWork::linkflags, uint16_t(0x5));
    parent_at(50000, 0, 1);
    link(k.flags, k.child);
    EXPECT_EQ(c.ld(kChild, CharacterWork::linkflags), uint16_t(k.linkflags)) << k.flags;
    EXPECT_EQ(c.ld(kChild, CharacterWork::direction), k.direction) << k.flags;
    EXPECT_EQ(c.ld(kChild, CharacterWork::angle), k.angle) << k.flags;
    EXPECT_EQ(c.ld(kChild, CharacterWork::parentact), 21) << k.flags;
  }
  // A follower placed at point 0 of a parent facing +x stays at that point as the parent moves.
  fresh_child();
  // Placed while the parent faces +x, the child takes direction 1 and sits at x 49000.
  link(LINKF_FOLLOW | LINKF_FIRST_POINT);
  parent_at(60000, 100, 0);
  // The parent now faces -x, but the follower keeps direction 1: 60000 - 10*100 = 59000 and 100 -
  // 20*100 = -1900.
  ParentExe_Position(c, kChild);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), 59000) << "the child's own facing mirrors the offset";
  EXPECT_EQ(c.ld(kChild, CharacterWork::posy), -1900);
  // With only LINK_HITSTOP left there is no LINK_FOLLOW, so ParentExe_Position leaves the
  // position.
  c.st(kChild, CharacterWork::linkflags, uint16_t(LINK_HITSTOP));
  parent_at(70000, 0, 0);
  ParentExe_Position(c, kChild);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), 59000) << "not following";
  // Relative to another record, and by its parent's facing for the x setter.
  const uint32_t other = battle_kit::work(battle_kit::kObjects, 2);
  c.st(other, CharacterWork::posx, -300);
  c.st(other, CharacterWork::posy, 40);
  // The same offset, taken from another record: -300 - 1000 = -1300 and 40 - 2000 = -1960.
  ParentPosLink(c, kChild, other);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), -1300);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posy), -1960);
  // The setters work from the parent at (70000, 0) facing -x: 70000 + 3*100 = 70300, and 0 - 4*100
  // = -400. They also store the new offsets in linkx/linky.
  SetParentPosX(c, kChild, 3);
  SetParentPosY(c, kChild, -4);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), 70300) << "the parent faces -x";
  EXPECT_EQ(c.ld(kChild, CharacterWork::posy), -400);
  EXPECT_EQ(c.ld(kChild, CharacterWork::linkx), 3);
  EXPECT_EQ(c.ld(kChild, CharacterWork::linky), -4);
}

TEST_F(Links, PointSettersReportWhetherThePointExists) {
  parent_at(50000, 0, 1);
  // SetParentPosEx places the child at point 0 and returns that entry's address, the list's second
  // entry. SetParentPosExNo returns 1 after placing at point n, or returns 0 and leaves the child
  // when there is no point n.
  EXPECT_EQ(SetParentPosEx(c, kChild), kList + 4 + GclEntry::bytes);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), 49000);
  EXPECT_EQ(SetParentPosExNo(c, kChild, 2), 1);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), 50800);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posy), 4000);
  EXPECT_EQ(SetParentPosExNo(c, kChild, 3), 0);
  EXPECT_EQ(c.ld(kChild, CharacterWork::posx), 50800);
}

// The per-field step: hit-stop copies, then the damage and act-change marks (deleting where the child
// flags say), which the act functions read.
TEST_F(Links, ParentExeMarksAndDeletesChildren) {
  struct Case {
    uint16_t links;
    bool damaged, act_changed;
    uint16_t after;
    bool deleted;
  };
  // Each event adds its own mark to linkflags. The child is deleted only when the kill flag
  // matching an event that happened is set. A word of 0 gets no marks, and with neither event the
  // word is unchanged.
  const Case cases[] = {
      {LINK_FOLLOW | LINK_KILL_ON_DAMAGE, true, false, 0xC2, true},
      {LINK_FOLLOW, true, false, 0xC0, false},
      {LINK_FOLLOW | LINK_KILL_ON_ACT, false, true, 0xA1, true},
      {LINK_FOLLOW, false, true, 0xA0, false},
      {LINK_FOLLOW | LINK_KILL_ON_DAMAGE | LINK_KILL_ON_ACT, true, true, 0xE3, true},
      {LINK_KILL_ON_ACT, true, false, 0x41, false},
      {LINK_FOLLOW | LINK_KILL_ON_ACT | LINK_KILL_ON_DAMAGE, false, false, 0x83, false},
      {0, true, true, 0, false},
  };
  for (const Case& k : cases) {
    fresh_child();
    c.st(kChild, CharacterWork::linkflags, k.links);
    // A remembered act of 20 against the parent's 21 counts as an act change.
    c.st(kChild, CharacterWork::parentact, int16_t(k.act_changed ? 20 : 21));
    c.st(kParent, CharacterWork::status, STATUS_ALIVE | (k.damaged ? STATUS_DAMAGED : 0u));
    ParentExe(c, kChild);
    const std::string what = std::to_string(k.links) + " " + std::to_string(k.damaged) + std::to_string(k.act_changed);
    EXPECT_EQ(c.ld(kChild, CharacterWork::linkflags), k.after) << what;
    EXPECT_EQ((c.ld(kChild, CharacterWork::status) & STATUS_DELETE) != 0, k.deleted) << what;
  }
  // Without a parent nothing happens.
  fresh_child();
  c.st(kChild, CharacterWork::parent, 0u);
  c.st(kChild, CharacterWork::linkflags, uint16_t(LINK_KILL_ON_ACT));
  ParentExe(c, kChild);
  EXPECT_EQ(c.ld(kChild, CharacterWork::linkflags), LINK_KILL_ON_ACT);
}

TEST_F(Links, ParentExeCopiesHitStop) {
  struct Case {
    uint16_t links;
    uint8_t hitstop, stopkind;
  };
  // The parent's hit-stop 9 and stop kind 255 reach the child as follows. LINK_FOLLOW copies both,
  // unless LINK_NO_HITSTOP holds back the hit-stop. LINK_HITSTOP copies the hit-stop alone and
  // overrides LINK_NO_HITSTOP. A word with neither flag copies nothing.
  const Case cases[] = {{LINK_FOLLOW, 9, 255},
                        {LINK_FOLLOW | LINK_NO_HITSTOP, 1, 255},
                        {LINK_HITSTOP, 9, 2},
                        {LINK_FOLLOW | LINK_NO_HITSTOP | LINK_HITSTOP, 9, 255},
                        {LINK_KILL_ON_ACT, 1, 2}};
  c.st(kParent, CharacterWork::hitstop, uint8_t(9));
  c.st(kParent, CharacterWork::stopkind, uint8_t(255));
  for (const Case& k : cases) {
    fresh_child();
    // parentact matches the parent's 21, so no act change mixes into these cases.
    c.st(kChild, CharacterWork::parentact, int16_t(21));
    c.st(kChild, CharacterWork::hitstop, uint8_t(1));
    c.st(kChild, CharacterWork::stopkind, uint8_t(2));
    c.st(kChild, CharacterWork::linkflags, k.links);
    ParentExe(c, kChild);
    EXPECT_EQ(c.ld(kChild, CharacterWork::hitstop), k.hitstop) << k.links;
    EXPECT_EQ(c.ld(kChild, CharacterWork::stopkind), k.stopkind) << k.links;
  }
}

// In survival, the children of the survival player's opponent survive its damage when that opponent is
// character 9 under its own rules.
TEST_F(Links, TheSurvivalOpponentsChildrenOutliveItsDamage) {
  struct Case {
    uint32_t mode;
    int32_t sv_side;
    uint8_t parent_side;
    int16_t opponent;
    uint8_t rule;
    bool deleted;
  };
  // Only the first two cases keep the child. They need survival mode, the parent on the side other
  // than the survival player's, that opponent's id 9, and opponent_rule 1. Changing any one of
  // these deletes the child and sets LINK_DAMAGED.
  const Case cases[] = {
      {GAME_MODE_SURVIVAL, 0, 1, 9, 1, false}, {GAME_MODE_SURVIVAL, 1, 0, 9, 1, false},
      {GAME_MODE_VERSUS, 0, 1, 9, 1, true},    {GAME_MODE_SURVIVAL, 0, 0, 9, 1, true},
      {GAME_MODE_SURVIVAL, 0, 1, 8, 1, true},  {GAME_MODE_SURVIVAL, 0, 1, 9, 0, true},
  };
  t.place(brc_sym_sv_info);
  // The sv_info row holds a pointer, and kSvInfo is the record it points to.
  c.st_u32(brc_test::row_addr(brc_sym_sv_info), kSvInfo);
  for (const Case& k : cases) {
    fresh_child();
    c.st(kChild, CharacterWork::parentact, int16_t(21));
    c.st(kChild, CharacterWork::linkflags, uint16_t(LINK_KILL_ON_DAMAGE));
    c.st(kParent, CharacterWork::status, STATUS_ALIVE | STATUS_DAMAGED);
    c.st(kParent, CharacterWork::side, k.parent_side);
    c.st(brc_sym_g_info, GameInfo::mode, k.mode);
    c.st(kSvInfo, SvInfo::side, k.sv_side);
    c.st(kSvInfo, SvInfo::opponent_rule, k.rule);
    const uint32_t ids = core_addr(c, brc_sym_PlayerCharacterId);
    // The opponent's slot gets the case's id. The survival player's slot is set to 9, so only the
    // opponent's id can change the result.
    c.st(ids, PlayerCharacterId::side.at(k.sv_side == 0 ? 1 : 0), k.opponent);
    c.st(ids, PlayerCharacterId::side.at(k.sv_side == 0 ? 0 : 1), int16_t(9));
    ParentExe(c, kChild);
    const std::string what = std::to_string(k.mode) + " " + std::to_string(k.sv_side) + " " +
                             std::to_string(k.parent_side) + " " + std::to_string(k.opponent) + " " +
                             std::to_string(k.rule);
    EXPECT_EQ((c.ld(kChild, CharacterWork::status) & STATUS_DELETE) != 0, k.deleted) << what;
    EXPECT_EQ((c.ld(kChild, CharacterWork::linkflags) & LINK_DAMAGED) != 0, k.deleted) << what;
  }
}

TEST_F(Links, LooseningAndPassingOnALink) {
  const uint32_t other = battle_kit::work(battle_kit::kEffects, 9);
  // With every bit set: ObjParentCutOff clears only 0x80, ParentFlagSuccession copies the parent
  // and the word to the other record, and ObjIndependence leaves only LINK_HITSTOP.
  c.st(kChild, CharacterWork::linkflags, uint16_t(0xFFFF));
  ObjParentCutOff(c, kChild);
  EXPECT_EQ(c.ld(kChild, CharacterWork::linkflags), 0xFF7F);
  ParentFlagSuccession(c, kChild, other);
  EXPECT_EQ(c.ld(other, CharacterWork::parent), kParent);
  EXPECT_EQ(c.ld(other, CharacterWork::linkflags), 0xFF7F);
  ObjIndependence(c, kChild);
  EXPECT_EQ(c.ld(kChild, CharacterWork::linkflags), LINK_HITSTOP);
}

// The enemy-position data: offsets from the opponent, mirrored when it faces -x (direction 0).
TEST_F(Links, AFighterIsPlacedByItsOpponent) {
  struct Case {
    uint8_t enemy_dir, flags;
    int32_t x, y;
    uint8_t direction;
    bool kept;
  };
  // The opponent (player 0) stands at (30000, 500). Facing -x gives 30000 - 1200 = 28800, facing
  // +x gives 31200, and y is 500 - 300 = 200. The fighter takes the opponent's direction, flipped
  // by FACE_AWAY, and the data pointer is cleared unless KEEP is set.
  const Case cases[] = {{0, 0, 28800, 200, 0, false},
                        {1, 0, 31200, 200, 1, false},
                        {0, POSBYENEMY_FACE_AWAY, 28800, 200, 1, false},
                        {1, POSBYENEMY_FACE_AWAY | POSBYENEMY_KEEP, 31200, 200, 0, true}};
  const uint32_t me = battle_kit::work(battle_kit::kPlayers, 1);
  const uint32_t data = 0x970000, pos = 0x971000;
  c.st(me, CharacterWork::side, uint8_t(1));
  c.st(me, CharacterWork::player, data);
  c.st(kParent, CharacterWork::posx, 30000);
  c.st(kParent, CharacterWork::posy, 500);
  c.st(pos, PosByEnemy::x, int16_t(1200));
  c.st(pos, PosByEnemy::y, int16_t(-300));
  for (const Case& k : cases) {
    c.st(kParent, CharacterWork::direction, k.enemy_dir);
    c.st(pos, PosByEnemy::flags, k.flags);
    c.st(data, PlayerData::posbyenemy, pos);
    // Setting direction 7 before each call shows that each case writes a direction.
    c.st(me, CharacterWork::direction, uint8_t(7));
    ExePosByEnemy(c, me);
    EXPECT_EQ(c.ld(me, CharacterWork::posx), k.x) << int(k.enemy_dir) << " " << int(k.flags);
    EXPECT_EQ(c.ld(me, CharacterWork::posy), k.y) << int(k.enemy_dir) << " " << int(k.flags);
    EXPECT_EQ(c.ld(me, CharacterWork::direction), k.direction) << int(k.enemy_dir) << " " << int(k.flags);
    EXPECT_EQ(c.ld(data, PlayerData::posbyenemy), k.kept ? pos : 0u);
  }
  // Without data the fighter stays.
  c.st(data, PlayerData::posbyenemy, 0u);
  c.st(me, CharacterWork::posx, 5);
  ExePosByEnemy(c, me);
  EXPECT_EQ(c.ld(me, CharacterWork::posx), 5);
}

TEST_F(Links, TheOpponentsSideByPosition) {
  const uint32_t side1 = battle_kit::work(battle_kit::kPlayers, 1);
  c.st(kParent, CharacterWork::posx, 100);
  c.st(side1, CharacterWork::posx, -100);
  // The child's side bit picks whom it is compared with: SIDE0 uses side 1's player at -100, SIDE1
  // uses side 0's at 100. The result is 1 when the child's x is smaller, 2 when equal and 0 when
  // greater. With neither bit, x 101 gives 0.
  const struct {
    uint32_t status;
    int32_t x;
    int32_t result;
  } cases[] = {{STATUS_SIDE0, -101, 1}, {STATUS_SIDE0, -100, 2}, {STATUS_SIDE0, 0, 0},
               {STATUS_SIDE1, 99, 1},   {STATUS_SIDE1, 100, 2},  {0, 101, 0}};
  for (const auto& k : cases) {
    c.st(kChild, CharacterWork::status, k.status);
    c.st(kChild, CharacterWork::posx, k.x);
    EXPECT_EQ(DirectionDirectGet(c, kChild), k.result) << k.status << " " << k.x;
  }
}

TEST_F(Links, SetBitAliveEndsWithTimeStopsOrTheParentsDefeat) {
  struct Case {
    uint16_t act;
    uint32_t timestop;
    int16_t vital;
    int32_t nextact;
  };
  // Act 10 is requested when the time-stop flag is set or the parent's vital is 0 or less, unless
  // the child is already in act 10. In each case actwork goes up by one and objflags gains 0x2.
  const Case cases[] = {{3, 0, 100, -1}, {3, 0x4, 100, 10}, {3, 0, 0, 10}, {10, 0x4, 0, -1}, {3, 0, -5, 10}};
  const uint32_t data = 0x970000;
  c.st(kParent, CharacterWork::player, data);
  for (const Case& k : cases) {
    fresh_child();
    c.st(kChild, CharacterWork::actno, k.act);
    c.st(kChild, CharacterWork::nextact, -1);
    c.st(kChild, CharacterWork::actwork, int16_t(4));
    c.st_u32(core_addr(c, brc_sym_BattleTimeStopFlag), k.timestop);
    c.st(kParent, CharacterWork::vital, k.vital);
    c.st(data, PlayerData::objflags, uint8_t(0x81));
    SetBitAlive(c, kChild);
    EXPECT_EQ(c.ld(kChild, CharacterWork::nextact), k.nextact) << k.act << " " << k.timestop << " " << k.vital;
    EXPECT_EQ(c.ld(kChild, CharacterWork::actwork), 5);
    EXPECT_EQ(c.ld(data, PlayerData::objflags), 0x83);
  }
}

}  // namespace links_test
