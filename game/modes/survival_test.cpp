// Survival's rules inside a fight: the opponent order, the next fight's set-up, the level rules, the
// opponent's parameters, the damage correction and the healing between fights.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/battle/cpu.h"
#include "game/battle/round.h"
#include "game/battle/rows/acts.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/select_parts.h"
#include "game/modes/survival.h"
#include "game/modes/survival_interval.h"
#include "game/modes/survival_kit.h"
#include "game/records/player.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/system/archive.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"

namespace survival_test {

using survival_kit::kSv;
using survival_kit::run;

// Held-button masks for the next-fight test: 0x000C is the L1 and R1 bits together (title.cpp's
// kL1 | kR1), and kCross is one more button whose presence breaks the rule that only L1 and R1 are
// held.
constexpr uint32_t kL1R1 = 0x000C;
constexpr uint32_t kCross = 0x0040;
// The home stage of each character id.
constexpr int32_t kHome[19] = {0, 8, 8, 5, 3, 1, 6, 2, 7, 2, 6, 9, 4, 2, 5, 7, 10, 11, 12};

// Reads all 16 entries of the survival record's opponent order in place order, so a test can
// compare the shuffled head as a set and check the tail and the first eight places by position.
std::vector<int> order_of(Core& c) {
  std::vector<int> ids;
  for (uint32_t i = 0; i < 16; ++i) ids.push_back(c.ld(kSv, SvInfo::order.at(i)));
  return ids;
}

// For each kind of save, 1000 different seeds are shuffled. A 14-entry order must hold 1 to 15
// without 11, and its last two places must be 0. A 16-entry order must hold every id 1 to 16
// exactly once, with 11 and 16 only in places 8 to 15.
TEST(SurvivalOrder, FourteenLeaveOutTSAndDZAndSixteenKeepThemInTheSecondHalf) {
  run f;
  const std::vector<int> fourteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
  struct kind {
    const char* name;
    uint8_t phase;
    int32_t level;
    size_t n;
  };
  // In these cases phase 2 at level 39 gives the short order, while phase 3 at level 1 or phase 0
  // at level 40 each give the full one; n is how many leading places are checked.
  for (const kind& k : {kind{"a fresh save", 2, 39, 14}, kind{"phase 3", 3, 1, 16}, kind{"level 40", 0, 40, 16}}) {
    SCOPED_TRACE(k.name);
    f.c.st(brc_sym_userinfo, UserInfo::phase, k.phase);
    f.level(k.level);
    for (uint32_t seed = 0; seed < 1000; ++seed) {
      // Each pass stores a different RandomSeed before init_enemytb: seed 0 stores 13 and seed 1
      // stores 7932.
      f.c.st_u32(brc_sym_RandomSeed, seed * 7919u + 13u);
      init_enemytb(f.c);
      const std::vector<int> ids = order_of(f.c);
      // Only the first n places are sorted, so the comparison ignores the shuffle's order but
      // still catches a missing or repeated id.
      std::vector<int> head(ids.begin(), ids.begin() + long(k.n));
      std::sort(head.begin(), head.end());
      if (k.n == 14) {
        ASSERT_EQ(head, fourteen) << "seed " << seed;
        ASSERT_EQ(ids[14], 0);
        ASSERT_EQ(ids[15], 0);
      } else {
        // After sorting, place i must hold i + 1, so the 16 places hold each id once.
        for (int i = 0; i < 16; ++i) ASSERT_EQ(head[size_t(i)], i + 1) << "seed " << seed;
        // This reads the unsorted order, so it checks where 11 and 16 were actually placed.
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(ids[size_t(i)] != 11 && ids[size_t(i)] != 16) << "seed " << seed;
      }
    }
  }
}

// ---- The next fight -------------------------------------------------------------------------------

TEST(SurvivalNextFight, PastTheLevel99BossOnlyL1AndR1AloneGoOn) {
  // held is the pad word, answer is InitSurvivalBattle's return, and byte_54 is the record byte
  // expected afterwards.
  struct hold_case {
    uint32_t held;
    int32_t answer;
    uint8_t byte_54;
  };
  // Only L1 + R1 alone returns 0 and sets byte_54 to 2. The same pair with Cross, or no buttons,
  // returns 1 and leaves byte_54 at 0.
  for (const hold_case& k : {hold_case{kL1R1, 0, 2}, hold_case{kL1R1 | kCross, 1, 0}, hold_case{0, 1, 0}}) {
    run f;
    f.level(100, false, 9);
    f.hold(k.held);
    EXPECT_EQ(InitSurvivalBattle(f.c), k.answer) << std::hex << k.held;
    EXPECT_EQ(f.c.ld(kSv, SvInfo::byte_54), k.byte_54) << std::hex << k.held;
  }
  run f;  // a run already continued is not asked again
  f.level(120, false, 10);
  // byte_54 at 2 is the mark the first case leaves behind, so level 120 goes on with nothing held.
  f.c.st(kSv, SvInfo::byte_54, uint8_t(2));
  EXPECT_EQ(InitSurvivalBattle(f.c), 0);
}

TEST(SurvivalNextFight, ADueBossComesInColour9WithBothFighterFilesReadAgain) {
  // met is bosses_met before the fight, character and stage are the boss expected on side 1, and
  // full says whether kept_health is reset to full health.
  struct boss_case {
    int32_t level;
    uint8_t met;
    int32_t character;
    int32_t stage;
    bool full;
  };
  // TS at 20 on its home stage; CH at 40 with health kept full; ML's boss fight on stage 7.
  for (const boss_case& k : {boss_case{20, 0, 11, 9, false}, boss_case{40, 2, 7, 2, true}, boss_case{90, 7, 4, 7, true}}) {
    SCOPED_TRACE(k.level);
    run f;
    f.level(k.level, false, k.met);
    // boss_due carries one bit per boss and the bit for met marks the next one as due: met 2
    // stores 0x4, and met 7 stores 0x80.
    f.c.st(kSv, SvInfo::boss_due, uint16_t(1u << k.met));
    f.c.st(kSv, SvInfo::kept_health, uint16_t(100));
    // The order index and both file slots are given known values so the test can show the boss
    // fight leaves the index alone and clears both slots to -1.
    f.c.st(kSv, SvInfo::order_index, 3);
    const uint32_t slots = core_addr(f.c, brc_sym_FileSlot);
    f.c.st(slots, FileSlot::file.at(0), 5);
    f.c.st(slots, FileSlot::file.at(1), 6);
    // The opponent's colour word is taken before the fight so the test can show colour 9 opens
    // nothing.
    const uint16_t before = f.colour_word(k.character);
    EXPECT_EQ(InitSurvivalBattle(f.c), 0);
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), k.character);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 9);
    EXPECT_EQ(f.c.ld(slots, FileSlot::file.at(0)), -1);
    EXPECT_EQ(f.c.ld(slots, FileSlot::file.at(1)), -1);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::bosses_met), k.met + 1);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::opponent_rule), 1);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::boss_due), 0);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::kept_health), k.full ? battle_kit::fight::kFullHealth : 100);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_StageNumber)), k.stage);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::order_index), 3) << "a boss fight takes no place in the order";
    EXPECT_EQ(f.colour_word(k.character), before) << "colour 9 is not opened by meeting it";
  }
}

TEST(SurvivalNextFight, TheOpponentsColourFollowsTheLevelAndOpensOnMeeting) {
  struct colour_case {
    int32_t level;
    uint16_t open;
    int32_t colour;
  };
  // Up to level 40 the colour is 6, up to 70 it is 7, and up to 99 it is 8. From 100 it is the
  // lowest colour not yet open: 0x3F (0 to 5) gives 6, 0xFF gives 8, and 0x3FF gives 10.
  const colour_case cases[] = {{40, 0x3F, 6}, {41, 0x3F, 7}, {70, 0x3F, 7}, {71, 0x3F, 8}, {99, 0x3F, 8},
                               {100, 0x3F, 6}, {100, 0x0FF, 8}, {100, 0x3FF, 10}};
  for (const colour_case& k : cases) {
    run f(3, 2);
    f.level(k.level);
    f.colours(k.open);
    f.c.st(kSv, SvInfo::order_index, 0);
    // With order_index 0 a new order is made, so a fixed seed keeps the run repeatable; the
    // opponent is then read back from order place 0 rather than assumed.
    f.c.st_u32(brc_sym_RandomSeed, 77);
    EXPECT_EQ(InitSurvivalBattle(f.c), 0);
    const int32_t opponent = f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1));
    EXPECT_EQ(opponent, f.c.ld(kSv, SvInfo::order.at(0)));
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), k.colour) << "level " << k.level;
    // The chosen colour's bit must be set afterwards, even at level 100 where it was closed before
    // the fight.
    EXPECT_NE(f.colour_word(opponent) & (1u << k.colour), 0u) << "level " << k.level;
    EXPECT_EQ(f.c.ld(kSv, SvInfo::order_index), 1);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::opponent_rule), 0);
    // The stage is looked up from kHome by the opponent's id, so any id the seed yields is
    // checked.
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_StageNumber)), kHome[size_t(opponent)]);
  }
}

TEST(SurvivalNextFight, AMirrorMatchInThePlayersColourTakesColour5) {
  run f(3, 2);
  f.level(10);
  // At level 10 the level rule alone would give colour 6. The player is put in 6 first, then in 2,
  // to show only a clash moves the opponent to 5.
  f.c.st(kSv, SvInfo::order_index, 1);
  f.c.st(kSv, SvInfo::order.at(1), uint8_t(3));
  f.c.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(6));
  InitSurvivalBattle(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 5);
  // InitSurvivalBattle advanced the index, so it is set back to 1 to meet the same opponent again.
  f.c.st(kSv, SvInfo::order_index, 1);
  f.c.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(2));
  InitSurvivalBattle(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 6);
}

TEST(SurvivalNextFight, TheOrderEndsAfterItsLastEntryAndTheAnnouncementStops) {
  run f;
  f.level(12);
  // Index 13 is the last place of a 14-entry order, and the level-up counter is left running at 40
  // to see it stopped.
  f.c.st(kSv, SvInfo::order_index, 13);
  f.c.st(kSv, SvInfo::order.at(13), uint8_t(5));
  f.c.st(core_addr(f.c, brc_sym_SvLevelUp), SvLevelUp::counter, 40);
  InitSurvivalBattle(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::order_index), 0) << "the next fight makes a new order";
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_SvLevelUp), SvLevelUp::counter), -1);
}

TEST(SurvivalColours, ASelectColourIsAnOpenOneAndAWordWithNoneTraps) {
  run f;
  f.colours(0x641);  // 0, 6, 9 and 10
  // The draw is random, so 200 draws are taken; each must land on one of the four open colours.
  for (int i = 0; i < 200; ++i) {
    const int32_t k = get_select_color(f.c, 4);
    EXPECT_TRUE(k == 0 || k == 6 || k == 9 || k == 10) << k;
  }
  f.colours(0x800);  // colour 11 is beyond the draw
  // trap_what returns the trap's message, so the test checks both that the draw stops and the
  // exact text.
  EXPECT_EQ(brc_test::trap_what([&] { get_select_color(f.c, 4); }), "get_select_color: character 4 has no colour open");
}

// ---- Levels ----------------------------------------------------------------------------------------

TEST(SurvivalLevels, TheExperienceANextLevelTakes) {
  run f;
  // Each pair of levels sits either side of 20, 50 and 70, where the experience needed changes.
  const int32_t levels[] = {19, 20, 49, 50, 69, 70};
  const int32_t needs[] = {290, 320, 349, 375, 403, 440};
  for (size_t i = 0; i < std::size(levels); ++i) {
    f.level(levels[i]);
    // With no points the check only computes next_exp and does not level up.
    f.c.st(kSv, SvInfo::points, 0);
    chk_survivallevel(f.c);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::next_exp), needs[i]) << levels[i];
    // Seven points past the need: the level rises by one, and 7 is left over.
    f.c.st(kSv, SvInfo::points, needs[i] + 7);
    chk_survivallevel(f.c);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::level), levels[i] + 1);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::points), 7) << "the rest carries over";
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_SvLevelUp), SvLevelUp::counter), 0) << "the announcement starts";
    // The counter is reset to -1 so the next pass's check for 0 shows a fresh start.
    f.c.st(core_addr(f.c, brc_sym_SvLevelUp), SvLevelUp::counter, -1);  // its drawing is the interval's tests'
  }
}

TEST(SurvivalLevels, Level99OutsideABossFightKeepsNoExperience) {
  run f;
  f.level(99);
  // Nine bosses met puts the run at the level 99 boss stage. Outside the boss fight the 5000
  // points are cleared and the level stays at 99.
  f.c.st(kSv, SvInfo::bosses_met, uint8_t(9));
  f.c.st(kSv, SvInfo::points, 5000);
  chk_survivallevel(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::points), 0);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::level), 99);
  // opponent_rule 1 is what a boss fight's set-up stores, and byte_54 1 marks it as won, so the
  // level rises to 100 with no points.
  f.c.st(kSv, SvInfo::opponent_rule, uint8_t(1));
  f.c.st(kSv, SvInfo::byte_54, uint8_t(1));
  chk_survivallevel(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::level), 100) << "the won boss fight levels up without experience";
}

TEST(SurvivalLevels, Level20MidFightStopsTheFightForTheIntervalAndLeadsToTS) {
  run f;
  f.level(19);
  // 290 is level 19's need from the table test, so this check crosses into level 20 mid-fight.
  f.c.st(kSv, SvInfo::points, 290);
  f.c.st(kSv, SvInfo::kept_health, uint16_t(50));
  chk_survival_stat(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::level), 20);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
  EXPECT_NE(f.c.ld_u32(core_addr(f.c, brc_sym_ResultFlag)) & RESULT_DECIDED, 0u) << "RefereeWorkStop";
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_EnterFightState)), FLOW_SURVIVAL_INTERVAL);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_EnterFightStep)), 0);
  // boss_due becomes 1, the bit for bosses_met 0, which makes InitSurvivalBattle below bring id
  // 11.
  EXPECT_EQ(f.c.ld(kSv, SvInfo::boss_due), 1);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::kept_health), 50) << "below level 40 the health is not restored";
  EXPECT_EQ(f.c.ld(CpuStates::side.at(1).in(core_addr(f.c, brc_sym_CpuState)), CpuState::cpulvl), 5) << "a normal fight: 20 / 4";
  InitSurvivalBattle(f.c);
  EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), 11);
}

TEST(SurvivalLevels, Level100OpensEveryColourWithin36000Fields) {
  struct fast_case {
    int32_t time;
    uint16_t word;
    int16_t fast;
  };
  // time is the run's field count at the level-100 win. Under 36000 every id gets colours 0 to 10
  // (0x7FF) and fast_100 is 1; at 36000 the word is 0x23F and fast_100 is 0.
  for (const fast_case& k : {fast_case{35999, 0x7FF, 1}, fast_case{36000, 0x23F, 0}}) {
    run f;
    f.level(99, true, 9);
    f.c.st(kSv, SvInfo::byte_54, uint8_t(1));
    f.c.st(kSv, SvInfo::time, k.time);
    // keep_health's 57 is copied into result_wins, and phase 1 is raised to 3.
    f.c.st(kSv, SvInfo::keep_health, 57);
    f.c.st(brc_sym_userinfo, UserInfo::phase, uint8_t(1));
    chk_survivallevel(f.c);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::level), 100);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::result_level), 100);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::result_wins), 57);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::fast_100), k.fast);
    for (int32_t id = 1; id <= 18; ++id) EXPECT_EQ(f.colour_word(id), k.word) << id;
    EXPECT_EQ(f.c.ld(brc_sym_userinfo, UserInfo::phase), 3);
  }
}

TEST(SurvivalLevels, TheBossesComputerLevelByLevel) {
  const int32_t levels[] = {20, 30, 40, 50, 59, 60, 70, 80, 90, 98, 99, 150};
  // The boss levels come from this table, including 1 at levels 50 and 59. The normal fight after
  // it gives L / 4 capped at 32, so 150 gives 37, capped to 32.
  const int32_t cpu[] = {12, 15, 20, 1, 1, 24, 26, 28, 30, 30, 32, 32};
  for (size_t i = 0; i < std::size(levels); ++i) {
    run f;
    f.level(levels[i], true, 5);
    sv_levelup(f.c, levels[i]);
    EXPECT_EQ(f.c.ld(CpuStates::side.at(1).in(core_addr(f.c, brc_sym_CpuState)), CpuState::cpulvl), cpu[i]) << levels[i];
    f.level(levels[i]);
    sv_levelup(f.c, levels[i]);
    EXPECT_EQ(f.c.ld(CpuStates::side.at(1).in(core_addr(f.c, brc_sym_CpuState)), CpuState::cpulvl), std::min(levels[i] / 4, 32));
  }
}

TEST(SurvivalLevels, SectionTimesSplitThePlayTimeByTensOfLevels) {
  run f;
  // At level 7 the whole 900 fields go to section 0.
  f.c.st(kSv, SvInfo::time, 900);
  f.level(7);
  sv_set_sectiontime(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::fight_times.at(0)), 900);
  // Level 23's section 2 gets the time less the earlier sections: 2000 - 900 - 300 = 800.
  f.c.st(kSv, SvInfo::fight_times.at(1), 300);
  f.c.st(kSv, SvInfo::time, 2000);
  f.level(23);
  sv_set_sectiontime(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::fight_times.at(2)), 800);
  f.level(100);
  f.c.st(kSv, SvInfo::time, 99999);
  sv_set_sectiontime(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::fight_times.at(2)), 800) << "from level 100 on nothing changes";
}

// ---- The opponent's parameters -------------------------------------------------------------------

TEST(SurvivalStatus, TheParametersMoveWithTheLevelAsSixteenBitValues) {
  run f;
  // One base value for each status slot of side 1; side 0's slot 0 gets its own value to show it
  // is untouched.
  const int16_t base[SV_STATUS_VALUES] = {100, 100, 100, 100, 100, 100, 100, 100, 30000,
                                          10, 10, 3, 5, 10, 10, 10, 10, 77};
  for (uint32_t i = 0; i < SV_STATUS_VALUES; ++i) f.param(1, i, base[i]);
  f.param(0, 0, 1234);
  // The saved copy is what sv_set_enemy_status starts from. At level 900, slot 8 is computed from
  // the saved 30000, not from the 28050 left at level 39.
  sv_save_enemystatus(f.c, 1);
  f.level(39);
  sv_set_enemy_status(f.c, 1);
  // b + L, b - L alternately for 0..5, + L for 6 and 7, - 50 L (wrapping), + L/5, - L/10 (floored at
  // 0), + L/10, and value 17 unchanged.
  const int16_t want[SV_STATUS_VALUES] = {139, 61, 139, 61, 139, 61, 139, 139, int16_t(30000 - 1950),
                                          17, 17, 0, 2, 13, 13, 13, 13, 77};
  for (uint32_t i = 0; i < SV_STATUS_VALUES; ++i) EXPECT_EQ(f.param(1, i), want[i]) << i;
  EXPECT_EQ(f.param(0, 0), 1234) << "the other side keeps its own";
  f.level(900);
  sv_set_enemy_status(f.c, 1);
  EXPECT_EQ(f.param(1, 8), int16_t(30000 - 45000)) << "an s16 store wraps";
}

TEST(SurvivalStatus, ABossFightFromLevel40TakesTheBossEntry) {
  run f;
  // From level 40 a boss takes its whole entry (met 3 gives 3000 + i), and none of the base values
  // are used.
  f.level(40, true, 3);
  sv_set_enemy_status(f.c, 1);
  for (uint32_t i = 0; i < 17; ++i) EXPECT_EQ(f.param(1, i), int16_t(3000 + i)) << i;
  EXPECT_EQ(f.param(1, 17), 3017) << "value 17 from the next entry's place";
  f.level(30, true, 2);
  // The base values are saved as zeros, so slot 0 shows the plain + L rule: 0 + 30.
  for (uint32_t i = 0; i < SV_STATUS_VALUES; ++i) f.param(1, i, 0);
  sv_save_enemystatus(f.c, 1);
  sv_set_enemy_status(f.c, 1);
  EXPECT_EQ(f.param(1, 0), 30) << "below level 40 a boss moves by the level";
}

// ---- Damage ---------------------------------------------------------------------------------------

struct hit_case {
  // opponent is side 1's id, met is bosses_met, colour is side 1's colour, damage is the raw hit
  // and want is the corrected hit.
  const char* name;
  int16_t opponent;
  int32_t level;
  bool boss;
  uint8_t met;
  uint8_t colour;
  int32_t damage;
  int32_t want;
};

TEST(SurvivalDamage, ThePlayerTakesMoreAndLosesExperience) {
  const hit_case cases[] = {
      {"level table: 0.29 x 100 is 28.999... in doubles", 2, 29, false, 0, 0, 100, 128},
      {"from level 100: L - 50", 2, 120, false, 9, 0, 100, 170},
      {"the boss entry from level 40", 2, 50, true, 4, 0, 100, 114},
      {"below 40 a boss takes the level table", 2, 30, true, 2, 0, 100, 130},
      {"against JY without its bits: 100", 14, 90, true, 10, 0, 100, 200},
  };
  for (const hit_case& k : cases) {
    SCOPED_TRACE(k.name);
    run f(1, k.opponent);
    f.level(k.level, k.boss, k.met);
    f.c.st(kSv, SvInfo::points, 100);
    EXPECT_EQ(sv_damage_hosei(f.c, f.player(0), k.damage), k.want);
    // The player loses want / 20 points, rounded down: 128 costs 6 and 170 costs 8.
    EXPECT_EQ(f.c.ld(kSv, SvInfo::points), 100 - k.want / 20);
  }
  run f;
  f.level(29);
  // A loss of 6 against 3 points stops at 0.
  f.c.st(kSv, SvInfo::points, 3);
  sv_damage_hosei(f.c, f.player(0), 100);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::points), 0) << "experience does not go below 0";
}

TEST(SurvivalDamage, JYsBitsDecideItsBossDamage) {
  run f(1, 14);
  f.level(90, true, 10);
  // The three stores build on each other, so their order matters: first hitrec[2], then hitrec[0],
  // then the status bit that clears hitrec[0].
  f.c.st(f.player(0), CharacterWork::hitrec.at(2), 1u);
  EXPECT_EQ(sv_damage_hosei(f.c, f.player(0), 100), 120) << "bit 0 of +140: the entry's 20 percent";
  f.c.st(f.player(0), CharacterWork::hitrec.at(0), 0x20000000u);
  EXPECT_EQ(sv_damage_hosei(f.c, f.player(0), 100), 2 * battle_kit::fight::kFullHealth) << "bit 29 of +132";
  f.c.st(f.player(0), CharacterWork::status, f.c.ld(f.player(0), CharacterWork::status) | 0x4000u);
  EXPECT_EQ(sv_damage_hosei(f.c, f.player(0), 100), 120) << "status 0x4000 clears it first";
  EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::hitrec.at(0)), 0u);
}

TEST(SurvivalDamage, AColour10OpponentRegainsHealthWhenItHits) {
  run f;
  f.level(29);
  f.c.st(brc_sym_g_info, GameInfo::side_state.at(1), uint8_t(10));
  // Side 1 heals by 1 on each hit it lands, but never above full health.
  f.health(1, 200);
  sv_damage_hosei(f.c, f.player(0), 10);
  EXPECT_EQ(f.health(1), 201);
  f.health(1, int16_t(battle_kit::fight::kFullHealth));
  sv_damage_hosei(f.c, f.player(0), 10);
  EXPECT_EQ(f.health(1), battle_kit::fight::kFullHealth);
}

TEST(SurvivalDamage, TheOpponentTakesLessAndThePlayerGainsAndHeals) {
  // r, the experience gained from 0 with no combo, and the heal of a player at 100 health.
  struct gain_case {
    hit_case hit;
    int32_t experience;
    uint32_t rate;  // ee_f32 bits of the healing rate
  };
  // Each experience total is r, then L / 10 (29 gives 2, 110 gives 11, 170 gives 17), then the
  // case's multiple of r; at level 99 that last part is absent.
  const gain_case cases[] = {
      {{"level 29: L/2 off, bonus r", 2, 29, false, 0, 0, 100, 86}, 86 + 2 + 86, 0x3DB851EC},
      {{"against DZ: bonus 3 r", 16, 29, false, 0, 0, 100, 86}, 86 + 2 + 258, 0x3DB851EC},
      {{"against TS: bonus 2 r", 11, 29, false, 0, 0, 100, 86}, 86 + 2 + 172, 0x3DB851EC},
      {{"the boss entry: 4 r", 6, 50, true, 4, 0, 100, 76}, 76 + 5 + 304, 0x3E19999A},
      {{"boss SL: 4 r x 5", 1, 110, true, 11, 0, 100, 69}, 69 + 11 + 1380, 0x3E800000},
      {{"from 100: L - 100, at most 50", 2, 170, false, 12, 0, 100, 50}, 50 + 17 + 50, 0x3E800000},
      {{"colour 10 below 150: 35 off, 4 r", 2, 120, false, 9, 10, 100, 65}, 65 + 12 + 260, 0x3F800000},
      {{"colour 10 from 150: 50 off", 2, 150, false, 10, 10, 100, 50}, 50 + 15 + 200, 0x3F800000},
      {{"level 99: a hit of 1 is 1, no bonus", 2, 99, false, 8, 0, 1, 1}, 1 + 9, 0x3E6B851F},
  };
  for (const gain_case& k : cases) {
    SCOPED_TRACE(k.hit.name);
    run f(3, k.hit.opponent);
    f.level(k.hit.level, k.hit.boss, k.hit.met);
    f.c.st(brc_sym_g_info, GameInfo::side_state.at(1), k.hit.colour);
    f.health(0, 100);
    EXPECT_EQ(sv_damage_hosei(f.c, f.player(1), k.hit.damage), k.hit.want);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::points), k.experience);
    // The expected heal repeats the single-precision product and conversion so the rounding
    // matches; any result of 1 or less still heals 1.
    const int32_t m = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(k.hit.want) * ee_f32{k.rate});
    EXPECT_EQ(f.health(0), 100 + (m <= 1 ? 1 : m));
  }
}

TEST(SurvivalDamage, CombosAddExperienceAndTheHealStopsAtFullHealth) {
  run f;
  f.level(10);
  // A 45-hit combo on side 1's data, with the player one short of full health, checks the combo
  // bonus and the heal cap together.
  f.c.st(battle_kit::fight::data(1), PlayerData::combo, uint8_t(45));
  f.health(0, int16_t(battle_kit::fight::kFullHealth - 1));
  EXPECT_EQ(sv_damage_hosei(f.c, f.player(1), 100), 95);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::points), 95 + 1 + 95 + 2 * 46) << "45 hits: (45 / 20) x 46";
  EXPECT_EQ(f.health(0), battle_kit::fight::kFullHealth);
  f.health(0, 0);
  sv_damage_hosei(f.c, f.player(1), 100);
  EXPECT_EQ(f.health(0), 0) << "a player at 0 is not healed";
}

// ---- Between fights -------------------------------------------------------------------------------

TEST(SurvivalHealing, AWonFightHealsWithItsTimeBonusIntoTheKeptHealth) {
  struct heal_case {
    const char* name;
    int16_t opponent;
    bool boss;
    uint8_t colour;
    int16_t left;  // the opponent's health at the end
    int32_t heal;
  };
  // Each heal is added to the player's 60 along with a time bonus of 99 - 30 = 69 seconds. A
  // normal knock-out gives 60 + 20 + 69 = 149, and the total is capped at F.
  const int32_t F = battle_kit::fight::kFullHealth;
  const heal_case cases[] = {
      {"a normal fight, the opponent out", 2, false, 0, 0, 20}, {"a normal fight, time over", 2, false, 0, 5, 10},
      {"colour 10 out", 2, false, 10, 0, F / 2},                {"colour 10, time over", 2, false, 10, 5, F / 4},
      {"boss SL out", 1, true, 9, 0, F},                        {"boss SL, time over", 1, true, 9, 5, F / 2},
      {"another boss out", 2, true, 9, 0, F / 2},               {"another boss, time over", 2, true, 9, 5, F / 4},
  };
  for (const heal_case& k : cases) {
    SCOPED_TRACE(k.name);
    run f(3, k.opponent);
    f.level(12, k.boss, 1);
    f.c.st(brc_sym_g_info, GameInfo::side_state.at(1), k.colour);
    f.c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
    f.c.st_u32(core_addr(f.c, brc_sym_TimeLimits), 99);
    f.c.st(brc_sym_userinfo, UserInfo::time_setting, uint8_t(0));
    f.c.st_u32(core_addr(f.c, brc_sym_BattleTime), uint32_t(99 * 60 - 30 * 60 - 59));  // 30 seconds and 59 fields used
    f.health(0, 60);
    f.health(1, k.left);
    // The heal also counts keep_health up by one and clears half_10, and word_32 takes the
    // player's 60.
    f.c.st(kSv, SvInfo::keep_health, 4);
    f.c.st(kSv, SvInfo::half_10, int16_t(3));
    sv_hoimi_set(f.c);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::word_32), 60);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::keep_health), 5);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::half_10), 0);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::kept_health), std::min(F, 60 + k.heal + 99 - 30));
  }
  run f;
  f.level(38, true, 3);
  // With bosses_met 3, boss_due 8 (1 << 3) marks the next boss as due. At level 38 that fills
  // kept_health even from 10.
  f.c.st(kSv, SvInfo::boss_due, uint16_t(8));
  f.c.st(brc_sym_g_info, GameInfo::time_unit, int8_t(60));
  f.health(0, 10);
  sv_hoimi_set(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::kept_health), battle_kit::fight::kFullHealth) << "a due boss past level 37";
}

TEST(SurvivalHealing, ARegeneratingBossHealsEveryTenthFieldUnlessRecentlyHit) {
  run f(3, 17);
  f.level(200, true, 12);
  f.c.st(brc_sym_userinfo, UserInfo::phase, uint8_t(5));
  f.health(1, 100);
  // Time 20 is a multiple of ten, so side 1 gains 1 health and its tension is set to 10000.
  f.c.st(kSv, SvInfo::time, 20);
  chk_survival_stat(f.c);
  EXPECT_EQ(f.health(1), 101);
  EXPECT_EQ(f.c.ld(battle_kit::fight::data(1), PlayerData::tension), 10000);
  f.c.st(kSv, SvInfo::time, 21);
  chk_survival_stat(f.c);
  EXPECT_EQ(f.health(1), 101) << "only on a tenth field";
  // Status bit 0x20 on side 1 starts the pause, so even at time 30 nothing is healed; after this
  // call the pause reads 299.
  f.c.st(f.player(1), CharacterWork::status, f.c.ld(f.player(1), CharacterWork::status) | 0x20u);
  f.c.st(kSv, SvInfo::time, 30);
  chk_survival_stat(f.c);
  EXPECT_EQ(f.health(1), 101) << "struck: a pause of 300 fields";
  EXPECT_EQ(f.c.ld(kSv, SvInfo::regen_pause), 299);
}

TEST(SurvivalRun, StartingARunEmptiesTheRecordAndFullHealthIsKept) {
  run f;
  // Stale points and level are stored first so the test shows init_survival clears them.
  f.c.st(kSv, SvInfo::points, 999);
  f.c.st(kSv, SvInfo::level, int16_t(55));
  init_survival(f.c, 1);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_sv_info)), kSv) << "an existing record is reused";
  EXPECT_EQ(f.c.ld(kSv, SvInfo::side), 1);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::level), 1);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::points), 0);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::kept_health), battle_kit::fight::kFullHealth);
}

}  // namespace survival_test
