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
  // The round start's camera reset is the real one: the tracks stand on the fighters.
  EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::track1), -14400);
  EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::track2), 14400);
  EXPECT_EQ(f.c.ld(fight::kScreenWork, ScreenWork::yoffset), 19200);
}

// A kit timeline ends in a -1 entry after its entries, and the recording command logs each call's
// entry and records through its code address.
TEST(TimelineKit, EntriesEndInMinusOneAndCallsAreLogged) {
  brc_test::test_core t;
  const uint32_t code = battle_kit::record_commands(t);
  const uint32_t table = battle_kit::kit_timeline(
      t.c, battle_kit::kTimelines, {{3, code, 0x3F800000, -5, 0x1234, 2, 9}, {-2, code, 0, 0, 0, 0, 0}});
  const uint32_t e1 = table + FightControlEntry::bytes, end = e1 + FightControlEntry::bytes;
  EXPECT_EQ(t.c.ld(table, FightControlEntry::n), 3);
  EXPECT_EQ(t.c.ld(table, FightControlEntry::func), code);
  EXPECT_EQ(t.c.ld(table, FightControlEntry::a_word), 0x3F800000u);
  EXPECT_EQ(t.c.ld(table, FightControlEntry::b), -5);
  EXPECT_EQ(t.c.ld(table, FightControlEntry::rect), 0x1234u);
  EXPECT_EQ(t.c.ld(table, FightControlEntry::first), 2);
  EXPECT_EQ(t.c.ld(table, FightControlEntry::end), 9);
  EXPECT_EQ(t.c.ld(e1, FightControlEntry::n), -2);
  EXPECT_EQ(t.c.ld(end, FightControlEntry::n), -1);
  EXPECT_EQ(t.c.ld(end, FightControlEntry::func), 0u);
  EXPECT_EQ(brc_test::trap_what([&] { call_indirect<FightCmdFn>(t.c, code, e1, uint32_t(0x500)); }), "");
  call_indirect<FightCmdFn>(t.c, code, table, uint32_t(0x600));
  EXPECT_EQ(battle_kit::recorded_entries(t.c), (std::vector<uint32_t>{e1, table}));
  EXPECT_EQ(t.c.ld_u32(battle_kit::kTimelineLog + 16), 0x600u) << "the second call's records";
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
