// Survival's interval screen (from round-flow state 29 to job 37) and the level-up announcement
// typed on the fight screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/intro_kit.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/draw/text_kit.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/menus/menu_kit.h"
#include "game/modes/rows/survival_interval.h"
#include "game/modes/survival.h"
#include "game/modes/survival_interval.h"
#include "game/modes/survival_kit.h"
#include "game/modes/survival_rows_kit.h"
#include "game/records/rows/player.h"
#include "game/records/player.h"
#include "game/system/game_info.h"
#include "game/system/userinfo.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "testing/draw_trace.h"

namespace survival_interval_test {

using intro_kit::drawn;

// ---- The announcement -----------------------------------------------------------------------------

constexpr uint32_t kDcPictures = 0x1900000;
constexpr int32_t kDcSlot = 360;
constexpr text_kit::dc_cells kCells[DC_FONTS] = {{32, 32, 10, 8, 4, 6}, {20, 24, 7, 10, 3, 4}, {16, 16, 8, 16, 2, 3}};

// The menus' Core with the DC fonts, the sounds heard, the kit's survival record at level 12 and the
// announcement off.
struct announcement : menu_kit::menu_core {
  std::unique_ptr<menu_kit::sound_ear> ear_a, ear_b;
  announcement() {
    text_kit::dc_fonts(c, kCells, kDcPictures, kDcSlot);
    c.st_u32(core_addr(c, brc_sym_IOPLockFlag), 1);  // the sound queue is kept, not sent
    // Sounds 0-63 from bank A's pack, 64 on from bank B's, a pack apart: each ear reads the other's
    // requests as ids outside its range.
    ear_a = std::make_unique<menu_kit::sound_ear>(c, SE_BANK_A);
    c.st(core_addr(c, brc_sym_se_packs), SePacks::addr.at(uint32_t(SE_BANK_B)), menu_kit::sound_ear::kEarPack + 0x1000);
    ear_b = std::make_unique<menu_kit::sound_ear>(c, SE_BANK_B);
    survival_rows_kit::place(t);
    survival_rows_kit::record(c);
    level(12);
  }
  void level(int16_t L) { c.st(survival_rows_kit::kRecordAt, SvInfo::level, L); }
  // The sounds asked for since the last look: bank A's, then bank B's.
  std::vector<int32_t> heard() {
    std::vector<int32_t> out;
    for (int32_t id : ear_a->heard())
      if (id >= 0 && id < 64) out.push_back(id);
    for (int32_t id : ear_b->heard())
      if (id >= 64 && id < 128) out.push_back(id);
    return out;
  }
  int32_t counter() { return c.ld(core_addr(c, brc_sym_SvLevelUp), SvLevelUp::counter); }
  // One step from an empty draw list: the DC texts it drew.
  std::vector<draw_trace::dc_text> step() {
    clear_list();
    sv_levelup_info(c, 0);
    return draw_trace::dc_texts(c);
  }
};

draw_trace::dc_text line(const std::string& text, float x = 192) { return {text, 0, x, 208, 0x80, 267}; }

TEST(SurvivalLevelUp, TypesALetterAFieldThenShowsTheLevelUntilField133) {
  announcement a;
  EXPECT_TRUE(a.step().empty()) << "off";
  sv_levelup_info(a.c, 3);
  EXPECT_EQ(a.counter(), 0);
  const std::string full = "SURVIVAL LEVEL";
  // The trace shows the glyphs drawn: the typed space and the level's leading one only advance.
  for (size_t v = 0; v < full.size(); ++v) {
    std::string typed = full.substr(0, v + 1);
    if (typed.back() == ' ') typed.pop_back();
    EXPECT_EQ(a.step(), std::vector<draw_trace::dc_text>{line(typed)}) << v;
  }
  for (int v = 14; v <= 133; ++v) {
    if (v == 60) a.level(13);  // read when drawn
    const std::vector<draw_trace::dc_text> want = {line(full), line(v < 60 ? "12" : "13", 458)};
    ASSERT_EQ(a.step(), want) << v;
  }
  for (int v = 134; v < 300; ++v) ASSERT_TRUE(a.step().empty()) << v;
  EXPECT_EQ(a.counter(), 300) << "it keeps counting";
  EXPECT_EQ(a.heard(), (std::vector<int32_t>{49, 49, 49, 49, 96}));
  sv_levelup_info(a.c, -2);
  EXPECT_EQ(a.counter(), -1);
}

TEST(SurvivalLevelUp, TheLastSoundByLevelAndARestartTypesAgain) {
  for (const auto& [level, sound] : {std::pair{99, 92}, std::pair{40, 78}, std::pair{39, 96}, std::pair{120, 78}}) {
    announcement a;
    a.level(int16_t(level));
    sv_levelup_info(a.c, 1);
    for (int v = 0; v < 20; ++v) a.step();
    EXPECT_EQ(a.heard(), (std::vector<int32_t>{49, 49})) << level;
    sv_levelup_info(a.c, 1);  // a second level-up within the line
    EXPECT_EQ(a.step(), std::vector<draw_trace::dc_text>{line("S")});
    for (int v = 1; v < 40; ++v) a.step();
    EXPECT_EQ(a.heard(), (std::vector<int32_t>{49, 49, 49, 49, sound})) << level;
  }
}

// ---- The interval screen --------------------------------------------------------------------------

// A survival fight whose round flow stands in state 29: the interval's rows, an empty sprite script
// (the sprites stay where they start), the intro kit's picture loads (slots 40 + k, logged).
struct interval : survival_kit::run {
  interval() {
    for (auto row : {brc_sym_EnterFightState, brc_sym_EnterFightStep, brc_sym_FadeState, brc_sym_ColorState})
      t.place(row);
    c.st_u32(core_addr(c, brc_sym_SvIntervalScript), uint32_t(-1));
    intro_kit::place_intros(*this);
    sv_IntIrq(c);
  }
  std::string where() {
    return std::to_string(c.ld_s32(core_addr(c, brc_sym_EnterFightState))) + ":" +
           std::to_string(c.ld_s32(core_addr(c, brc_sym_EnterFightStep)));
  }
  // One field from an empty draw list: where it left the flow.
  std::string field() {
    intro_kit::clear_list(c);
    sv_IntIrqMain(c);
    return where();
  }
  uint8_t fade() { return c.ld(core_addr(c, brc_sym_SvIntervalWork), SvIntervalWork::fade); }
};

std::vector<int32_t> corners(const drawn& d) { return {d.x0, d.y0, d.x1, d.y1}; }

TEST(SurvivalInterval, TakesItsFieldsFromState29ToJob37) {
  interval f;
  f.c.st(brc_sym_JobMode, JobState::mode, 33);
  EXPECT_EQ(f.where(), "29:0");
  EXPECT_EQ(f.field(), "29:1");
  EXPECT_EQ(f.field(), "29:2");
  EXPECT_EQ(f.field(), "29:3");
  EXPECT_EQ(f.field(), "29:4");
  EXPECT_EQ(intro_kit::loads(f.c), (std::vector<std::string>{"load(50, 0)", "load(51, 1)", "load(52, 2)"}));
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_RefereeState)), 1);
  // The set-up field also shows frame 0: the band, the four boxes at the sprites' starting places,
  // then the nine sprites.
  EXPECT_EQ(f.field(), "29:5");
  const std::vector<drawn> d = intro_kit::drawn_list(f.c);
  ASSERT_EQ(d.size(), 14u);
  EXPECT_EQ(corners(d[0]), (std::vector<int32_t>{0, 239, 640, 241}));
  EXPECT_EQ(corners(d[1]), (std::vector<int32_t>{-640, -16, -574, 240}));
  EXPECT_EQ(corners(d[2]), (std::vector<int32_t>{-66, -16, 0, 240}));
  EXPECT_EQ(corners(d[3]), (std::vector<int32_t>{1216, 240, 1280, 496}));
  EXPECT_EQ(corners(d[4]), (std::vector<int32_t>{640, 240, 705, 496}));
  const int32_t slots[9] = {40, 40, 41, 41, 42, 42, 42, 42, 42};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(d[5 + i].slot, slots[i]) << "sprite " << i;
  // Frames 1..120, the fade rising by 31 from frame 110 and opaque at 118.
  std::vector<uint32_t> fades;
  int fields = 5;
  for (int frame = 1; frame <= 120; ++frame, ++fields) {
    ASSERT_EQ(f.field(), "29:5") << frame;
    fades.push_back(f.fade());
  }
  EXPECT_EQ(std::vector<uint32_t>(fades.begin() + 108, fades.begin() + 119),
            (std::vector<uint32_t>{0, 31, 62, 93, 124, 155, 186, 217, 248, 255, 255}));
  EXPECT_EQ(f.field(), "29:7") << "past frame 120 the screen goes black at once";
  ASSERT_EQ(intro_kit::drawn_list(f.c).size(), 1u);
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 33);
  EXPECT_EQ(f.field(), "0:0");
  fields += 2;
  EXPECT_EQ(fields, 127);
  for (int32_t s = 40; s < 43; ++s) EXPECT_TRUE(intro_kit::freed(f.c, s)) << s;
  EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), 37);
}

// ---- Job 37 ------------------------------------------------------------------------------------------

// Job 37 winds the old fight down (its music freed) and sets the boss fight up, TS in colour 9 at
// level 20, then goes to the fight with SHORT CUT on, else to the VS screen. The set-up's answer is
// not looked at: a run that ends there (past the level-99 boss without L1+R1) still goes on to one of
// them.
TEST(SurvivalBossInit, SetsTheBossUpThenTheFightOrTheVsScreen) {
  struct boss_case {
    uint8_t short_cut;
    bool over;  // the run is over: nothing is set up
    int32_t job;
  };
  for (const boss_case& k : {boss_case{0, false, 21}, boss_case{1, false, 30}, boss_case{1, true, 30}}) {
    SCOPED_TRACE(int(k.short_cut) + 2 * k.over);
    interval f;
    if (k.over) {
      f.level(100, false, 9);
    } else {
      f.level(20, false, 0);
      f.c.st(survival_kit::kSv, SvInfo::boss_due, uint16_t(1));
    }
    f.c.st(brc_sym_userinfo, UserInfo::survival_direct, k.short_cut);
    f.t.place(brc_sym_BgLayers_ptr);
    for (auto row : {brc_sym_FinishRibbons, brc_sym_FinishBuffersHeld, brc_sym_DarkenValue, brc_sym_DarkenLines_ptr,
                     brc_sym_DarkenStreaks_ptr})
      f.t.place(row);
    f.t.place(brc_sym_SoundRequest);
    f.t.place(brc_sym_SoundQueue);
    f.c.st(brc_sym_JobMode, JobState::mode, 37);
    f.c.st_u32(f.t.place(brc_sym_BgmTrack), 7);
    f.c.st_u32(f.t.place(brc_sym_IOPLockFlag), 1);  // the sound requests are kept: this Core has no driver
    const int16_t opponent = f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1));
    ASSERT_EQ(brc_test::trap_what([&] { SvBossInit(f.c); }), "");
    EXPECT_EQ(f.c.ld(brc_sym_JobMode, JobState::mode), k.job);
    EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_BgmTrack)), -1) << "the old fight's music freed";
    EXPECT_EQ(f.c.ld(survival_kit::kSv, SvInfo::bosses_met), k.over ? 9 : 1);
    EXPECT_EQ(f.c.ld(survival_kit::kSv, SvInfo::opponent_rule), k.over ? 0 : 1);
    EXPECT_EQ(f.c.ld(core_addr(f.c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), k.over ? opponent : 11);
    if (!k.over) {
      EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::side_state.at(1)), 9);
    }
  }
}

}  // namespace survival_interval_test
