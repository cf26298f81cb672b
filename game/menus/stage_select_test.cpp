// The stage select screen's jobs through the screens' kit: job 18 waits for the screen's file, job
// 19 plays its steps to the arcade's next job (VsCpuCtrl, as built), job 20 passes it by in
// versus and training; its sounds and music, the stage number it corrects, a cancel, a challenger,
// and a work block the arena cannot give.
#include "game/menus/stage_select.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/fight_commands.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/draw/rows/fades.h"
#include "game/draw/fades.h"
#include "game/effects/cockpit.h"
#include "game/effects/cockpit_kit.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/entry.h"
#include "game/records/rows/scenes.h"
#include "game/menus/rows/stage_select.h"
#include "game/modes/arcade_flow.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"
#include "testing/screen_kit.h"

namespace stage_select_test {

using screen_kit::field_record;
using screen_kit::held;
constexpr uint32_t kCircle = 0x20, kStart = 0x800;
constexpr uint32_t kSets = 80;  // the screen file's texture sets: names up to 61 + 16, icons, frames
constexpr int32_t kVolume = 11;  // the music volume setting
// The arcade side's flags once VsCpuCtrl has sent the run to the VS screen.
constexpr uint8_t kToVs = ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP | ENTRY_VS | ENTRY_KEEP_ENEMY;

// One field as the screen's steps see it: where it started, where it ended, what it drew and asked.
struct field_seen {
  int32_t step = 0, timer = 0;   // JobState before the field
  field_record r;
  std::vector<int32_t> sounds;
};

class StageSelect : public screen_kit::screen_test {
 protected:
  // The screen's file and jobs, the host at the title, then an arcade run of side 0 against the
  // computer at stage counter `counter` whose progress flags send VsCpuCtrl to the VS screen (21), on
  // stage `stage`; the music volume setting 11 with 3 playing.
  void open(int32_t counter = 2, int32_t stage = 3, uint32_t mode = 0x1) {
    name_job(STGSEL_INIT_JOB, "StgSelInit");
    name_job(STGSEL_MAIN_JOB, "StgSelMain");
    name_job(STGSEL_FREE_JOB, "StgSelFree");
    add_file(STGSEL_FILE, screen_kit::screen_file(kSets));
    ASSERT_NO_FATAL_FAILURE(open_screen());
    ear = std::make_unique<menu_kit::sound_ear>(c(), SE_BANK_B);
    const uint32_t g = brc_sym_g_info;
    c().st(g, GameInfo::mode, mode);
    c().st(g, GameInfo::player_side, uint8_t(0));
    c().st(g, GameInfo::over.at(1), uint8_t(1));
    c().st(g, GameInfo::byte_66.at(0), uint8_t(counter));
    c().st(brc_sym_userinfo, UserInfo::music_volume, int8_t(kVolume));
    c().st(brc_sym_userinfo, UserInfo::music_current, int8_t(3));
    for (uint32_t k = 0; k < 10; ++k) c().st(g, GameInfo::side_block.at(k), uint8_t(k + 1));
    c().st(g, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP));
    c().st_u32(core_addr(c(), brc_sym_StageNumber), uint32_t(stage));
    for (uint32_t k = 0; k < 16; ++k) c().st_u16(core_addr(c(), brc_sym_StgNameHalfWidths) + 2 * k, uint16_t(40 + k));
    for (uint32_t k = 0; k < 4; ++k) c().st_u32(core_addr(c(), brc_sym_StgFlipTable) + 4 * k, 0x10u * k);
    watch("track", core_addr(c(), brc_sym_BgmTrack));
    watch("stage", core_addr(c(), brc_sym_StageNumber));
    watch("joining", core_addr(c(), brc_sym_RannyuuFlag));
    watch("volume", brc_sym_userinfo, UserInfo::music_current);
    start(STGSEL_INIT_JOB);
    StgSelLoad(c());
  }
  field_seen field(held h = {}) {
    field_seen f;
    const uint32_t at = core_addr(c(), brc_sym_JobMode);
    f.step = c().ld(at, JobState::step);
    f.timer = c().ld(at, JobState::timer);
    f.r = step(h);
    EXPECT_TRUE(f.r.trap.empty()) << f.r.trap << "\n" << ::testing::PrintToString(f.r.log);
    f.sounds = ear->heard();
    return f;
  }
  // Fields until the job is no longer 18 or 19 (at most `limit`), pad words by field index.
  std::vector<field_seen> run_out(uint32_t limit, const std::map<size_t, held>& pads = {}) {
    std::vector<field_seen> out;
    while (out.size() < limit) {
      const auto p = pads.find(out.size());
      out.push_back(field(p == pads.end() ? held{} : p->second));
      if (!out.back().r.trap.empty()) {
        ADD_FAILURE() << "trapped: " << out.back().r.trap;
        break;
      }
      const int32_t j = out.back().r.job;
      if (j != STGSEL_INIT_JOB && j != STGSEL_MAIN_JOB) break;
    }
    return out;
  }
  // The fields job 19 ran, from its first.
  static std::vector<field_seen> main_fields(const std::vector<field_seen>& all) {
    std::vector<field_seen> out;
    bool in = false;
    for (size_t i = 0; i < all.size(); ++i) {
      if (in) out.push_back(all[i]);
      in = in || all[i].r.job == STGSEL_MAIN_JOB;
    }
    return out;
  }
  // The steps job 19 went through, each with its number of fields.
  static std::vector<std::pair<int32_t, int32_t>> durations(const std::vector<field_seen>& fields) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const field_seen& f : fields) {
      if (out.empty() || out.back().first != f.step) out.push_back({f.step, 0});
      ++out.back().second;
    }
    return out;
  }
  // Fields until the screen is at the given step and timer, at the start of the next field.
  void until(int32_t step_, int32_t timer_) {
    for (int32_t n = 0; n < 800; ++n) {
      const uint32_t at = core_addr(c(), brc_sym_JobMode);
      if (c().ld(at, JobState::mode) == STGSEL_MAIN_JOB && c().ld(at, JobState::step) == step_ &&
          c().ld(at, JobState::timer) == timer_)
        return;
      const field_seen f = field();
      ASSERT_TRUE(f.r.trap.empty()) << f.r.trap;
    }
    FAIL() << "never at " << step_ << ":" << timer_;
  }
  uint8_t entry_flags() { return c().ld(brc_sym_g_info, GameInfo::entry_side.at(0)); }

  std::unique_ptr<menu_kit::sound_ear> ear;
};

// Without input: steps of 1, 1, 96, 32, 300 and a blank field, 32, the closing picture's 20-field
// fade-in, its 20 fields and the field that starts the fade-out, the 20-field fade-out, then the
// arcade's next job; sound 84 opens the hold, 85 at its field 140, 87 opens the closing; the stage
// music of counter 2 is track 24; the screen draws no random number.
TEST_F(StageSelect, TheWholeScreen) {
  ASSERT_NO_FATAL_FAILURE(open());
  const std::vector<field_seen> all = run_out(800);
  ASSERT_EQ(all.back().r.job, 21);
  EXPECT_TRUE(all.back().r.logged("job 19 -> 21"));
  const std::vector<field_seen> fields = main_fields(all);
  EXPECT_EQ(durations(fields), (std::vector<std::pair<int32_t, int32_t>>{
                                   {0, 1}, {1, 1}, {2, 96}, {3, 32}, {4, 301}, {5, 32}, {6, 41}, {7, 20}}));
  std::vector<std::string> heard;
  int32_t draws = 0;
  for (const field_seen& f : fields) {
    for (const int32_t s : f.sounds) heard.push_back(std::to_string(f.step) + ":" + std::to_string(f.timer) + ":" + std::to_string(s));
    draws += f.r.draws < 0 ? 1000 : f.r.draws;
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"4:0:84", "4:140:85", "6:0:87"}));
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(fields.front().r.word("track"), 24);
  EXPECT_EQ(all.front().r.word("volume"), 3);
  EXPECT_EQ(fields.front().r.word("volume"), kVolume) << "the setting made current";
  EXPECT_EQ(entry_flags(), kToVs);
  EXPECT_EQ(c().ld_u32(brc_sym_StgSelFile), 0u) << "the file word let go";
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_StgSelSpr)), 0u);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_StgSelPoly)), 0u);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_StgSelFilm)), 0u);
  // The hold's last field draws nothing at all.
  for (const field_seen& f : fields)
    if (f.step == 4 && f.timer == 300) { EXPECT_TRUE(f.r.prims.empty()) << f.r.prims.size(); }
}


// Step 0's music by the arcade side's stage counter: track 29 for counter 8, 30 for 9, 24 for any
// other, each set to the volume setting.
TEST_F(StageSelect, MusicByStageCounter) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (const auto& [counter, track] : std::vector<std::pair<int32_t, int32_t>>{{8, 29}, {9, 30}, {3, 24}, {0, 24}}) {
    c().st(brc_sym_g_info, GameInfo::byte_66.at(0), uint8_t(counter));
    start(STGSEL_MAIN_JOB, 0);
    const field_seen f = field();
    EXPECT_EQ(f.r.word("track"), track) << counter;
    EXPECT_EQ(f.r.step, 1) << counter;
    EXPECT_EQ(f.r.word("volume"), kVolume) << counter;
    c().st(brc_sym_userinfo, UserInfo::music_current, int8_t(3));
  }
}

// A stage number of 0 is stored back as 1: the stage index 0, stage 1's preview (slot 1) and name
// (slot 61) shown once the opening brings them in.
TEST_F(StageSelect, StageZeroBecomesOne) {
  ASSERT_NO_FATAL_FAILURE(open(2, 0));
  const std::vector<field_seen> fields = run_out(60);
  ASSERT_EQ(fields.back().r.job, STGSEL_MAIN_JOB);
  EXPECT_EQ(fields.back().r.word("stage"), 1);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StgSelStage)), 0);
  const field_seen f = field();
  ASSERT_EQ(f.step, 2);
  ASSERT_GT(f.timer, 44);
  int32_t preview = 0, name = 0, other = 0;
  for (const draw_trace::prim& p : f.r.prims) {
    preview += p.slot == 1;
    name += p.slot == 61;
    other += p.slot == 0 || p.slot == 60 || (p.slot >= 2 && p.slot <= 13) || p.slot == 62;
  }
  EXPECT_EQ(preview, 2) << "the preview's two halves";
  EXPECT_EQ(name, 1);
  EXPECT_EQ(other, 0);
}

// Circle pressed in the opening starts a 10-field fade while the opening runs on; the field after
// it ends leaves for the arcade's next job: no arrival, no closing picture, no sound 87.
TEST_F(StageSelect, CancelInTheOpening) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(until(2, 10));
  std::vector<field_seen> after{field({kCircle})};
  while (after.size() < 30 && after.back().r.job == STGSEL_MAIN_JOB) after.push_back(field());
  ASSERT_EQ(after.size(), 11u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(after[i].r.job, STGSEL_MAIN_JOB) << i;
    EXPECT_EQ(after[i].step, 2) << i;
    EXPECT_EQ(after[i].timer, int32_t(10 + i)) << "the opening runs on";
  }
  EXPECT_EQ(after[10].r.job, 21);
  EXPECT_EQ(entry_flags(), kToVs);
  for (const field_seen& f : after) EXPECT_TRUE(f.sounds.empty()) << f.timer;
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_StgSelSpr)), 0u);
}

// Start on the idle pad in the departure: side 1 joins (the real challenger test), the challenger's
// entry runs over the screen every field, the departure holds at 307 with no closing, and a cancel
// is refused.
TEST_F(StageSelect, ChallengerHoldsTheDeparture) {
  ASSERT_NO_FATAL_FAILURE(open());
  const uint32_t credits = core_addr(c(), brc_sym_CreditState);
  c().st(CreditStates::side.at(1).in(credits), CreditState::state, CREDIT_WAITING);
  // The entry screen's pictures load into the on-demand slots from the kit's cockpit file (the disc's
  // holds one picture in every entry). Its timeline (executable data the kit's disc lacks) is the
  // empty one.
  cockpit_kit::write_file(c());
  const uint32_t timeline = core_addr(c(), brc_sym_ChallengerTimeline);
  c().fill(timeline, 0, FightControlEntry::bytes);
  c().st(timeline, FightControlEntry::n, -1);
  ASSERT_NO_FATAL_FAILURE(until(5, 290));
  const field_seen joined = field({0, kStart});
  EXPECT_EQ(joined.r.word("joining"), 2) << "side 1 + 1";
  EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::entry_side), 2);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_EnterFightState)), FLOW_CHALLENGER);
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_EnterFightStep)), 1) << "its first field ran in the joining one";
  std::vector<int32_t> entry_steps;
  for (int32_t n = 0; n < 60; ++n) {
    const field_seen f = field(n == 30 ? held{kCircle, 0} : held{});
    ASSERT_EQ(f.r.job, STGSEL_MAIN_JOB) << n;
    EXPECT_EQ(f.r.step, 5) << n;
    EXPECT_EQ(f.r.timer, std::min(291 + n + 1, 307)) << n;
    EXPECT_TRUE(f.sounds.empty()) << n;
    if (n < 4) entry_steps.push_back(c().ld_s32(core_addr(c(), brc_sym_EnterFightStep)));
  }
  EXPECT_EQ(entry_steps, (std::vector<int32_t>{2, 3, 4, 5})) << "the entry screen steps once a field";
  EXPECT_EQ(cockpit_kit::loads(c(), c().ld_s32(core_addr(c(), brc_sym_CockpitFirstSlot)), 3),
            (std::vector<std::string>{"load(50, 0)", "load(51, 1)", "load(52, 2)"}))
      << "the entry's three pictures";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_CancelFlag)), 0) << "no cancel while a challenger enters";
}

// In versus and in training job 18 hands over to job 20, which passes the screen by at once
// through the arcade's next job: no music, no sound, the file word let go.
TEST_F(StageSelect, VersusAndTrainingPassItBy) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (const uint32_t mode : {0x803u, 0x101u}) {
    c().st(brc_sym_g_info, GameInfo::mode, mode);
    c().st(brc_sym_g_info, GameInfo::entry_side.at(0), uint8_t(ENTRY_PR | ENTRY_ENEMY | ENTRY_STAGE_DISP));
    c().st_u32(core_addr(c(), brc_sym_BgmTrack), uint32_t(-1));
    start(STGSEL_INIT_JOB, 5, 9);
    StgSelLoad(c());
    std::vector<field_seen> fields;
    while (fields.size() < 30 && (fields.empty() || fields.back().r.job == STGSEL_INIT_JOB)) fields.push_back(field());
    ASSERT_EQ(fields.back().r.job, STGSEL_FREE_JOB) << mode;
    EXPECT_TRUE(fields.back().r.logged("job 18 -> 20 StgSelFree")) << mode;
    EXPECT_EQ(fields.back().r.step, 0);
    EXPECT_EQ(fields.back().r.timer, 0);
    const field_seen out = field();
    EXPECT_EQ(out.r.job, 21) << mode;
    EXPECT_EQ(entry_flags(), kToVs) << mode;
    EXPECT_TRUE(out.r.prims.empty());
    EXPECT_TRUE(out.sounds.empty());
    EXPECT_EQ(out.r.word("track"), -1);
    EXPECT_EQ(c().ld_u32(brc_sym_StgSelFile), 0u);
  }
}

// A boxes block the work arena cannot give: one line in the Core log naming it, the other blocks
// given, and no rule, bar or red line drawn while the rest of the screen plays.
TEST_F(StageSelect, NoRoomForTheBoxes) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(until(1, 0));
  // Room for the sprites' 720 bytes and the film's 48, not for the boxes' 224.
  const uint32_t heap = core_addr(c(), brc_sym_HeapState);
  c().st(heap, HeapState::end, c().ld(heap, HeapState::current) + 720 + 48);
  std::vector<field_seen> fields{field()};
  while (fields.size() < 500 && fields.back().r.step < 5) fields.push_back(field());
  int32_t lines = 0;
  for (const field_seen& f : fields)
    for (const std::string& l : f.r.log) lines += l.find("StgPoly") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(fields[0].r.logged("StgPoly: no room in the work arena"));
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_StgSelPoly)), 0u);
  EXPECT_NE(c().ld_u32(core_addr(c(), brc_sym_StgSelSpr)), 0u);
  EXPECT_NE(c().ld_u32(core_addr(c(), brc_sym_StgSelFilm)), 0u);
  int32_t black = 0, backing = 0, bands = 0;
  for (const field_seen& f : fields)
    for (const draw_trace::prim& p : f.r.prims) {
      if (p.slot == 14 || p.slot == 15) ++bands;
      if (p.slot >= 0 || p.v.size() != 4) continue;
      const uint32_t rgba = p.v[0].rgba;
      EXPECT_TRUE(rgba == 0x80000000u || rgba == 0x4D000000u) << std::hex << rgba << " at step " << f.step;
      black += rgba == 0x80000000u;
      backing += rgba == 0x4D000000u;
    }
  EXPECT_EQ(black, 2 * 96) << "the opening's black boxes";
  EXPECT_EQ(backing, 2 * (32 + 300)) << "the film's backing";
  EXPECT_GT(bands, 0);
}

}  // namespace stage_select_test
