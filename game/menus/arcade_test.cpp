// The arcade between fights, proved by the opponents it enters (characters, palettes, kinds, the
// opponent list), the Random draws it takes, the progress flags and the winner screens' flag word.
#include "game/menus/arcade.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/battle/rows/round.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/select_draw.h"
#include "game/menus/rows/select_input.h"
#include "game/system/rows/jobs.h"

namespace arcade_test {

constexpr int16_t SL = 1, KY = 2, MY = 3, TS = 11, DZ = 16, KR = 17, JS = 18;

// Side 0 plays character `player` in the arcade against the computer on side 1; the availability
// rows allow ids 1-16 at LimitStatus 0 and all 18 at 4 and 5; the stage choice is noted.
struct arcade : menu_kit::menu_core {
  explicit arcade(int16_t player = SL) {
    const uint32_t avail = core_addr(c, brc_sym_randsel_avail);
    for (uint32_t level = 0; level < 6; ++level)
      for (uint32_t r = 0; r < 19; ++r) c.st_u8(avail + 19 * level + r, uint8_t(r < (level >= 4 ? 18u : 16u) ? 1 : 0));
    c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(0));
    c.st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));
    c.st(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), player);
    c.st_u32(core_addr(c, brc_sym_RandomSeed), 0x1234);
  }
  // The stage the entry chose: the opponent's home (the arcade plays the side that is not over's
  // opponent's home stage).
  int32_t stage_number() { return c.ld_s32(core_addr(c, brc_sym_StageNumber)); }
  static constexpr int32_t kHome[19] = {0, 8, 8, 5, 3, 1, 6, 2, 7, 2, 6, 9, 4, 2, 5, 7, 10, 11, 12};
  int16_t opponent() { return c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)); }
  uint8_t palette() { return c.ld(brc_sym_g_info, GameInfo::side_state.at(1)); }
  uint8_t kind() { return c.ld(brc_sym_userinfo, UserInfo::character_kind.at(1)); }
  uint8_t listed(uint32_t n) { return c.ld(brc_sym_g_info, GameInfo::side_block.at(n)); }
  uint8_t flags() { return c.ld(brc_sym_g_info, GameInfo::entry_side.at(0)); }
  void stage(uint8_t n) { c.st(brc_sym_g_info, GameInfo::byte_66.at(0), n); }
  uint32_t seed() { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  // SetEnemyEntryFlag at stage index n; the Random draws it took.
  int32_t enter(uint8_t n) {
    stage(n);
    const uint32_t before = seed();
    SetEnemyEntryFlag(c);
    return draw_trace::seed_steps(before, seed());
  }
};

// SL (voice 2) from seed 0x1234, worked out from the generator (seed * 5497 + 32681, low 16 bits):
// the draws name 14, 8, then KY (the rival: refused) and 3, 13, 7, SL himself, 4; each entry then
// takes the voice draw (2, 1, 1, 1, 1, 2, 0 ...), and SL meeting SL in his own voice 2 one draw more.
// The rival, TS and DZ take only the voice draw.
TEST(Arcade, AWholeRunOfSL) {
  arcade f;
  f.c.st(brc_sym_g_info, GameInfo::side_state.at(0), uint8_t(2));
  f.c.st(brc_sym_g_info, GameInfo::voice.at(0), uint8_t(2));
  const int16_t want[10] = {14, 8, 3, 13, 7, SL, 4, KY, TS, DZ};
  const int32_t draws[10] = {2, 2, 3, 2, 2, 3, 2, 1, 1, 1};
  std::set<int16_t> random;
  for (uint8_t n = 0; n < 10; ++n) {
    f.c.st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_KEEP_ENEMY));
    EXPECT_EQ(f.enter(n), draws[n]) << "stage " << int(n);
    EXPECT_EQ(f.opponent(), want[n]) << "stage " << int(n);
    EXPECT_EQ(f.listed(n), uint8_t(want[n])) << "stage " << int(n);
    EXPECT_EQ(f.palette(), 0) << "stage " << int(n) << ": the player is not in palette 0";
    EXPECT_EQ(f.kind(), 0) << "stage " << int(n);
    EXPECT_EQ(f.flags(), ENTRY_PR | ENTRY_ENEMY) << "stage " << int(n);
    EXPECT_EQ(f.stage_number(), arcade::kHome[want[n]]) << "stage " << int(n);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::over_mark.at(1)), 0) << "the computer's entry leaves the cursor";
    if (n < 7) {
      EXPECT_GE(want[n], 1);
      EXPECT_LE(want[n], 16);
      EXPECT_NE(want[n], KY);
      EXPECT_NE(want[n], TS);
      EXPECT_NE(want[n], DZ);
      random.insert(want[n]);
    }
  }
  EXPECT_EQ(random.size(), 7u) << "seven different random opponents";
  for (uint32_t n = 10; n < 16; ++n) EXPECT_EQ(f.listed(n), 0) << n;
  for (uint32_t n = 16; n < 32; ++n) EXPECT_EQ(f.listed(n), 0) << "side 1's list " << n;
}

TEST(Arcade, PalettesOfTheOpponents) {
  struct row {
    const char* what;
    int16_t player;
    uint8_t player_palette;
    int32_t extra;  // g_info +0x94
    uint8_t stage;
    int16_t opponent;
    uint8_t palette;
  };
  const row rows[] = {
      {"TS meets TS in palette 1", TS, 0, 0, 8, TS, 1},
      {"TS in palette 3 meets TS in palette 0", TS, 3, 0, 8, TS, 0},
      {"SL meets TS", SL, 0, 0, 8, TS, 0},
      {"extra palette 1: the rival in palette 9", SL, 0, 1, 7, KY, 9},
      {"extra palette 1: TS meets TS in palette 9", TS, 0, 1, 8, TS, 9},
      {"extra palette 2: DZ in palette 10", MY, 0, 2, 9, DZ, 10},
  };
  for (const row& r : rows) {
    arcade f(r.player);
    f.c.st(brc_sym_g_info, GameInfo::side_state.at(0), r.player_palette);
    f.c.st(brc_sym_g_info, GameInfo::watch, r.extra);
    f.enter(r.stage);
    EXPECT_EQ(f.opponent(), r.opponent) << r.what;
    EXPECT_EQ(f.palette(), r.palette) << r.what;
  }
  // With palette 9 for all, every random opponent too.
  arcade f;
  f.c.st(brc_sym_g_info, GameInfo::watch, 1);
  for (uint8_t n = 0; n < 7; ++n) {
    f.enter(n);
    EXPECT_EQ(f.palette(), 9) << int(n);
  }
}

// With an extra mode on, the unlock phase widens the draw: phase 4 takes the draw mod 17, 5 mod 18,
// others the low 4 bits. The first draws from seeds 13 and 16 are 0x96CE (mod 17: 16, KR) and 0xD739
// (mod 18: 17, JS); their low 4 bits name ids 15 and 10.
TEST(Arcade, ExtraModesDrawByThePhase) {
  struct row {
    const char* what;
    uint8_t phase;
    uint32_t seed;
    int32_t kinds;  // g_info +0x98
    int16_t opponent;
    uint8_t kind;
  };
  const row rows[] = {
      {"phase 4: mod 17", 4, 13, 0x4, KR, 6},   {"phase 5: mod 18", 5, 16, 0x2, JS, 2},
      {"phase 3: low bits", 3, 13, 0x4, 15, 6}, {"phase 5, no extra mode: low bits", 5, 16, 0, 10, 0},
  };
  for (const row& r : rows) {
    arcade f;
    f.c.st_u32(brc_sym_LimitStatus, 5);
    f.c.st(brc_sym_userinfo, UserInfo::phase, r.phase);
    f.c.st(brc_sym_g_info, GameInfo::kind_mode, r.kinds);
    f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), r.seed);
    EXPECT_EQ(f.enter(0), 2) << r.what << ": the first draw taken, then the voice";
    EXPECT_EQ(f.opponent(), r.opponent) << r.what;
    EXPECT_EQ(f.kind(), r.kind) << r.what;
  }
  // The EX kind of KY is 4; the BC kind wins over the EX kind.
  arcade f(MY);
  f.c.st(brc_sym_g_info, GameInfo::kind_mode, 0x4);
  f.enter(7);  // MY's rival JY
  EXPECT_EQ(f.kind(), 6);
  arcade g;
  g.c.st(brc_sym_g_info, GameInfo::kind_mode, 0x4);
  g.enter(7);  // SL's rival KY
  EXPECT_EQ(g.kind(), 4);
  g.c.st(brc_sym_g_info, GameInfo::kind_mode, 0x6);
  g.enter(7);
  EXPECT_EQ(g.kind(), 2);
}

TEST(Arcade, AfterAContinueTheSameOpponentWithoutADraw) {
  arcade f;
  f.enter(0);
  ASSERT_EQ(f.opponent(), 14);
  SetVsFlag(f.c);
  EXPECT_EQ(f.flags(), ENTRY_ENEMY | ENTRY_VS | ENTRY_KEEP_ENEMY);
  ClrVSFlag(f.c);  // the continue
  f.c.st(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(0));
  const uint32_t before = f.seed();
  ResetEnemyEntryFlag(f.c);
  EXPECT_EQ(draw_trace::seed_steps(before, f.seed()), 1) << "the voice draw only";
  EXPECT_EQ(f.opponent(), 14);
  EXPECT_EQ(f.flags(), ENTRY_ENEMY) << "0x10 cleared, 0x02 kept";
  EXPECT_EQ(f.stage_number(), arcade::kHome[14]);
}

TEST(Arcade, ARowThatRefusesEveryDrawTraps) {
  arcade f;
  f.c.fill(core_addr(f.c, brc_sym_randsel_avail), 0, 19);
  EXPECT_EQ(brc_test::trap_what([&] { f.enter(0); }),
            "SetEnemyEntryFlag: 65536 draws refused: the availability row of LimitStatus 0 offers character 1 no "
            "opponent at stage index 0");
  // A row offering only what the run has met traps the same way.
  arcade g;
  g.c.fill(core_addr(g.c, brc_sym_randsel_avail), 0, 19);
  g.c.st_u8(core_addr(g.c, brc_sym_randsel_avail) + 2, 1);  // MY only
  g.c.st(brc_sym_g_info, GameInfo::side_block.at(0), uint8_t(MY));
  EXPECT_EQ(brc_test::trap_what([&] { g.enter(1); }),
            "SetEnemyEntryFlag: 65536 draws refused: the availability row of LimitStatus 0 offers character 1 no "
            "opponent at stage index 1");
}

TEST(Arcade, ProgressFlagsOfTheArcadeSide) {
  arcade f;
  f.c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(1));
  f.c.st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(0x80));
  struct row {
    void (*fn)(Core&);
    const char* what;
    uint8_t after;
  };
  const row rows[] = {{SetPrFlag, "SetPrFlag", 0x01},         {SetStageDispFlag, "SetStageDispFlag", 0x09},
                      {SetVsFlag, "SetVsFlag", 0x1D},         {ClrPrFlag, "ClrPrFlag", 0x1C},
                      {ClrStageDispFlag, "ClrStageDispFlag", 0x14}, {ClrVSFlag, "ClrVSFlag", 0x10},
                      {DispVsCtrlFlag, "DispVsCtrlFlag", 0x10}};
  for (const row& r : rows) {
    r.fn(f.c);
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::entry_side.at(1)), r.after) << r.what;
  }
  f.c.st(brc_sym_g_info, GameInfo::entry_side.at(1), uint8_t(0x13));
  ClrEnemyEntryFlag(f.c);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::entry_side.at(1)), 0x11);
  EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::entry_side.at(0)), 0x80) << "the other side's untouched";
}

TEST(Arcade, CancelTests) {
  arcade f;
  struct row {
    uint32_t pad0, pad1;
    int32_t cancel;
  };
  const row rows[] = {{0x800, 0, 1}, {0x20, 0, 1}, {0, 0x02, 1}, {0, 0x40, 0}, {0x0D, 0xF050, 0}, {0, 0, 0}};
  for (const row& r : rows) {
    f.press(0, r.pad0);
    f.press(1, r.pad1);
    EXPECT_EQ(ChkCancel(f.c), r.cancel) << r.pad0 << " " << r.pad1;
  }
  // START counts only from the pad of a side that plays.
  f.c.st(f.credit(0), CreditState::state, CREDIT_PLAYING);
  f.c.st(f.credit(1), CreditState::state, CREDIT_WAITING);
  f.press(0, 0);
  f.press(1, 0x800);
  EXPECT_EQ(ChkCancel_Start(f.c), 0);
  f.press(0, 0x820);
  EXPECT_EQ(ChkCancel_Start(f.c), 1);
  f.press(0, 0x20);
  f.c.st(f.credit(1), CreditState::state, CREDIT_PLAYING);
  EXPECT_EQ(ChkCancel_Start(f.c), 1);
  f.c.st(f.credit(1), CreditState::state, CREDIT_CONTINUE);
  EXPECT_EQ(ChkCancel_Start(f.c), 0);

  EXPECT_EQ(SetCancelFlag(f.c, 3), 3);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_CancelFlag)), 3);
  InitCancelFlag(f.c);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_CancelFlag)), 0);
}

// After a fight: the winner screens' flag word, the join-blocked flag, the name entries and the next
// job, with the arcade's own booking and next step (a won stage counted, then the stage display).
TEST(Arcade, TheWinnerHandOff) {
  struct row {
    const char* what;
    int32_t aiuchi;
    uint8_t winner;
    uint8_t stage;  // the arcade side's stage index before the fight
    int32_t flag_word;
    bool blocked;
    bool entries_end;
    int32_t next_job;
    uint8_t stage_after;
  };
  const row rows[] = {
      {"a draw", 2, 0, 3, 0x0C, true, true, 3, 3},
      {"a win", 0, 0, 3, 0x01, false, false, 18, 4},
      {"a loss", 0, 1, 3, 0x06, true, true, 3, 3},
      {"the tenth stage won", 0, 0, 9, 0x20, true, false, 43, 10},
  };
  for (const row& r : rows) {
    arcade f;
    f.c.st_u32(core_addr(f.c, brc_sym_AiuchiCount), uint32_t(r.aiuchi));
    f.c.st(brc_sym_g_info, GameInfo::winner, int8_t(r.winner));
    f.stage(r.stage);
    f.c.st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_ENEMY | ENTRY_VS | ENTRY_STAGE_DISP));
    f.c.st(brc_sym_g_info, GameInfo::flags, uint8_t(r.blocked ? 0 : GAME_FLAG_NO_CHALLENGER));
    f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0xFF00);
    // Side 1 types its name; side 0 plays.
    f.c.st(f.credit(0), CreditState::state, CREDIT_PLAYING);
    f.c.st(f.credit(1), CreditState::state, CREDIT_NAME_ENTRY);
    f.c.st(CreditState::entry.in(f.credit(1)), NameEntryWork::timer, 30);
    SetWinnerFlag(f.c);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_WinnerFlag)), r.flag_word) << r.what;
    EXPECT_EQ((f.c.ld(brc_sym_g_info, GameInfo::flags) & GAME_FLAG_NO_CHALLENGER) != 0, r.blocked) << r.what;
    const int32_t timer = f.c.ld(CreditState::entry.in(f.credit(1)), NameEntryWork::timer);
    EXPECT_EQ(timer, r.entries_end ? NAME_TIME_OUT : 30) << r.what << ": a name entry ends at its next step";
    EXPECT_EQ(f.c.ld(CreditState::entry.in(f.credit(0)), NameEntryWork::timer), 0) << r.what;
    EXPECT_EQ(GetWinnerNextMode(f.c), r.next_job) << r.what;
    EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::byte_66.at(0)), r.stage_after) << r.what;
  }
  // The quick continue's way to the select.
  arcade f;
  f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0x11);
  EXPECT_EQ(GetWinnerNextMode(f.c), 12);
  f.c.st_u32(core_addr(f.c, brc_sym_WinnerFlag), 0x40);
  EXPECT_EQ(GetWinnerNextMode(f.c), 0);
}

}  // namespace arcade_test
