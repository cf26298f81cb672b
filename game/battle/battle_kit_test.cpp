// The fight kit starts where a round starts: the tests built on it rely on these words.
#include "game/battle/battle_kit.h"

#include <gtest/gtest.h>

namespace battle_kit_test {

using battle_kit::fight;

TEST(FightKit, BothFightersStandReadyAtTheRoundStart) {
  fight f(5, 9);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t w = fight::player(s);
    EXPECT_EQ(f.c.ld(w, CharacterWork::idno), s == 0 ? 5u : 9u);
    EXPECT_EQ(f.c.ld(w, CharacterWork::side), s);
    EXPECT_EQ(f.c.ld(w, CharacterWork::status), STATUS_ALIVE | STATUS_VISIBLE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), s == 0 ? -14400 : 14400);
    EXPECT_EQ(f.c.ld(w, CharacterWork::direction), s == 0 ? 1u : 0u) << "facing each other";
    EXPECT_EQ(f.c.ld(w, CharacterWork::vital), 420);
    EXPECT_EQ(f.c.ld(w, CharacterWork::player), fight::data(s));
    EXPECT_EQ(f.c.ld(fight::data(s), PlayerData::enemy), fight::player(s ^ 1));
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  }
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 2) << "fighting";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_BattleTime)), fight::kBattleTime);
  const uint32_t rect = core_addr(f.c, brc_sym_ScreenRect);
  EXPECT_EQ(f.c.ld(rect, ScreenRect::left), fight::kScreenLeft);
  EXPECT_EQ(f.c.ld(rect, ScreenRect::width), fight::kScreenWidth);
  EXPECT_EQ(f.calls, std::vector<std::string>{}) << "the set-up's own calls are not left in the log";
  // The round start's camera reset is the real one: the tracks stand on the fighters.
  EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::track1), -14400);
  EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::track2), 14400);
  EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::yoffset), 19200);
}

}  // namespace battle_kit_test
