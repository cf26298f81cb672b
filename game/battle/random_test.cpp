// Random numbers, proved by the seed word and the positions they leave.
#include "game/battle/random.h"

#include <gtest/gtest.h>

#include <set>

#include "game/battle/battle_kit.h"
#include "game/system/jobs.h"
#include "game/system/rows/jobs.h"

namespace random_test {

class Random_ : public ::testing::Test {
 protected:
  void SetUp() override { battle_kit::place_rows(t); }
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }

  brc_test::test_core t;
  Core& c = t.c;
  const uint32_t work = battle_kit::work(battle_kit::kObjects, 0);
};

TEST_F(Random_, TheBootSeedGivesTheKnownSequence) {
  RandomInit(c, RANDOM_BOOT_SEED);
  EXPECT_EQ(Random(c), 60185);
  EXPECT_EQ(Random(c), 43898);
  EXPECT_EQ(Random(c), 36435);
}

TEST_F(Random_, TheProductWrapsInThirtyTwoBitsAndOnlyTheLowHalfIsHandedOut) {
  for (uint32_t start : {0xFFFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0u}) {
    RandomInit(c, start);
    uint64_t want = start;
    for (int i = 0; i < 1000; ++i) {
      want = (want * 5497 + 32681) & 0xFFFFFFFFu;
      const int32_t r = Random(c);
      ASSERT_EQ(seed(), want) << start << " draw " << i;
      ASSERT_EQ(r, int32_t(want & 0xFFFF)) << start << " draw " << i;
    }
  }
}

// From the boot seed the first two draws are 0xEB19 and 0xAB7A: x takes the first, y the second.
TEST_F(Random_, RandMoveMovesXByTheFirstDrawAndYByTheSecond) {
  struct Case {
    uint32_t range;
    int32_t dx, dy;  // pixels
  };
  const Case cases[] = {
      {0, 60185, 43898},  // mask 0xFFFF: the whole low half
      {1, 0, -1},         // mask 1; x's offset is 0, and y still takes the second draw
      {3, -2, -3},        // mask 5
      {5, 4, 3},          // mask 9
      {4, -3, -2},        // mask 7: a power of two
  };
  for (const Case& k : cases) {
    RandomInit(c, RANDOM_BOOT_SEED);
    c.st(work, CharacterWork::posx, 1000);
    c.st(work, CharacterWork::posy, -500);
    RandMove(c, work, k.range);
    EXPECT_EQ(c.ld(work, CharacterWork::posx), 1000 + 100 * k.dx) << k.range;
    EXPECT_EQ(c.ld(work, CharacterWork::posy), -500 + 100 * k.dy) << k.range;
    EXPECT_EQ(Random(c), 36435) << "exactly two draws, range " << k.range;
  }
}

TEST_F(Random_, RangesThatAreNoPowerOfTwoReachOnlySomeOffsets) {
  struct Case {
    uint32_t range;
    std::set<int32_t> offsets;
  };
  const Case cases[] = {{1, {-1, 0}}, {3, {-3, -2, 1, 2}}, {5, {-5, -4, 3, 4}}, {2, {-2, -1, 0, 1}}};
  for (const Case& k : cases) {
    RandomInit(c, 12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) {
      c.st(work, CharacterWork::posx, 0);
      c.st(work, CharacterWork::posy, 0);
      RandMove(c, work, k.range);
      seen.insert(c.ld(work, CharacterWork::posx) / 100);
      seen.insert(c.ld(work, CharacterWork::posy) / 100);
    }
    EXPECT_EQ(seen, k.offsets) << k.range;
  }
}

}  // namespace random_test
