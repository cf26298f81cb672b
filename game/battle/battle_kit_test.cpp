// The fight kit starts where a round starts: the tests built on it rely on these words.
#include "game/battle/battle_kit.h"

#include <gtest/gtest.h>

#include <cstdio>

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
  // The faked camera reset logs by name.
  ScreenClear(f.c);
  EXPECT_EQ(f.calls, std::vector<std::string>{"ScreenClear"});
}

// Code that stores a kit function's address reaches it through the table: acts log their work,
// checks log theirs and answer what the test left, and a new registration starts an empty log.
TEST(FightKit, TestActsAndChecksAnswerThroughTheirAddresses) {
  fight f;
  f.test_fns();
  f.test_answer(2, 7);
  call_indirect<ActFn>(f.c, battle_kit::test_act_addr(1), fight::player(1));
  EXPECT_EQ(call_indirect<CheckFn>(f.c, battle_kit::test_check_addr(2), fight::player(0)), 7);
  EXPECT_EQ(call_indirect<CheckFn>(f.c, battle_kit::test_check_addr(3), fight::object(0)), 0);
  char object[16];
  std::snprintf(object, sizeof object, "%#x", fight::object(0));
  EXPECT_EQ(f.test_calls(), (std::vector<std::string>{"act1(p1)", "check2(p0)", "check3(" + std::string(object) + ")"}));
  EXPECT_EQ(f.c.ld_u32(battle_kit::kTestLog + 4), 1u) << "the log is guest memory";
  f.test_fns();
  EXPECT_EQ(f.test_calls(), std::vector<std::string>{});
  EXPECT_EQ(call_indirect<CheckFn>(f.c, battle_kit::test_check_addr(2), fight::player(0)), 0) << "answers cleared";
}

}  // namespace battle_kit_test
