// Act control's leaves, proved by the words they leave in the record.
#include "game/battle/acts.h"

#include <gtest/gtest.h>

#include "game/battle/battle_kit.h"

namespace {

class Acts : public ::testing::Test {
 protected:
  brc_test::test_core t;
  Core& c = t.c;
};

// Bases by idno: below 32 180, 32..96 160, 97..125 135, 126 and above 260; side 1's records add 7.
TEST_F(Acts, SetPriorityAddsTheKindsBaseUnlessThePriorityIsAbsolute) {
  struct Case {
    uint16_t idno;
    uint32_t status;
    uint32_t drawflags;
    int32_t value;
    int16_t priority;
  };
  const Case cases[] = {
      {31, 1, 0, 0, 180},  {32, 1, 0, 0, 160},   {96, 1, 0, 0, 160},  {97, 1, 0, 0, 135},
      {125, 1, 0, 0, 135}, {126, 1, 0, 0, 260},  {300, 1, 0, 0, 260}, {32, 1 | 4, 0, 0, 167},
      {1, 4, 0, -3, 184},  {32, 2, 0, 5, 165},   {32, 4, 2, -3, -3},  {126, 0, 2 | 1, 40, 40},
      {97, 4, 0, -200, -58},
  };
  const uint32_t w = battle_kit::work(battle_kit::kObjects, 3);
  for (const Case& k : cases) {
    c.fill(w, 0xA5, CharacterWork::bytes);
    c.st(w, CharacterWork::idno, k.idno);
    c.st(w, CharacterWork::status, k.status);
    c.st(w, CharacterWork::drawflags, k.drawflags);
    SetPriority(c, w, k.value);
    EXPECT_EQ(c.ld(w, CharacterWork::priority), k.priority) << k.idno << " " << k.status << " " << k.value;
    EXPECT_EQ(c.ld(w, CharacterWork::shadowpriority), int16_t(k.priority - 2)) << k.idno;
    EXPECT_EQ(c.ld_u8(w + 164), 0xA5) << "nothing beyond the two";
  }
}

TEST_F(Acts, SetBgObjSetsOnlyTheStageObjectBit) {
  const uint32_t w = battle_kit::work(battle_kit::kObjects, 0);
  c.st(w, CharacterWork::drawflags, 0x80000001u);
  SetBgObj(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), 0x80000801u);
  SetBgObj(c, w);
  EXPECT_EQ(c.ld(w, CharacterWork::drawflags), 0x80000801u);
}

}  // namespace
