// The character select's jobs through the screens' kit: job 12 requests file 162 (a kit screen file of
// 83 tiny sets) or, with SHORT CUT on, goes to the quick select; job 13 waits; job 14 runs its steps
// field by field with the grid drawn by the real CharIcon, the per-side input by the real
// SelectExecuteByPlayerSide, and the modes' select parts faked from their lines.
#include "game/menus/select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/records/rows/player.h"
#include "game/battle/rows/round.h"
#include "game/draw/draw_list.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/effects/stage_bg.h"
#include "game/menus/credit.h"
#include "game/menus/menu_kit.h"
#include "game/menus/rows/credit.h"
#include "game/menus/rows/select.h"
#include "game/menus/rows/select_input.h"
#include "game/menus/select_input.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/modes_kit.h"
#include "game/records/rows/info.h"
#include "game/modes/select_parts.h"
#include "game/modes/survival.h"
#include "game/modes/training.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/rows/archive.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "game/menus/profile.h"
#include "game/menus/stage_select.h"
#include "game/modes/survival_rows_kit.h"
#include "testing/screen_kit.h"

namespace select_test {

using screen_kit::field_record;
using screen_kit::held;
constexpr uint32_t kCircle = 0x20, kStart = 0x800, kRight = 0x2000;
constexpr uint32_t kFileSets = 83;  // busts 0..17, names 18..35, icons 56..74, the countdown 78 and 79
constexpr uint32_t kTrainingAt = 0x1C40000;  // the training record, clear of the rows
constexpr int32_t kVsJob = 16;               // the arcade chain's first step: the profile

class Select : public screen_kit::screen_test {
 protected:
  // The jobs named, file 162, the host at the title; the listed parts faked; then job 12 to run with
  // the mode word, side 0's credit playing and side 1's waiting, the entry cursors on 3 and 5, no
  // fighter entered, unlock level 0, the countdown line at 0 and SHORT CUT as given.
  void open(uint32_t mode, bool short_cut = false) {
    name_job(12, "SelectInit");
    name_job(13, "SelectLoad");
    name_job(14, "SelectMain");
    name_job(15, "QuickSelectMain");
    add_file(SELECT_FILE, screen_kit::screen_file(kFileSets));
    // What the arcade's first step asks for: the profile's and the stage display's files.
    add_file(PROFILE_FILE, screen_kit::screen_file(1));
    add_file(STGSEL_FILE, screen_kit::screen_file(1));
    extend_executable(survival_rows_kit::symbols);
    ASSERT_NO_FATAL_FAILURE(open_screen());
    Core& k = c();
    survival_rows_kit::record(k);
    start(12);
    k.st(brc_sym_g_info, GameInfo::mode, mode);
    const uint32_t credits = core_addr(k, brc_sym_CreditState);
    k.st(CreditStates::side.at(0).in(credits), CreditState::state, (mode & 1) != 0 ? CREDIT_PLAYING : CREDIT_WAITING);
    k.st(CreditStates::side.at(1).in(credits), CreditState::state, (mode & 2) != 0 ? CREDIT_PLAYING : CREDIT_WAITING);
    for (uint32_t s = 0; s < 2; ++s) {
      k.st(brc_sym_g_info, GameInfo::byte_34.at(s), uint8_t(0));
      k.st(brc_sym_g_info, GameInfo::over_mark.at(s), uint8_t(3 + 2 * s));
    }
    k.st_u32(brc_sym_LimitStatus, 0);
    k.st(brc_sym_userinfo, UserInfo::survival_direct, uint8_t(short_cut ? 1 : 0));
    k.st_u32(core_addr(k, brc_sym_sel_linex), 0);
    k.st_u32(core_addr(k, brc_sym_sel_time), 0);
    k.st_u32(core_addr(k, brc_sym_tr_info), kTrainingAt);
    k.st(kTrainingAt, TrainingInfo::side, 0);
    k.st(kTrainingAt, TrainingInfo::request, int8_t(1));
    watch("sel_time", core_addr(k, brc_sym_sel_time));
    watch("sel_linex", core_addr(k, brc_sym_sel_linex));
    watch("sel_mode", core_addr(k, brc_sym_sel_mode));
    watch("bustx0", core_addr(k, brc_sym_sel_bustx), SelectWords::side.at(0));
    watch("bustx1", core_addr(k, brc_sym_sel_bustx), SelectWords::side.at(1));
    watch("state0", core_addr(k, brc_sym_sel_state), SelectHalves::side.at(0));
    watch("chara0", core_addr(k, brc_sym_sel_chara), SelectHalves::side.at(0));
  }
  // A layout where Right from id k leads to k + 1 and Left to k - 1 (Up and Down stay).
  void plant_layout() {
    const uint32_t at = core_addr(c(), brc_sym_sel_layout_0);
    for (int32_t id = 1; id <= 19; ++id) {
      const uint32_t e = SelectLayout::id_from_1.at(uint32_t(id - 1)).in(at);
      c().st(e, SelectMoves::to.at(0), int8_t(id == 1 ? 1 : id - 1));
      c().st(e, SelectMoves::to.at(1), int8_t(id));
      c().st(e, SelectMoves::to.at(2), int8_t(id == 19 ? 19 : id + 1));
      c().st(e, SelectMoves::to.at(3), int8_t(id));
    }
  }
  // Fields until job 14 has reached the step (the job's first field of it excluded).
  std::vector<field_record> to_step(int32_t s, uint32_t limit = 400) {
    return run_until([s](const field_record& r) { return r.job == 14 && r.step == s; }, limit);
  }
  // "step timer sel_time sel_linex" after a field.
  static std::string line(const field_record& r) {
    return std::to_string(r.step) + " " + std::to_string(r.timer) + " " + std::to_string(r.word("sel_time")) + " " +
           std::to_string(r.word("sel_linex"));
  }
  std::vector<std::string> calls;
};

std::string L(int32_t step, int32_t timer, int32_t time, int32_t linex) {
  return std::to_string(step) + " " + std::to_string(timer) + " " + std::to_string(time) + " " + std::to_string(linex);
}

// The white full-screen boxes' GS colours of a field.
std::vector<uint32_t> screen_boxes(const field_record& r) {
  std::vector<uint32_t> out;
  for (const draw_trace::prim& p : r.prims)
    if (p.slot < 0 && p.v.size() == 4 && p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480 &&
        p.v[0].rgba == p.v[3].rgba && (p.v[0].rgba & 0xFFFFFF) == 0xFFFFFF)
      out.push_back(p.v[0].rgba);
  return out;
}

// The job words and the countdown's two words after each field of job 14 for a lone arcade player who
// never presses a button, written from the screen's timeline: the set-up and the fonts (one field
// each); the wait for the grid, whose opening takes 40 fields, its icons 45 and its slide to +100 seven
// more, the gate seen a field later; the 21 fields of the slide-in (640 down by 32); 2,085 fields of
// choosing (the line at 0 passes 640 after 65 fields, then every 101, each pass a tick down from 20;
// at -1 the time-out's Circle decides); the completion's field; the flash (10 fields and an empty
// one); the slide-out (20 fields by 40 and the field that starts the fade); the fade; the hand-over.
TEST_F(Select, ALonePlayerRunsTheWholeTimeline) {
  ASSERT_NO_FATAL_FAILURE(open(0x1));
  trace_draws = false;  // 2,300 fields whose steps, timers and words are all it reads
  const std::vector<field_record> to14 = run_until([](const field_record& r) { return r.job == 14; }, 100);
  ASSERT_FALSE(to14.empty());
  EXPECT_EQ(to14[0].job, 13) << "job 12 requests the file and steps on";
  const std::vector<field_record> fields =
      run_until([](const field_record& r) { return r.job != 14; }, 3000);
  ASSERT_GE(fields.size(), 2250u);
  std::vector<std::string> want;
  want.push_back(L(1, 0, 0, 0));
  want.push_back(L(2, 0, 0, 0));
  for (int n = 0; n < 90; ++n) want.push_back(L(2, 0, 0, 0));
  want.push_back(L(3, 0, 640, 0));
  for (int k = 1; k <= 20; ++k) want.push_back(L(3, k, 640 - 32 * k, 0));
  want.push_back(L(4, 0, 20, 0));
  int32_t time = 20, x = 0;
  for (int n = 1; n <= 2085; ++n) {
    if (x + 10 > 640) {
      x = -360;
      --time;
    } else {
      x += 10;
    }
    want.push_back(L(4, n, time, x));
  }
  ASSERT_EQ(time, -1) << "the expected timeline itself";
  want.push_back(L(5, 0, -1, x + 10));
  for (int t = 1; t <= 10; ++t) want.push_back(L(5, t, -1, x + 10));
  want.push_back(L(6, 0, -1, x + 10));
  for (int t = 1; t <= 20; ++t) want.push_back(L(6, 40 * t, -1, x + 10));
  want.push_back(L(7, 0, -1, 0));
  size_t fade = 0;
  while (want.size() + fade < fields.size() - 2 && line(fields[want.size() + fade]) == L(7, 0, -1, 0)) ++fade;
  EXPECT_EQ(fade + 1, 20u) << "step 7 lasts the fade's 20 fields, the last one seeing it ended";
  for (size_t n = 0; n < fade; ++n) want.push_back(L(7, 0, -1, 0));
  want.push_back(L(8, 0, -1, 0));
  std::vector<std::string> got;
  for (size_t n = 0; n + 1 < fields.size(); ++n) got.push_back(line(fields[n]));
  ASSERT_EQ(got.size(), want.size());
  for (size_t n = 0; n < want.size(); ++n) ASSERT_EQ(got[n], want[n]) << "field " << n + 1 << " of job 14";
  EXPECT_EQ(fields.back().job, kVsJob) << "the arcade's next job";
  // Decided on the entry cursor with colour 0 by the time-out, in the 2,085th field of choosing.
  const size_t decide = 2 + 91 + 21 + 2085 - 1;
  EXPECT_EQ(fields[decide - 1].word("state0"), 0);
  EXPECT_NE(fields[decide].word("state0"), 0);
  EXPECT_EQ(fields[decide].word("chara0"), 3);
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_sel_color), SelectHalves::side.at(0)), 0);
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0)), 3);
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_sel_file)), 0u) << "the file word released";
}

// From a tick of the countdown, a second player's Start joins: the count is 20 again while the line
// keeps its place, and the mode word gains side 2's bit.
TEST_F(Select, AJoinRestartsTheCountNotTheLine) {
  ASSERT_NO_FATAL_FAILURE(open(0x1));
  ASSERT_FALSE(to_step(4).empty());
  const std::vector<field_record> waited = run(200);
  ASSERT_EQ(waited.back().word("sel_time"), 18);
  const int32_t linex = int32_t(waited.back().word("sel_linex"));
  const std::vector<field_record> join = run({{0, kStart}, {}});
  EXPECT_EQ(join[0].word("sel_mode"), 3);
  EXPECT_EQ(join[0].word("sel_time"), 20);
  EXPECT_EQ(join[0].word("sel_linex"), linex + 10) << "the line goes on";
  EXPECT_EQ(join[1].word("sel_linex"), linex + 20);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::mode), 3u);
  EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::over.at(1)), 0) << "side 2 is no computer now";
}

// Steps 5 and 6 for two decided players: the flash box's alphas 0, 0, 51 .. 255 .. 102 over ten fields
// and none in the eleventh; then the busts slide out, side 1's from 160 and side 2's from 480.
TEST_F(Select, TheFlashAndTheSlideOut) {
  ASSERT_NO_FATAL_FAILURE(open(0x3));
  ASSERT_FALSE(to_step(4).empty());
  const std::vector<field_record> decide = run({{kCircle, kCircle}, {}});
  EXPECT_EQ(decide[0].step, 4) << "decided in this field, done in the next";
  EXPECT_EQ(decide.back().step, 5);
  EXPECT_EQ(decide.back().timer, 0);
  const std::vector<field_record> flash = run(11);
  const uint32_t alphas[10] = {0, 0, 51, 102, 153, 204, 255, 204, 153, 102};
  for (int t = 0; t < 10; ++t)
    EXPECT_EQ(screen_boxes(flash[size_t(t)]), std::vector<uint32_t>{rgb_conv2(alphas[t] << 24 | 0xFFFFFF)}) << t;
  EXPECT_TRUE(screen_boxes(flash[10]).empty());
  EXPECT_EQ(flash[10].step, 6);
  const auto bust_x = [](const field_record& r, int32_t slot) {
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == slot) return int32_t((p.x0() + p.x1()) / 2);
    return -9999;
  };
  EXPECT_EQ(bust_x(flash[0], SELECT_BUST_SLOT), 160);
  EXPECT_EQ(bust_x(flash[0], SELECT_BUST_SLOT + 1), 480);
  const std::vector<field_record> out = run(3);
  EXPECT_EQ(bust_x(out[0], SELECT_BUST_SLOT), 160);
  EXPECT_EQ(bust_x(out[1], SELECT_BUST_SLOT), 200);
  EXPECT_EQ(bust_x(out[2], SELECT_BUST_SLOT + 1), 400);
}

// A changed cursor starts side 1's bust-up at -44 in its own field, then 4 a field up to 0, then 4 and 5;
// the picture is drawn at the value before the slide's step.
TEST_F(Select, ABustSlidesInAfterACursorMove) {
  ASSERT_NO_FATAL_FAILURE(open(0x1));
  plant_layout();
  ASSERT_FALSE(to_step(4).empty());
  const std::vector<field_record> first = run(14);
  EXPECT_EQ(first[0].word("bustx0"), -44) << "the first cursor of the screen slides in too";
  EXPECT_EQ(first[13].word("bustx0"), 5);
  const std::vector<field_record> moved = run({{kRight}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}});
  EXPECT_EQ(moved[0].word("chara0"), 4);
  std::vector<int64_t> xs;
  for (const field_record& r : moved) xs.push_back(r.word("bustx0"));
  EXPECT_EQ(xs, (std::vector<int64_t>{5, -44, -40, -36, -32, -28, -24, -20, -16, -12, -8, -4, 0, 4, 5}))
      << "the move is seen in the field after the input";
  // The bust-up of each field at the x it was given (its centre): drawn at 5 in the field of the
  // move, then not while its reload count runs out (two fields, the second loading the new picture),
  // then at each field's x from before the slide's step.
  std::vector<int32_t> drawn;
  for (const field_record& r : moved) {
    int32_t x = -9999;
    for (const draw_trace::prim& p : r.prims)
      if (p.slot == SELECT_BUST_SLOT) x = int32_t((p.x0() + p.x1()) / 2);
    drawn.push_back(x);
  }
  EXPECT_EQ(drawn, (std::vector<int32_t>{5, -9999, -9999, -40, -36, -32, -28, -24, -20, -16, -12, -8, -4, 0, 4}));
}

// The hand-over's field by the mode word: training and replay enter the stage and go to the fight,
// survival to the VS screen and then its set-up, story to its job, the arcade where VsCpuCtrl says;
// the challenger byte and the file word are cleared and "PLEASE WAIT" ends.
TEST_F(Select, TheHandOverGoesByTheModeWord) {
  ASSERT_NO_FATAL_FAILURE(open(0x1));
  for (const modes_kit::select_exit& h : modes_kit::select_exits(21, kVsJob)) {
    start(14, 8);
    c().st(brc_sym_g_info, GameInfo::mode, h.mode);
    c().st(brc_sym_g_info, GameInfo::over.at(1), uint8_t(1));  // the arcade against the computer
    c().st(brc_sym_g_info, GameInfo::flag_word, 0x201u);
    c().st(brc_sym_sc, SystemControl::entry_side, uint8_t(2));
    c().st_u32(core_addr(c(), brc_sym_sel_file), 0x1000000);
    c().st(kTrainingAt, TrainingInfo::request, int8_t(1));
    c().st_u32(core_addr(c(), brc_sym_StageNumber), uint32_t(modes_kit::kStageUnchosen));
    calls.clear();
    const field_record r = step();
    EXPECT_EQ(r.job, h.job) << std::hex << h.mode;
    EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_StageNumber)) != modes_kit::kStageUnchosen, h.stage) << std::hex << h.mode;
    EXPECT_EQ(c().ld(brc_sym_g_info, GameInfo::flag_word), 0x1u);
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::entry_side), 0);
    EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_sel_file)), 0u);
    EXPECT_EQ(c().ld(kTrainingAt, TrainingInfo::request), h.mode == 0x101 ? 0 : 1) << std::hex << h.mode;
  }
}

// With SHORT CUT on, job 12 sets the quick select up and goes to job 15 without asking the loader for
// file 162: its buffer slot keeps what it held, the request ring takes nothing. Without, the slot
// takes file 162 and job 13 waits for it.
class ShortCut : public Select {
 public:
  void check(bool short_cut) {
    ASSERT_NO_FATAL_FAILURE(open(0x1, short_cut));
    const uint32_t slots = core_addr(c(), brc_sym_FileSlot);
    c().st(slots, FileSlot::file.at(2), -1);
    const int32_t requests = c().ld(core_addr(c(), brc_sym_FileLoader), FileLoader::write);
    const uint32_t records = core_addr(c(), brc_sym_QuickSelectRecords);
    c().st(QuickSelectRecords::side.at(0).in(records), QuickSelectRecord::colour, 7);
    const std::vector<field_record> fields = run(1);
    EXPECT_EQ(fields[0].job, short_cut ? 15 : 13);
    EXPECT_TRUE(fields[0].logged(short_cut ? "job 12 -> 15" : "job 12 -> 13"));
    EXPECT_EQ(c().ld(slots, FileSlot::file.at(2)), short_cut ? -1 : SELECT_FILE);
    EXPECT_EQ(c().ld(core_addr(c(), brc_sym_FileLoader), FileLoader::write) != requests, !short_cut);
    EXPECT_EQ(c().ld(QuickSelectRecords::side.at(0).in(records), QuickSelectRecord::colour), short_cut ? -1 : 7)
        << "the quick select's records set up";
    if (short_cut) { EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_sel_count)), 14); }
  }
};
TEST_F(ShortCut, GoesToTheQuickSelectWithoutTheFile) { check(true); }
TEST_F(ShortCut, OffRequestsTheFile) { check(false); }

}  // namespace select_test
