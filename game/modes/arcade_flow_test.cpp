// The arcade from fight to fight over the menus' Core with the real neighbours: the jobs VsCpuCtrl
// names with the stage flags, opponents and loads it leaves, the fights WinnerNexstep books, and the
// unlock level an arcade clear gives.
#include "game/modes/arcade_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/profile.h"
#include "game/menus/stage_select.h"
#include "game/modes/title.h"
#include "game/system/archive.h"
#include "game/system/jobs.h"
#include "game/menus/rows/select_input.h"
#include "game/modes/rows/title.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/jobs.h"

namespace arcade_flow_test {

constexpr int16_t kPlayer = 1, kListed = 7, kEntered = 9;
constexpr int32_t kStageUnchosen = -7;

// Side 0 plays the arcade against the computer on side 1 (every opponent drawable), at stage `stage`
// with the stage flags `flags`; the opponent listed for that stage is kListed, the title flags 0x1.
struct arcade : menu_kit::menu_core {
  explicit arcade(uint8_t stage = 3, uint8_t flags = 0) {
    const uint32_t avail = core_addr(c, brc_sym_randsel_avail);
    for (uint32_t i = 0; i < 6 * 19; ++i) c.st_u8(avail + i, 1);
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));
    c.st(ids(), PlayerCharacterId::side.at(0), kPlayer);
    c.st(brc_sym_g_info, GameInfo::byte_66.at(0), stage);
    c.st(brc_sym_g_info, GameInfo::entry_side.at(0), flags);
    c.st(brc_sym_g_info, GameInfo::side_block.at(stage), uint8_t(kListed));
    c.st_u32(core_addr(c, brc_sym_RandomSeed), 0x1234);
    c.st_u32(core_addr(c, brc_sym_TitleFlags), TITLE_FLAG_STARTED);
    c.st_u32(core_addr(c, brc_sym_StageNumber), uint32_t(kStageUnchosen));
  }
  uint32_t ids() { return core_addr(c, brc_sym_PlayerCharacterId); }
  int16_t opponent() { return c.ld(ids(), PlayerCharacterId::side.at(1)); }
  uint8_t flags(uint32_t side = 0) { return c.ld(brc_sym_g_info, GameInfo::entry_side.at(side)); }
  bool requested(int32_t file) {
    const uint32_t slots = core_addr(c, brc_sym_FileSlot);
    for (uint32_t s = 0; s < FILE_SLOTS; ++s)
      if (c.ld(slots, FileSlot::file.at(s)) == file) return true;
    return false;
  }
  bool stage_chosen() { return c.ld_s32(core_addr(c, brc_sym_StageNumber)) != kStageUnchosen; }
  uint32_t seed() { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
};

// The first call of a run shows the profile, the next ones enter the opponent and show the stage
// display, then the VS screen; asked once more, the run is over.
TEST(ArcadeFlow, ARunGoesProfileStageDisplayVsScreen) {
  arcade f(0, 0);
  EXPECT_EQ(VsCpuCtrl(f.c), 16);
  EXPECT_EQ(f.flags(), ENTRY_PR) << "only the profile's bit";
  EXPECT_TRUE(f.requested(PROFILE_FILE));
  EXPECT_TRUE(f.requested(STGSEL_FILE));
  EXPECT_EQ(f.opponent(), 0) << "no opponent yet";
  EXPECT_FALSE(f.stage_chosen()) << "nor its stage";

  const uint32_t before = f.seed();
  EXPECT_EQ(VsCpuCtrl(f.c), 18);
  EXPECT_EQ(f.flags(), ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP);
  EXPECT_NE(f.opponent(), 0) << "entered";
  EXPECT_NE(f.seed(), before) << "drawn at random";
  const int16_t drawn = f.opponent();

  EXPECT_EQ(VsCpuCtrl(f.c), 21);
  EXPECT_EQ(f.flags(), ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_VS | ENTRY_KEEP_ENEMY);
  EXPECT_EQ(f.opponent(), drawn);

  EXPECT_EQ(VsCpuCtrl(f.c), 6);
  EXPECT_EQ(f.flags(), ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_VS) << "the listed one entered again";
}

// Every other way out: the run over, two humans, the short-cut setting and a continue's re-entry.
TEST(ArcadeFlow, VsCpuCtrlByTheRunsState) {
  struct row {
    const char* what;
    uint8_t stage, flags;
    uint32_t mode;
    bool humans, short_cut;
    int16_t other;  // side 1's character before the call
    int32_t job;
    uint8_t flags_after;
    int16_t other_after;  // -1: a drawn opponent
    bool stage_chosen;  // by the opponent's entry or the stage background
    uint32_t title_flags;
  };
  const uint8_t all = ENTRY_PR | ENTRY_ENEMY | ENTRY_VS | ENTRY_STAGE_DISP;
  const row rows[] = {
      {"the tenth stage cleared", 10, all, 1, false, false, 5, 6, all, 5, false, 0x5},
      {"two humans in versus", 2, 0, 0x800, true, false, 5, 30, ENTRY_VS | ENTRY_KEEP_ENEMY, 5, true, 0x1},
      {"two humans in the arcade", 2, ENTRY_PR, 1, true, false, 5, 21, ENTRY_PR | ENTRY_VS | ENTRY_KEEP_ENEMY, 5, true,
       0x1},
      {"short cut, the listed opponent again", 2, ENTRY_PR | ENTRY_ENEMY | ENTRY_KEEP_ENEMY, 1, false, true, 5, 30,
       ENTRY_PR | ENTRY_ENEMY, kListed, true, 0x1},
      {"short cut, the opponent entered", 2, ENTRY_PR | ENTRY_ENEMY, 1, false, true, 5, 30, ENTRY_PR | ENTRY_ENEMY, 5,
       true, 0x1},
      {"short cut, entered but no character", 2, ENTRY_PR | ENTRY_ENEMY, 1, false, true, 0, 30,
       ENTRY_PR | ENTRY_ENEMY, -1, true, 0x1},
      {"short cut, none entered", 2, ENTRY_PR, 1, false, true, 0, 30, ENTRY_PR | ENTRY_ENEMY, -1, true, 0x1},
      {"a continue: the listed opponent again", 2, ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_KEEP_ENEMY, 1,
       false, false, 5, 21, all | ENTRY_KEEP_ENEMY, kListed, true, 0x1},
  };
  for (const row& r : rows) {
    arcade f(r.stage, r.flags);
    f.mode(r.mode);
    if (r.humans) f.c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(0));
    f.c.st(brc_sym_userinfo, UserInfo::survival_direct, uint8_t(r.short_cut ? 1 : 0));
    f.c.st(f.ids(), PlayerCharacterId::side.at(1), r.other);
    const uint32_t before = f.seed();
    EXPECT_EQ(VsCpuCtrl(f.c), r.job) << r.what;
    EXPECT_EQ(f.flags(), r.flags_after) << r.what;
    if (r.other_after < 0) {
      EXPECT_NE(f.opponent(), 0) << r.what;
      EXPECT_NE(f.seed(), before) << r.what << ": drawn";
    } else {
      EXPECT_EQ(f.opponent(), r.other_after) << r.what;
    }
    EXPECT_EQ(f.stage_chosen(), r.stage_chosen) << r.what;
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_TitleFlags)), r.title_flags) << r.what;
    EXPECT_FALSE(f.requested(PROFILE_FILE)) << r.what;
  }
}

// A fight booked by who fought and who won: a human's win over the computer moves the run on a stage
// and keeps the play counters; two humans count the streak and, in versus or the gallery, the winner
// becomes the arcade side, in the arcade the loser goes to its continue as the computer.
TEST(ArcadeFlow, WinnerNexstepBooksTheFight) {
  struct row {
    const char* what;
    uint8_t over0, over1, side, winner;
    uint32_t mode;
    int32_t result;
    uint8_t stage0, stage1;  // after (both 3 before)
    uint8_t flags_after;     // the arcade side's (0x1F before on both)
    bool saved;              // the play counters copied
    int8_t streak;           // after (2 before)
    uint8_t side_after, over1_after;
    bool loser_continues;
  };
  const row rows[] = {
      {"side 0 beats the computer", 0, 1, 0, 0, 1, 1, 4, 3, ENTRY_PR | ENTRY_KEEP_ENEMY, true, 2, 0, 1, false},
      {"side 1 beats the computer", 1, 0, 1, 1, 1, 1, 3, 4, ENTRY_PR | ENTRY_KEEP_ENEMY, true, 2, 1, 0, false},
      {"the computer wins", 0, 1, 0, 1, 1, 0, 3, 3, 0x1F, false, 2, 0, 1, false},
      {"two computers", 1, 1, 0, 0, 1, 0, 3, 3, 0x1F, false, 2, 0, 1, false},
      {"versus, the arcade side wins again", 0, 0, 0, 0, 0x800, 1, 3, 3, 0x1B, false, 3, 0, 0, false},
      {"versus, the other side wins", 0, 0, 0, 1, 0x800, 1, 3, 3, 0x1B, false, 1, 1, 0, false},
      {"gallery, the other side wins", 0, 0, 0, 1, 0x8000, 1, 3, 3, 0x1B, false, 1, 1, 0, false},
      {"a challenger beaten", 0, 0, 0, 0, 1, 1, 3, 3, 0x1B, false, 3, 0, 1, true},
  };
  for (const row& r : rows) {
    arcade f(3, 0x1F);
    f.mode(r.mode);
    f.c.st(brc_sym_g_info, GameInfo::entry_side.at(1), uint8_t(0x1F));
    f.c.st(brc_sym_g_info, GameInfo::byte_66.at(1), uint8_t(3));
    f.c.st(brc_sym_g_info, GameInfo::over.at(0), r.over0);
    f.c.st(brc_sym_g_info, GameInfo::over.at(1), r.over1);
    f.c.st(brc_sym_g_info, GameInfo::player_side, r.side);
    f.c.st(brc_sym_g_info, GameInfo::winner, int8_t(r.winner));
    f.c.st(brc_sym_g_info, GameInfo::arcade_streak, int8_t(2));
    f.c.st(brc_sym_g_info, GameInfo::word_6c.at(0), 0x11223344u);
    f.c.st(brc_sym_g_info, GameInfo::word_6c.at(1), 0x55667788u);
    for (uint32_t s = 0; s < 2; ++s) f.c.st(f.credit(s), CreditState::state, CREDIT_PLAYING);
    EXPECT_EQ(WinnerNexstep(f.c), r.result) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_66.at(0)), r.stage0) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_66.at(1)), r.stage1) << r.what;
    const uint8_t side = f.c.ld(brc_sym_g_info, GameInfo::player_side);
    EXPECT_EQ(side, r.side_after) << r.what;
    EXPECT_EQ(f.flags(side), r.flags_after) << r.what;
    EXPECT_EQ(f.flags(side ^ 1), 0x1F) << r.what << ": the other side's flags stay";
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::bytes_80.at(0)), r.saved ? 0x44 : 0) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::bytes_80.at(7)), r.saved ? 0x55 : 0) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::arcade_streak), r.streak) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over.at(1)), r.over1_after) << r.what;
    EXPECT_EQ(f.c.ld(f.credit(1), CreditState::state), r.loser_continues ? CREDIT_CONTINUE : CREDIT_PLAYING) << r.what;
  }
}

// The clear bit and the unlock rule by the level, the winner's continue history (A: the character it
// continued with, B: it changed character) and the game level; n = -1 sets bit 31, which the 16-bit
// word loses.
TEST(ArcadeFlow, SetClearflgRaisesTheUnlockLevel) {
  struct row {
    const char* what;
    uint8_t level;
    int8_t a;
    uint8_t b, game_level;
    int32_t n;
    uint8_t level_after;
    uint16_t bits_after;  // 0x0100 before
    bool limit_set;
  };
  const row rows[] = {
      {"level 0, no continue", 0, 0, 0, 0, 4, 2, 0x0110, true},
      {"level 1, no continue", 1, 0, 0, 0, 4, 2, 0x0110, true},
      {"level 0, continued on the same character", 0, 3, 0, 0, 4, 1, 0x0110, true},
      {"level 1, continued on the same character", 1, 3, 0, 0, 4, 1, 0x0110, true},
      {"level 0, changed character", 0, 3, 1, 0, 4, 0, 0x0110, true},
      {"level 2 at game level 1", 2, 3, 0, 1, 4, 3, 0x0110, true},
      {"level 2 at game level 0", 2, 0, 0, 0, 4, 2, 0x0110, true},
      {"level 2, changed character", 2, 0, 1, 3, 4, 2, 0x0110, true},
      {"level 3 stays", 3, 0, 0, 3, 4, 3, 0x0110, false},
      {"bit 15", 5, 0, 0, 0, 15, 5, 0x8100, false},
      {"n = -1", 5, 0, 0, 0, -1, 5, 0x0100, false},
  };
  for (const row& r : rows) {
    arcade f;
    f.c.st(brc_sym_g_info, GameInfo::winner, int8_t(1));
    f.c.st(brc_sym_userinfo, UserInfo::phase, r.level);
    f.c.st(brc_sym_userinfo, UserInfo::word_70, uint16_t(0x0100));
    f.c.st(brc_sym_sc, SystemControl::half_06.at(1), r.a);
    f.c.st(brc_sym_sc, SystemControl::half_0a.at(1), r.b);
    f.c.st(brc_sym_sc, SystemControl::half_06.at(0), int8_t(9));  // the loser's history counts for nothing
    f.c.st(brc_sym_sc, SystemControl::half_0a.at(0), uint8_t(1));
    f.c.st(brc_sym_g_info, GameInfo::level, r.game_level);
    f.c.st_u32(brc_sym_LimitStatus, 0xEE);
    set_clearflg(f.c, r.n);
    EXPECT_EQ(f.c.ld(brc_sym_userinfo, UserInfo::phase), r.level_after) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_userinfo, UserInfo::word_70), r.bits_after) << r.what;
    EXPECT_EQ(f.c.ld_u32(brc_sym_LimitStatus) != 0xEE, r.limit_set) << r.what;
  }
}

}  // namespace arcade_flow_test
