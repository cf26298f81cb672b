// The quick select through the screens' kit: job 12 with SHORT CUT on hands over to job 15, which
// draws the title and the names the unlock level allows, runs each side through the modes' quick-select
// parts (faked from their lines), lets an idle arcade side join, fades with its darkening gradient and
// hands over by the mode word.
#include "game/menus/quick_select.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/quick_select.h"
#include "game/menus/rows/select.h"
#include "game/menus/select.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/modes_kit.h"
#include "game/records/rows/info.h"
#include "game/modes/select_parts.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "game/menus/rows/select_input.h"
#include "game/modes/survival_rows_kit.h"
#include "testing/screen_kit.h"

namespace quick_select_test {

using screen_kit::field_record;
using screen_kit::held;
constexpr uint32_t kCircle = 0x20, kStart = 0x800;
constexpr uint32_t kRunRecord = 0x1C40000;  // the survival and training records, clear of the rows
constexpr int32_t kFightJob = 30;

class QuickSelect : public screen_kit::screen_test {
 protected:
  // The jobs named, the host at the title, the listed parts faked; the background counters at 0.
  void open() {
    name_job(12, "SelectInit");
    name_job(15, "QuickSelectMain");
    extend_executable(survival_rows_kit::symbols);
    ASSERT_NO_FATAL_FAILURE(open_screen());
    Core& k = c();
    k.st_u32(core_addr(k, brc_sym_QuickSelectFade), 0);
    k.st_u32(core_addr(k, brc_sym_QuickSelectFadeTick), 0);
    k.st_u32(core_addr(k, brc_sym_sv_info), kRunRecord);
    k.st_u32(core_addr(k, brc_sym_tr_info), kRunRecord);
    watch("fade", core_addr(k, brc_sym_QuickSelectFade));
    watch("tick", core_addr(k, brc_sym_QuickSelectFadeTick));
  }
  // Job 12 with SHORT CUT on, the mode word, side 0's credit playing where the mode has its bit and
  // side 1's likewise (else waiting), no fighter entered, the entry cursors on 1 and 2, the unlock
  // status; its field hands over to job 15.
  void enter(uint32_t mode, uint32_t status = 0) {
    start(12);
    Core& k = c();
    k.st(brc_sym_userinfo, UserInfo::survival_direct, uint8_t(1));
    k.st(brc_sym_g_info, GameInfo::mode, mode);
    const uint32_t credits = core_addr(k, brc_sym_CreditState);
    for (uint32_t s = 0; s < 2; ++s) {
      k.st(CreditStates::side.at(s).in(credits), CreditState::state,
           (mode & (1u << s)) != 0 ? CREDIT_PLAYING : CREDIT_WAITING);
      k.st(brc_sym_g_info, GameInfo::byte_34.at(s), uint8_t(0));
      k.st(brc_sym_g_info, GameInfo::over_mark.at(s), uint8_t(1 + s));
    }
    k.st_u32(brc_sym_LimitStatus, status);
    const field_record r = step();
    ASSERT_EQ(r.job, 15);
  }
  // One field.
  field_record field(held h = {}) { return step(h); }
  // The cursor texts a field drew ("1P", "2P"), in order.
  static std::vector<std::string> cursors(const field_record& r) {
    std::vector<std::string> out;
    for (const draw_trace::dc_text& t : r.dc_texts)
      if (t.s == "1P" || t.s == "2P") out.push_back(t.s);
    return out;
  }
  static std::vector<std::string> names(const field_record& r) {
    std::vector<std::string> out;
    for (const draw_trace::dc_text& t : r.dc_texts)
      if (t.font == 1) out.push_back(t.s);
    return out;
  }
  // The gradient's top-left green of a field (the background box's brightest corner).
  static int32_t top_green(const field_record& r) {
    int32_t g = -1;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot < 0 && p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480)
        for (const draw_trace::vertex& v : p.v) g = std::max(g, int32_t(v.rgba >> 8 & 0xFF));
    return g;
  }
};

const char* const kListed[18] = {"REN",   "TO",   "ZEV",    "CORVIN", "OBI",    "GRANDOLF", "TEVIN",
                                 "VOSK",  "ORMEDA", "DORMA", "LIN",    "REKO",   "BARTEL",   "OSTER",
                                 "LAMBRECHT", "NERIS", "BORAN", "MALKORA"};

// The names shown by unlock status: 14, 15 with LAMBRECHT (id 11), 16, 14 again for status 3, 17, 18;
// story mode stops at 16. The title is drawn first in font 0 at (32, 40).
TEST_F(QuickSelect, NamesByTheUnlockStatus) {
  struct level {
    uint32_t status, mode;
    size_t names;
  };
  const level levels[] = {{0, 1, 14}, {1, 1, 15}, {2, 1, 16}, {3, 1, 14}, {4, 1, 17},
                          {5, 1, 18}, {4, 0x2001, 16}, {5, 0x2001, 16}, {1, 0x2001, 15}};
  ASSERT_NO_FATAL_FAILURE(open());
  for (const level& l : levels) {
    ASSERT_NO_FATAL_FAILURE(enter(l.mode, l.status));
    const field_record r = field();
    ASSERT_FALSE(r.dc_texts.empty());
    EXPECT_EQ(r.dc_texts[0].s, "CHARACTER SELECT");
    EXPECT_EQ(r.dc_texts[0].font, 0);
    EXPECT_EQ(r.dc_texts[0].x, 32);
    EXPECT_EQ(r.dc_texts[0].y, 40);
    const std::vector<std::string> want(std::begin(kListed), std::begin(kListed) + l.names);
    EXPECT_EQ(names(r), want) << "status " << l.status << " mode " << std::hex << l.mode;
    ASSERT_GT(r.dc_texts.size(), l.names);
    EXPECT_EQ(r.dc_texts[1].x, 128) << "REN stands left";
    EXPECT_EQ(r.dc_texts[1].y, 112);
    EXPECT_EQ(r.dc_texts[l.names].x, l.names % 2 == 0 ? 384 : 128) << "the last name's column";
    EXPECT_EQ(r.dc_texts[l.names].y, 112 + 32 * int32_t((l.names - 1) / 2)) << "the last name's row";
  }
}

// In arcade, Start on the idle pad joins side 2 (its credit starts, the mode word gains bit 2, it is no
// computer), and it is operated from the next field; in survival and story the idle side stays a
// computer.
TEST_F(QuickSelect, AnIdleSideJoinsInArcadeOnly) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (const uint32_t mode : {0x1u, 0x201u, 0x2001u}) {
    ASSERT_NO_FATAL_FAILURE(enter(mode));
    field();
    const field_record join = field({0, kStart});
    const bool arcade = mode == 1;
    EXPECT_EQ(cursors(join), std::vector<std::string>{"1P"}) << mode;
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), arcade ? 3u : mode);
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::over.at(1)), arcade ? 0 : 1) << mode;
    const field_record next = field();
    if (arcade) EXPECT_EQ(cursors(next), (std::vector<std::string>{"1P", "2P"}));
    else EXPECT_EQ(cursors(next), std::vector<std::string>{"1P"}) << mode;
  }
}

// In training with side 2 playing, side 1 is left alone until side 2 has chosen; then side 1 takes its
// character from the second pad, and the press that chose side 2 is not taken for side 1 as well.
TEST_F(QuickSelect, TrainingChoosesTheDummyAfterThePlayer) {
  ASSERT_NO_FATAL_FAILURE(open());
  c().st(kRunRecord, TrainingInfo::side, 1);
  ASSERT_NO_FATAL_FAILURE(enter(0x102));
  EXPECT_EQ(cursors(field()), std::vector<std::string>{"2P"}) << "side 1 waits for the player's choice";
  field({0, kCircle});
  const uint32_t records = core_addr(c(), brc_sym_QuickSelectRecords);
  EXPECT_EQ(c().ld(QuickSelectRecords::side.at(1).in(records), QuickSelectRecord::chosen), 2);
  EXPECT_EQ(c().ld(QuickSelectRecords::side.at(0).in(records), QuickSelectRecord::chosen), 0) << "one press, one side";
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::over.at(0)), 0) << "the idle side of training is no computer";
  EXPECT_EQ(cursors(field()), (std::vector<std::string>{"1P", "2P"}));
  const field_record chose = field({0, kCircle});
  EXPECT_EQ(c().ld(QuickSelectRecords::side.at(0).in(records), QuickSelectRecord::chosen), 1);
  EXPECT_EQ(chose.step, 1) << "both chosen: the fade";
}

// A choice fades out (step 1 until the fade has ended, then step 2) and hands over by the mode word:
// survival straight to the fight with its set-up after the job change, training and replay mode
// through the stage, the arcade with the short cut on through its opponent and stage to the fight.
TEST_F(QuickSelect, HandsOverByTheModeWord) {
  ASSERT_NO_FATAL_FAILURE(open());
  c().st(kRunRecord, TrainingInfo::side, 0);
  c().st(core_addr(c(), brc_sym_story), StoryProgress::side, 0);
  // Every opponent drawable: the short cut enters the arcade's opponent on its way to the fight.
  const uint32_t avail = core_addr(c(), brc_sym_randsel_avail);
  for (uint32_t i = 0; i < 6 * 19; ++i) c().st_u8(avail + i, 1);
  for (const modes_kit::select_exit& h : modes_kit::select_exits(30, kFightJob, true)) {
    ASSERT_NO_FATAL_FAILURE(enter(h.mode));
    c().st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));  // the arcade against the computer
    c().st(brc_sym_sc, SystemControl::entry_side, uint8_t(1));
    c().st_u32(core_addr(c(), brc_sym_StageNumber), uint32_t(modes_kit::kStageUnchosen));
    const bool both = (h.mode & 0x4100) != 0;
    field({kCircle});
    if (both) {
      field();
      field({kCircle});  // the idle side's choice from the same pad
    }
    int fading = 0;
    field_record r = field();
    for (; r.job == 15 && r.step == 1 && fading < 40; r = field()) ++fading;
    EXPECT_EQ(r.step, 2) << std::hex << h.mode;
    EXPECT_EQ(fading, 19) << "the fade's 20 fields, the last one seeing it ended";
    r = field();
    EXPECT_EQ(r.job, h.job) << std::hex << h.mode;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)) != modes_kit::kStageUnchosen, h.stage) << std::hex << h.mode;
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::entry_side), 0);
  }
}

// The darkening gradient: the first visit's fade starts green at 64 and falls by the sum of the two
// counters, the second counting 0, 1, 2 and each wrap adding 8 to the first;
// its 19 drawn fields leave the counters at 48 and 1, which nothing resets, so the second visit starts
// at 64 - 49 = 15 and the third is black from its first field.
TEST_F(QuickSelect, TheFadeCountersCarryOverVisits) {
  ASSERT_NO_FATAL_FAILURE(open());
  std::vector<int32_t> firsts;
  for (int visit = 0; visit < 3; ++visit) {
    ASSERT_NO_FATAL_FAILURE(enter(0x1));
    const field_record chose = field({kCircle});
    EXPECT_EQ(top_green(chose), 64) << "the choosing field's gradient";
    std::vector<int32_t> greens;
    for (field_record r = field(); r.step == 1; r = field()) greens.push_back(top_green(r));
    ASSERT_FALSE(greens.empty());
    firsts.push_back(greens[0]);
    if (visit == 0) {
      std::vector<int32_t> want;
      for (int n = 0; n < 19; ++n) want.push_back(64 - 8 * (n / 3) - n % 3);
      EXPECT_EQ(greens, want);
      EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_QuickSelectFade)), 48);
      EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_QuickSelectFadeTick)), 1);
    }
  }
  EXPECT_EQ(firsts, (std::vector<int32_t>{64, 15, 0}));
}

}  // namespace quick_select_test
