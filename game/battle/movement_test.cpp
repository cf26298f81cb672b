// Movement's jump step and hit-back speed, proved by the words they leave in the records.
#include "game/battle/movement.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace movement_test {

using battle_kit::work;

class Movement : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
  }
  static uint32_t pd(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }

  brc_test::test_core t;
  Core& c = t.c;
};

// One field of jump control from a fixed start: gravity 50, xspeed -7, cancelflags 0x8000.
TEST_F(Movement, JumpControlMainFallsLandsAndHangs) {
  struct Case {
    const char* what;
    uint16_t idno;
    uint32_t status;
    uint8_t hitstop;
    int32_t posy, yspeed;
    uint16_t guardflags;
    uint8_t airkeep, glide, jumpflags;
    // after
    bool airborne;
    int32_t posy_after, yspeed_after, xspeed_after;
    uint32_t cancel_after;
    uint8_t airkeep_after, glide_after;
  };
  const Case cases[] = {
      {"a glide keeps 7/8 of a rising speed", 3, 0, 0, -5000, -100, 0, 5, 3, 0, true, -5100, -88, -7, 0x8000, 4, 2},
      {"a glide on a falling speed stops it", 3, 0, 0, -5000, 40, 0, 5, 3, 0, true, -4960, 0, -7, 0x8000, 4, 0},
      {"the hang's last field halves x", 3, 0, 0, -5000, -100, 0, 1, 0, 0, true, -5100, 0, -3, 0x8000, 0, 0},
      {"hovering, the hang never runs out", 3, 0, 0, -5000, -100, 0, 1, 0, JUMP_HOVER, true, -5100, 0, -7, 0x8000, 1, 0},
      {"hovering without a hang: no gravity", 3, 0, 0, -5000, -100, 0, 0, 0, JUMP_HOVER, true, -5100, -100, -7, 0x8000,
       0, 0},
      {"gravity", 3, 0, 0, -5000, -100, 0, 0, 0, 0, true, -5100, -50, -7, 0x8000, 0, 0},
      {"on the floor without a falling speed: still airborne", 3, 0, 0, 0, 0, 0, 0, 0, 0, true, 0, 50, -7, 0x8000, 0,
       0},
      {"landing", 3, 0, 0, -30, 40, 0, 0, 0, 0, false, 0, 40, -7, 0x8040, 0, 0},
      {"landing in an air guard", 3, 0, 0, -30, 40, 0x4, 0, 0, 0, false, 0, 40, -7, 0x8043, 0, 0},
      {"a player lands whatever its status", 3, STATUS_NO_LANDING, 0, -30, 40, 0, 0, 0, 0, false, 0, 40, -7, 0x8040, 0,
       0},
      {"an object that never lands", 40, STATUS_NO_LANDING, 0, -30, 40, 0, 0, 0, 0, true, 10, 90, -7, 0x8000, 0, 0},
      {"an object lands", 40, 0, 0, -30, 40, 0, 0, 0, 0, false, 0, 40, -7, 0x8040, 0, 0},
      {"an object takes gravity, never a hang", 40, 0, 0, -5000, -100, 0, 5, 3, 0, true, -5100, -50, -7, 0x8000, 5, 3},
      {"hit-stop: only the airborne mark", 3, 0, 2, -5000, -100, 0, 5, 3, 0, true, -5000, -100, -7, 0x8000, 5, 3},
  };
  const uint32_t w = work(battle_kit::kPlayers, 0), p = pd(0);
  for (const Case& k : cases) {
    const bool player = k.idno < 32;
    c.fill(w, 0, CharacterWork::bytes);
    c.fill(p, 0, PlayerData::bytes);
    c.st(w, CharacterWork::idno, k.idno);
    c.st(w, CharacterWork::player, player ? p : 0u);
    c.st(w, CharacterWork::status, STATUS_ALIVE | k.status);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::posy, k.posy);
    c.st(w, CharacterWork::yspeed, k.yspeed);
    c.st(w, CharacterWork::xspeed, -7);
    c.st(w, CharacterWork::gravity, 50);
    c.st(w, CharacterWork::cancelflags, 0x8000u);
    c.st(w, CharacterWork::guardflags, k.guardflags);
    c.st(p, PlayerData::airkeep, k.airkeep);
    c.st(p, PlayerData::glide, k.glide);
    c.st(p, PlayerData::jumpflags, k.jumpflags);
    JumpControlMain(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | k.status | (k.airborne ? STATUS_AIRBORNE : 0u)) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::posy), k.posy_after) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), k.yspeed_after) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), k.xspeed_after) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::cancelflags), k.cancel_after) << k.what;
    EXPECT_EQ(c.ld(p, PlayerData::airkeep), k.airkeep_after) << k.what;
    EXPECT_EQ(c.ld(p, PlayerData::glide), k.glide_after) << k.what;
  }
}

// The growth count raises the factor: from 840 2.0, 600 1.7, 420 1.4, 300 1.2, else 1.0; the product
// is truncated, kept to 16 bits and turned by facing.
TEST_F(Movement, SetHitBackXSpeedGrowsWithTheCount) {
  struct Case {
    uint16_t growth;
    int32_t speed;
    uint8_t direction;
    int32_t actvalue2;
  };
  const Case cases[] = {
      {840, 1000, 1, 2000}, {839, 1000, 1, 1700},  {600, 7, 1, 11},   {599, 7, 1, 9},
      {420, 7, 1, 9},       {419, 7, 1, 8},        {300, -7, 1, -8},  {299, 7, 1, 7},
      {0, 7, 0, -7},        {839, -7, 0, 11},      {65535, 3, 1, 6},  {840, 20000, 1, -25536},
      {840, 20000, 0, 25536},
  };
  const uint32_t w = work(battle_kit::kPlayers, 1), p = pd(1);
  c.st(w, CharacterWork::player, p);
  for (const Case& k : cases) {
    c.st(p, PlayerData::damagetime, k.growth);
    c.st(w, CharacterWork::direction, k.direction);
    c.st(w, CharacterWork::actvalue2, 12345);
    const uint32_t sp = c.sp;
    SetHitBackXSpeed(c, w, k.speed);
    EXPECT_EQ(c.ld(w, CharacterWork::actvalue2), k.actvalue2) << k.growth << " " << k.speed;
    EXPECT_EQ(c.sp, sp) << "the soft double's frame is given back";
  }
  // A record without a player record keeps its word.
  const uint32_t obj = work(battle_kit::kObjects, 0);
  c.st(obj, CharacterWork::actvalue2, 55);
  SetHitBackXSpeed(c, obj, 1000);
  EXPECT_EQ(c.ld(obj, CharacterWork::actvalue2), 55);
}

}  // namespace movement_test
