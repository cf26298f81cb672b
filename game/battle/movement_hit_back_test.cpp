// The hit-back speed, proved by the speed it leaves in the player's work.
#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"
#include "game/battle/movement.h"

namespace {

// The factor grows with the player's growth count: 1.0 up to 299, then 1.2, 1.4, 1.7 and from 840 on
// 2.0; the product is truncated toward zero, kept in 16 bits and negated for a player facing left.
TEST(MovementHitBack, TheSpeedGrowsWithTheGrowthCount) {
  brc_test::test_core t;
  battle_kit::place_rows(t);
  Core& c = t.c;
  const uint32_t work = battle_kit::work(battle_kit::kPlayers, 0);
  const uint32_t player = 0x700000;
  struct Case {
    uint16_t count;
    int32_t speed;
    uint8_t direction;
    int32_t want;
  };
  const Case cases[] = {
      {840, 1000, 1, 2000},    {839, 1000, 1, 1700},    {600, 1000, 1, 1700},   {599, 1000, 1, 1400},
      {420, 1000, 1, 1400},    {419, 1000, 1, 1200},    {300, 1000, 1, 1200},   {299, 1000, 1, 1000},
      {0, -700, 1, -700},      {840, 1000, 0, -2000},   {839, 3, 1, 5},         {839, -3, 1, -5},
      {839, -3, 0, 5},         {65535, 1000, 1, 2000},  // the count is unsigned
      {840, 20000, 1, -25536},  // 40,000 in 16 bits
      {840, 20000, 0, 25536},
  };
  for (const Case& k : cases) {
    c.st(work, CharacterWork::player, player);
    c.st(work, CharacterWork::direction, k.direction);
    c.st(work, CharacterWork::actvalue2, 0x12345678);
    c.st(player, PlayerData::damagetime, k.count);
    const uint32_t sp = c.sp;
    SetHitBackXSpeed(c, work, k.speed);
    EXPECT_EQ(c.ld(work, CharacterWork::actvalue2), k.want) << k.count << " " << k.speed << " " << int(k.direction);
    EXPECT_EQ(c.sp, sp);
  }

  // A work that is not a player keeps its word.
  c.st(work, CharacterWork::player, 0u);
  c.st(work, CharacterWork::actvalue2, 77);
  SetHitBackXSpeed(c, work, 1000);
  EXPECT_EQ(c.ld(work, CharacterWork::actvalue2), 77);
}

}  // namespace
