// The VS screen's jobs over the modes kit's screens: its files and slots, its steps by field into the
// fight, a challenger holding it, its float motion and what it draws.
#include "game/modes/vs_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/fight_files.h"
#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/timeline_kit.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/fonts.h"
#include "game/draw/textures.h"
#include "game/menus/road_kit.h"
#include "game/modes/modes_kit.h"
#include "game/modes/rows/vs_screen.h"
#include "game/records/credit.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/menus/rows/credit.h"
#include "game/runtime/soft_double.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/rows/archive.h"
#include "game/system/rows/game_info.h"

namespace vs_screen_test {

using screen_kit::field_record;

constexpr int32_t kLeft = 3, kRight = 7;
constexpr uint32_t kStart = 0x800;

class VsScreen : public modes_kit::modes_test {
 protected:
  // An arcade fight of `left` (side 0, the human) against `right` (side 1, the computer, its side's
  // credit waiting), from job 21 up to the field that hands over to job 23.
  std::vector<field_record> open(int32_t left = kLeft, int32_t right = kRight) {
    EXPECT_NO_FATAL_FAILURE(open_modes());
    const uint32_t g = brc_sym_g_info;
    c().st(g, GameInfo::mode, 1u);
    c().st(g, GameInfo::player_side, uint8_t(0));
    const uint32_t ids = core_addr(c(), brc_sym_PlayerCharacterId);
    c().st(ids, PlayerCharacterId::side.at(0), int16_t(left));
    c().st(ids, PlayerCharacterId::side.at(1), int16_t(right));
    const uint32_t credits = core_addr(c(), brc_sym_CreditState);
    c().st(CreditStates::side.at(0).in(credits), CreditState::state, CREDIT_PLAYING);
    c().st(CreditStates::side.at(1).in(credits), CreditState::state, CREDIT_WAITING);
    watch("challenger", modes_kit::kChallenger);
    start(21);
    return run_until([](const field_record& r) { return r.job == 23; }, 40);
  }
  uint32_t work() { return modes_kit::kVsWork; }
  void steps_into_the_fight();
  uint32_t source(int32_t slot) { return c().ld(pxf_slot_at(c(), slot), PxfSlot::source); }
  // A texture set's header in the VS common file: list `id`'s set k.
  uint32_t common_set(uint32_t id, uint32_t k) {
    const uint32_t sets = id == 0 ? modes_kit::kVsCommonSets : modes_kit::kVsCharacterSets;
    return c().ld(work(), VsScreenWork::common) + modes_kit::vs_list_offset(id) + modes_kit::vs_set_offset(sets, k);
  }
  // The files the loader's ring holds from entry `from` up to its write place.
  std::vector<int32_t> queued(int32_t from) {
    const uint32_t ring = core_addr(c(), brc_sym_FileRequest);
    const int32_t to = c().ld(core_addr(c(), brc_sym_FileLoader), FileLoader::write);
    std::vector<int32_t> out;
    for (int32_t k = from; k != to; k = (k + 1) % int32_t(FILE_RING))
      out.push_back(c().ld(FileRequestRing::entry.at(uint32_t(k)).in(ring), FileRequest::file));
    return out;
  }
};

// Job 21 reads the common file, both fighters' files and the sound file; job 22 fills the slots: the
// common list into 0..3, each side's large picture (10, 11) from its own file and its three sets
// from its entry of the common file (4..6 left, 7..9 right), and starts the screen at step 0.
TEST_F(VsScreen, TheJobsLoadEachSidesPictures) {
  ASSERT_NO_FATAL_FAILURE(open_modes());
  const int32_t before = c().ld(core_addr(c(), brc_sym_FileLoader), FileLoader::write);
  c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), int16_t(kLeft));
  c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1), int16_t(kRight));
  c().st_u32(modes_kit::kChallenger, 5);
  start(21);
  const field_record init = step();
  ASSERT_TRUE(init.trap.empty()) << init.trap;
  EXPECT_EQ(queued(before), (std::vector<int32_t>{165, 165 + kLeft, 165 + kRight, 26}));
  const auto load = run_until([](const field_record& r) { return r.job == 23; }, 40);
  ASSERT_FALSE(load.empty());
  EXPECT_EQ(load.back().step, VS_STEP_BANDS);
  EXPECT_EQ(load.back().timer, 0);
  EXPECT_EQ(c().ld_s32(modes_kit::kChallenger), 0) << "cleared by the load";
  for (uint32_t k = 0; k < modes_kit::kVsCommonSets; ++k) EXPECT_EQ(source(int32_t(k)), common_set(0, k)) << k;
  for (uint32_t k = 0; k < modes_kit::kVsCharacterSets; ++k) {
    EXPECT_EQ(source(4 + int32_t(k)), common_set(kLeft, k)) << k;
    EXPECT_EQ(source(7 + int32_t(k)), common_set(kRight, k)) << k;
  }
  const uint32_t first_set = screen_kit::set_offset(1, 0);
  EXPECT_EQ(source(10), c().ld(work(), VsScreenWork::left) + first_set);
  EXPECT_EQ(source(11), c().ld(work(), VsScreenWork::right) + first_set);
  EXPECT_NE(source(10), source(11));
}

// Both fighters the same character: one character file is read, and both large pictures show it.
TEST_F(VsScreen, EqualFightersLoadOneFile) {
  ASSERT_NO_FATAL_FAILURE(open_modes());
  const int32_t before = c().ld(core_addr(c(), brc_sym_FileLoader), FileLoader::write);
  for (uint32_t s = 0; s < 2; ++s)
    c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(s), int16_t(kRight));
  start(21);
  ASSERT_TRUE(step().trap.empty());
  EXPECT_EQ(queued(before), (std::vector<int32_t>{165, 165 + kRight, 26}));
  const auto load = run_until([](const field_record& r) { return r.job == 23; }, 40);
  ASSERT_FALSE(load.empty());
  EXPECT_EQ(c().ld(work(), VsScreenWork::right), c().ld(work(), VsScreenWork::left));
  EXPECT_EQ(source(11), source(10));
  EXPECT_EQ(source(7), source(4)) << "the same entry of the common file on both sides";
}

// 108 fields of bands, 60 of bars, 190 of plates, then the closing step, whose first field finds
// the fade ended and no challenger: job 30 comes in job 23's 359th field, with the screen's slots
// and the credit font's freed (the portraits' 4 and 7 are not).
TEST_F(VsScreen, TheStepsRunIntoTheFight) {
  ASSERT_FALSE(open().empty());
  steps_into_the_fight();
}

// The attract demo's fight takes the same road.
TEST_F(VsScreen, TheDemoFightTakesTheSameRoad) {
  ASSERT_FALSE(open().empty());
  c().st(brc_sym_g_info, GameInfo::demo, uint8_t(1));
  steps_into_the_fight();
}

void VsScreen::steps_into_the_fight() {
  trace_draws = false;
  const uint32_t fonts = core_addr(c(), brc_sym_CreditFontSlots);
  std::vector<int32_t> font_slots;
  for (uint32_t i = 0; i < 3; ++i) font_slots.push_back(c().ld(fonts, CreditFontSlots::slot.at(i)));
  const auto fields = run_until([](const field_record& r) { return r.job != 23; }, 400);
  ASSERT_EQ(fields.size(), 359u);
  const struct {
    uint32_t field;  // counted from 0
    int32_t step, timer;
  } marks[] = {{0, 0, 1}, {106, 0, 107}, {107, 1, 0}, {166, 1, 59}, {167, 2, 0}, {356, 2, 189}, {357, 3, 1}};
  for (const auto& m : marks) {
    EXPECT_EQ(fields[m.field].job, 23) << m.field;
    EXPECT_EQ(fields[m.field].step, m.step) << m.field;
    EXPECT_EQ(fields[m.field].timer, m.timer) << m.field;
  }
  EXPECT_EQ(fields.back().job, VS_FIGHT_JOB);
  for (int32_t slot : {0, 1, 2, 3, 5, 6, 8, 9, 10, 11, font_slots[0], font_slots[1], font_slots[2]})
    EXPECT_EQ(source(slot), 0u) << "slot " << slot << " freed";
  EXPECT_NE(source(4), 0u);
  EXPECT_NE(source(7), 0u);
}

// With a fade still running when the closing step begins, the closing picture is held: drawn from
// the step's own four position words, which nothing sets (the left plate at 0, not at 30), until the
// fade ends.
TEST_F(VsScreen, TheClosingPictureWaitsForAFade) {
  ASSERT_FALSE(open().empty());
  trace_draws = false;
  run(VS_BANDS_FIELDS + VS_BARS_FIELDS + VS_PLATES_FIELDS);
  const uint32_t fade = core_addr(c(), brc_sym_FadeState);
  c().st(fade, FadeState::end_flag, 0);
  trace_draws = true;
  const field_record held = step();
  ASSERT_TRUE(held.trap.empty()) << held.trap;
  EXPECT_EQ(held.job, 23);
  EXPECT_EQ(held.step, VS_STEP_CLOSE);
  std::vector<float> plates;
  for (const draw_trace::prim& p : held.prims)
    if (p.slot == 0) plates.push_back(p.x0());
  ASSERT_EQ(plates.size(), 2u);
  EXPECT_EQ(plates[0], 0.0f);
  c().st(fade, FadeState::end_flag, 1);
  EXPECT_EQ(step().job, VS_FIGHT_JOB);
}

// A second player's Start during the screen brings a challenger in: the flag is set at once, the
// round flow's challenger screen runs after the step in every field, and the closing step never
// leaves for the fight.
TEST_F(VsScreen, AChallengerHoldsTheClosingStep) {
  ASSERT_FALSE(open().empty());
  trace_draws = false;
  battle_kit::kit_timeline(c(), core_addr(c(), brc_sym_ChallengerTimeline), {});  // the screen's sprites stay put
  run(300);  // into the plates step
  const field_record joined = step({0, kStart});
  ASSERT_TRUE(joined.trap.empty()) << joined.trap;
  EXPECT_EQ(joined.word("challenger"), 2) << "side 1 came in";
  EXPECT_EQ(c().ld_s32(core_addr(c(), brc_sym_EnterFightState)), FLOW_CHALLENGER);
  const auto rest = run(100);  // 40 fields into the closing step, the challenger screen still running
  ASSERT_EQ(rest.size(), 100u);
  for (const field_record& r : rest) EXPECT_EQ(r.job, 23) << "field " << r.field;
  EXPECT_EQ(rest.back().step, VS_STEP_CLOSE);
  EXPECT_NE(c().ld_s32(core_addr(c(), brc_sym_EnterFightStep)), 0) << "the challenger screen ran on";
}

// The motion is single words stepped by double constants and rounded once a field. Values worked by
// hand (the single widened, IEEE double add, rounded to single): the left light line reaches
// 319.99963 (0x439FFFF4) after 52 steps of 3.153846154 and is held at 320 from the next; the top line
// 553.846 (0x440A7625); the left plate 30.000002 (0x41F00001) after twelve steps of -50.83333333; the
// left portrait 1.268e-6 (0x35AA3822) after twelve of 53.33333333, drawn at x 0; the emblem's alpha
// 0.96000022 (0x3F75C293) before it is set to 1.0.
TEST_F(VsScreen, TheMotionIsSteppedInDoubles) {
  ASSERT_FALSE(open().empty());
  trace_draws = false;
  const auto f32 = [&](auto field) { return c().ld(work(), field).bits; };
  const uint32_t e1 = VsScreenWork::emblem.at(0).in(work());
  run(91);  // step 0, t 0..90
  ASSERT_TRUE(step().trap.empty());  // t 91
  EXPECT_EQ(f32(VsScreenWork::left_x0), 0x439FFFF4u);
  EXPECT_EQ(f32(VsScreenWork::left_x1), 0x43A07FF4u) << "one pixel to its right: 320.99963";
  step();  // t 92
  EXPECT_EQ(f32(VsScreenWork::left_x0), 0x43A00000u);
  EXPECT_EQ(f32(VsScreenWork::right_x0), 0x43A00000u);
  run(15);  // t 93..107
  EXPECT_EQ(f32(VsScreenWork::top), 0x440A7625u);
  run(60);  // step 1
  // The same values by the runtime's soft_step from the set-up's 640 and -640.
  brc_test::test_core t;
  ee_f32 ql{0x44200000u}, pl{0xC4200000u};
  for (int i = 0; i < 12; ++i) ql = soft_step(t.c, ql, ee_f64{0xC0496AAAAAA38226ULL});
  for (int i = 0; i < 12; ++i) pl = soft_step(t.c, pl, ee_f64{0x404AAAAAAAA38226ULL});
  EXPECT_EQ(ql.bits, 0x41F00001u);
  EXPECT_EQ(pl.bits, 0x35AA3822u);
  run(19);  // step 2, t 0..18
  EXPECT_EQ(f32(VsScreenWork::plate_left), 0x41F00001u);
  trace_draws = true;
  step();  // t 19
  const field_record t20 = step();
  EXPECT_EQ(f32(VsScreenWork::portrait_left), 0x35AA3822u);
  bool portrait = false;
  for (const draw_trace::prim& p : t20.prims)
    if (p.slot == 4) {
      EXPECT_EQ(p.x0(), 0.0f) << "the tiny x truncated";
      portrait = true;
    }
  EXPECT_TRUE(portrait);
  trace_draws = false;
  run(78);  // t 21..98
  step();  // t 99
  EXPECT_EQ(c().ld(e1, SpriteArg::alpha).bits, 0x3F75C293u);
  step();  // t 100
  EXPECT_EQ(c().ld(e1, SpriteArg::alpha).bits, 0x3F800000u);
  EXPECT_EQ(c().ld(e1, SpriteArg::x).bits, 0x43820000u) << "260";
}

// What the plates step's last field draws: the portraits, the name pictures (the right one moved
// left by the executable's offset for its character), the two plates, and the emblem's three
// pictures; the fight's files were queued when the bars began.
TEST_F(VsScreen, ThePlatesStepDrawsBothSides) {
  ASSERT_FALSE(open().empty());
  trace_draws = false;
  run(VS_BANDS_FIELDS + VS_BARS_FIELDS + VS_PLATES_FIELDS - 1);
  trace_draws = true;
  const field_record last = step();
  ASSERT_TRUE(last.trap.empty()) << last.trap;
  EXPECT_EQ(last.step, VS_STEP_CLOSE);
  struct seen {
    int32_t slot;
    float x0, y1;
  };
  std::vector<seen> sprites;
  for (const draw_trace::prim& p : last.prims)
    if (p.slot >= 0 && p.slot <= 9) sprites.push_back({p.slot, p.x0(), p.y1()});
  const float right_name = float(610 - 48 - modes_kit::name_offset(kRight));
  const std::vector<std::pair<int32_t, float>> want = {{4, 0}, {7, 0}, {5, 78}, {8, right_name}, {0, 30}, {0, 610}};
  ASSERT_GE(sprites.size(), want.size() + 3);
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(sprites[i].slot, want[i].first) << i;
    if (want[i].first != 0 && want[i].first != 7) {
      EXPECT_EQ(sprites[i].x0, want[i].second) << i;
    }
  }
  std::vector<int32_t> emblems;
  for (size_t i = want.size(); i < sprites.size(); ++i) emblems.push_back(sprites[i].slot);
  EXPECT_EQ(emblems, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(c().ld_u32(core_addr(c(), brc_sym_Player1Block)) != 0, true) << "the fight's files queued";
}

// The VS road from the boot: the real title, the VS screen and the fight's jobs. The screen's second
// step queued the fighters' files while it played, so the fight's set-up finds them read and queues
// only its own (the stage, the voices), none of the fighters' files.
class VsRoad : public screen_kit::screen_test {};

TEST_F(VsRoad, TheScreenLeadsIntoTheFight) {
  road_kit::vs_road::disc(disc());
  ASSERT_NO_FATAL_FAILURE(open_screen());
  road_kit::vs_road::functions(host_);
  road_kit::vs_road::course course;
  trace_draws = false;
  std::vector<std::pair<uint32_t, std::string>> lines;
  const uint32_t loader = core_addr(c(), brc_sym_FileLoader);
  int32_t fight_files = -1;
  std::vector<int32_t> fight_list;  // the files the fight's set-up queued
  for (uint32_t n = 0; n < 600 && (lines.empty() || lines.back().second != "job 31 -> 32 GameMain"); ++n) {
    const int32_t was = job();
    const int32_t written = c().ld(loader, FileLoader::write);
    const field_record f = step(course.next(c(), host_.field));
    ASSERT_TRUE(f.trap.empty()) << f.trap;
    if (was == VS_FIGHT_JOB) {
      fight_files = (c().ld(loader, FileLoader::write) - written + 10) % 10;
      const uint32_t ring = core_addr(c(), brc_sym_FileRequest);
      for (int32_t k = written; k != c().ld(loader, FileLoader::write); k = (k + 1) % 10)
        fight_list.push_back(c().ld(FileRequestRing::entry.at(uint32_t(k)).in(ring), FileRequest::file));
    }
    for (const std::string& l : f.log)
      if (l.rfind("job ", 0) == 0) lines.emplace_back(f.field, l);
  }
  std::vector<std::string> texts;
  for (const auto& [field, l] : lines) texts.push_back(l);
  const std::vector<std::string> want = {"job 21 -> 22 VsScrLoad", "job 22 -> 23 VsScrMain", "job 23 -> 30 GameInit",
                                         "job 30 -> 31 GameLoad", "job 31 -> 32 GameMain"};
  ASSERT_GE(texts.size(), want.size()) << testing::PrintToString(texts);
  EXPECT_EQ(std::vector<std::string>(texts.end() - long(want.size()), texts.end()), want);
  const auto at = [&](const std::string& l) {
    for (const auto& [field, t] : lines)
      if (t == l) return field;
    return 0u;
  };
  EXPECT_EQ(at("job 23 -> 30 GameInit") - at("job 22 -> 23 VsScrMain"), 359u);
  EXPECT_EQ(c().ld(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(1)), road_kit::vs_road::kRight);
  ASSERT_GE(fight_files, 1) << "the stage and the voices at least";
  for (const int32_t file : fight_list)
    for (const int32_t id : {road_kit::vs_road::kLeft, road_kit::vs_road::kRight}) {
      EXPECT_NE(file, FIGHT_FILE_SKILL + id) << testing::PrintToString(fight_list);
      EXPECT_NE(file / 2, (FIGHT_FILE_CHARACTER + 2 * id) / 2) << testing::PrintToString(fight_list);
    }
}

}  // namespace vs_screen_test
