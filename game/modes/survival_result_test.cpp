// Survival's result: the unlock level and colours a run earns, its entry in the character's record,
// the time formatter, and the result page (jobs 38 and 39) through the screens' kit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/draw/debug_text.h"
#include "game/modes/survival.h"
#include "game/draw/textures.h"
#include "game/menus/menu_common.h"
#include "game/modes/rows/survival_result.h"
#include "game/modes/survival_kit.h"
#include "game/modes/survival_result.h"
#include "game/modes/survival_rows_kit.h"
#include "game/records/rows/info.h"
#include "game/records/rows/player.h"
#include "game/system/game_info.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"
#include "testing/screen_kit.h"

namespace survival_result_test {

constexpr uint32_t kBuffer = 0x100000;  // a test's own room

TEST(TimeConvert, HoursMinutesAndSecondsAtSixtyFieldsASecond) {
  brc_test::test_core t;
  brc_test::write_data(t.c, brc_data_debug_text);
  struct time_case {
    uint32_t fields;
    int32_t flag;
    const char* text;
  };
  const time_case cases[] = {
      {0, 1, "00:00:00"},      {0, 0, "00:00:00"},       {59, 0, "00:00:00"},
      {60, 0, "00:00:01"},     {3599, 0, "00:00:59"},    {3600, 1, "00:01:00"},
      {216000, 0, "01:00:00"}, {4294967295u, 0, "19884:06:28"},
  };
  for (const time_case& k : cases) {
    t.c.fill(kBuffer, 0xAA, 32);
    time_convert(t.c, kBuffer, int32_t(k.fields), k.flag);
    std::string text;
    for (uint32_t at = kBuffer; t.c.ld_u8(at) != 0; ++at) text.push_back(char(t.c.ld_u8(at)));
    EXPECT_EQ(text, k.text) << k.fields;
    for (uint32_t i = uint32_t(text.size()); i < 16; ++i) EXPECT_EQ(t.c.ld_u8(kBuffer + i), 0) << k.fields << " byte " << i;
    EXPECT_EQ(t.c.ld_u8(kBuffer + 16), 0xAA) << "nothing past the 16 bytes";
  }
}

using survival_kit::kSv;

TEST(SurvivalClear, TheUnlockLevelRisesByTheBossesMetAndHowTheRunEnded) {
  struct clear_case {
    const char* name;
    uint8_t met;
    bool boss_last;
    uint8_t phase;
    int16_t level;
    uint8_t want;
  };
  const clear_case cases[] = {
      {"all 13 bosses", 13, false, 0, 50, 5},
      {"ended against the level-200 boss", 12, true, 3, 200, 4},
      {"ended after beating it", 12, false, 3, 210, 5},
      {"past the 11th boss", 11, false, 2, 160, 4},
      {"against the 11th boss: level 100's 3", 11, true, 2, 160, 3},
      {"the 11th boss leaves a phase of 4 alone", 11, false, 4, 150, 4},
      {"a phase of 5 is kept", 13, false, 5, 300, 5},
      {"three bosses", 3, false, 0, 45, 2},
      {"two bosses, past the second", 2, false, 0, 35, 2},
      {"ended against the second", 2, true, 0, 30, 1},
      {"past the first", 1, false, 0, 25, 1},
      {"ended against the first", 1, true, 0, 20, 0},
      {"nothing lowers it", 1, false, 2, 25, 2},
  };
  const uint8_t limits[6] = {0, 1, 2, 2, 4, 5};
  for (const clear_case& k : cases) {
    survival_kit::run f;
    brc_test::write_data(f.c, brc_data_jobs);
    f.level(k.level, k.boss_last, k.met);
    f.c.st(brc_sym_userinfo, UserInfo::phase, k.phase);
    set_clearflg_sv(f.c);
    EXPECT_EQ(f.c.ld(brc_sym_userinfo, UserInfo::phase), k.want) << k.name;
    EXPECT_EQ(f.c.ld_u32(brc_sym_LimitStatus), limits[k.want]) << k.name << ": the limit status follows";
  }
}

TEST(SurvivalClear, AboveLevel99EveryCharacterGainsColour9OrAllWhenFast) {
  for (const bool fast : {false, true}) {
    survival_kit::run f;
    brc_test::write_data(f.c, brc_data_jobs);
    f.level(120, false, 9);
    f.c.st(kSv, SvInfo::fast_100, int16_t(fast ? 1 : 0));
    set_clearflg_sv(f.c);
    for (int32_t id = 1; id <= 18; ++id) EXPECT_EQ(f.colour_word(id), fast ? 0x7FF : 0x23F) << id;
  }
  survival_kit::run f;
  f.level(99, false, 8);
  brc_test::write_data(f.c, brc_data_jobs);
  set_clearflg_sv(f.c);
  EXPECT_EQ(f.colour_word(1), 0x3F) << "level 99 opens nothing";
}

TEST(SurvivalRecord, ARunReplacesTheRecordItBeats) {
  struct record_case {
    const char* name;
    int16_t old_level;
    uint32_t old_time;
    int16_t level;
    uint32_t time;
    bool replaced;
  };
  const record_case cases[] = {
      {"a higher level", 10, 100, 20, 9000, true},       {"the same level, shorter", 20, 5000, 20, 4000, true},
      {"the same level, as long", 20, 4000, 20, 4000, false}, {"the same level, longer", 20, 5000, 20, 6000, false},
      {"a lower level", 30, 9000, 20, 100, false},
  };
  for (const record_case& k : cases) {
    survival_kit::run f(5, 2);
    const uint32_t record = UserInfo::characters.at(4).in(brc_sym_userinfo);
    f.c.st(record, CharacterSave::level, k.old_level);
    f.c.st(record, CharacterSave::total_time, k.old_time);
    f.level(k.level);
    f.c.st(kSv, SvInfo::keep_health, 6);
    f.c.st(kSv, SvInfo::time, int32_t(k.time));
    for (uint32_t i = 0; i < 10; ++i) f.c.st(kSv, SvInfo::fight_times.at(i), int32_t(100 + i));
    sv_save_result(f.c);
    EXPECT_EQ(f.c.ld(kSv, SvInfo::result_level), k.level) << k.name;
    EXPECT_EQ(f.c.ld(kSv, SvInfo::result_wins), 6) << k.name;
    EXPECT_EQ(f.c.ld(record, CharacterSave::level), k.replaced ? k.level : k.old_level) << k.name;
    EXPECT_EQ(f.c.ld(record, CharacterSave::total_time), k.replaced ? k.time : k.old_time) << k.name;
    EXPECT_EQ(f.c.ld(record, CharacterSave::id), k.replaced ? 5u : 0u) << k.name;
    EXPECT_EQ(f.c.ld(record, CharacterSave::stage), k.replaced ? 7 : 0) << k.name;
    EXPECT_EQ(f.c.ld(record, CharacterSave::sections.at(9)), k.replaced ? 109u : 0u) << k.name;
  }
}

TEST(SurvivalRecord, ARunPastLevel100StoresLevel100AndTheSumOfItsSections) {
  survival_kit::run f;
  f.level(150, false, 11);
  f.c.st(kSv, SvInfo::result_level, int16_t(100));  // as level 100 left them
  f.c.st(kSv, SvInfo::result_wins, int16_t(70));
  f.c.st(kSv, SvInfo::keep_health, 95);
  f.c.st(kSv, SvInfo::time, 99999);
  for (uint32_t i = 0; i < 10; ++i) f.c.st(kSv, SvInfo::fight_times.at(i), int32_t(1000 * (i + 1)));
  sv_save_result(f.c);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::level), 100);
  EXPECT_EQ(f.c.ld(kSv, SvInfo::time), 55000);
  const uint32_t record = UserInfo::characters.at(0).in(brc_sym_userinfo);
  EXPECT_EQ(f.c.ld(record, CharacterSave::level), 100);
  EXPECT_EQ(f.c.ld(record, CharacterSave::stage), 71) << "the stage where level 100 came";
  EXPECT_EQ(f.c.ld(record, CharacterSave::total_time), 55000u);
}

// ---- The result page, through the screens' kit ----------------------------------------------------

constexpr uint32_t kSets = 140;  // the result file's texture sets: the page's picture is entry 139
constexpr uint32_t kRecord = survival_rows_kit::kRecordAt;
constexpr int16_t kJm = 12;  // the player's character: "LIN HARUTOMEKI", drawn at x 350

class SurvivalResultPage : public screen_kit::screen_test {
 protected:
  // The host at the title with the result file on its disc and the survival record's word set.
  void open() {
    add_file(161, screen_kit::screen_file(kSets, 2, 2));
    extend_executable(survival_rows_kit::symbols);
    ASSERT_NO_FATAL_FAILURE(open_screen());
    survival_rows_kit::record(c());
    watch("counter", core_addr(c(), brc_sym_SvResultWork), SvResultWork::counter);
    watch("music", core_addr(c(), brc_sym_BgmTrack));
  }
  // A finished run of side 0 with JM: its level, fights won, bosses met, section times and time.
  void run_of(int16_t level, int32_t wins, uint8_t bosses, const std::vector<uint32_t>& sections, uint32_t time) {
    c().fill(kRecord, 0, SvInfo::bytes);
    c().st(kRecord, SvInfo::level, level);
    c().st(kRecord, SvInfo::keep_health, wins);
    c().st(kRecord, SvInfo::bosses_met, bosses);
    for (uint32_t i = 0; i < sections.size(); ++i) c().st(kRecord, SvInfo::fight_times.at(i), int32_t(sections[i]));
    c().st(kRecord, SvInfo::time, int32_t(time));
    if (level >= 100) c().st(kRecord, SvInfo::result_level, int16_t(100));  // as the level rules left it
    c().st(core_addr(c(), brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(0), kJm);
  }
  // Job 38 from its first field until job 39 runs.
  std::vector<screen_kit::field_record> to_page() {
    start(38);
    return run_until([](const screen_kit::field_record& r) { return r.job != 38; }, 30);
  }
  uint32_t record() { return UserInfo::characters.at(uint32_t(kJm - 1)).in(brc_sym_userinfo); }
};

// Job 38 starts the result file's load in its first field and waits for the loader; then the page's
// picture stands in slot 48, the unlock level and the record are the run's, the music is chosen by
// how far the run got, and job 39 follows with its step and counter at 0.
TEST_F(SurvivalResultPage, TheSetUpLoadsThePictureAndKeepsTheRun) {
  ASSERT_NO_FATAL_FAILURE(open());
  struct music_case {
    int16_t level;
    uint8_t bosses, byte_54;
    int32_t music;
  };
  const music_case cases[] = {{45, 3, 0, 30}, {120, 9, 0, 31}, {120, 9, 2, 34}, {120, 8, 0, 30}, {99, 9, 1, 30}};
  for (const music_case& k : cases) {
    SCOPED_TRACE(k.level);
    run_of(k.level, 20, k.bosses, {}, 6000);
    c().st(kRecord, SvInfo::byte_54, k.byte_54);
    c().st(record(), CharacterSave::level, int16_t(0));
    c().st(brc_sym_userinfo, UserInfo::phase, uint8_t(0));
    const std::vector<screen_kit::field_record> fields = to_page();
    ASSERT_EQ(fields.back().job, 39);
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(fields.front().job, 38) << "the load's field";
    EXPECT_EQ(fields.front().step, 1);
    EXPECT_EQ(fields.back().step, 0);
    EXPECT_EQ(fields.back().word("counter"), 0);
    EXPECT_EQ(fields.back().word("music"), k.music) << int(k.bosses) << " bosses, byte 54 " << int(k.byte_54);
    const uint32_t file = c().ld(core_addr(c(), brc_sym_SvResultWork), SvResultWork::file);
    EXPECT_EQ(c().ld(pxf_slot_at(c(), 48), PxfSlot::source), file + screen_kit::set_offset(kSets, 139, 2, 2));
    EXPECT_EQ(c().ld(brc_sym_userinfo, UserInfo::phase), k.level > 99 ? 3 : 2);
    EXPECT_EQ(c().ld(record(), CharacterSave::level), k.level > 99 ? 100 : k.level);
    EXPECT_EQ(c().ld(record(), CharacterSave::id), uint32_t(kJm));
  }
}

// Field n of job 39 draws the page for counter n: each line comes in at its own count (the section
// rows ten fields apart, the left column first), and the title fades in, its shade falling by 4 a
// field to the brightest; the background mask moves below it.
TEST_F(SurvivalResultPage, EachLineComesInAtItsCountOverTheMask) {
  ASSERT_NO_FATAL_FAILURE(open());
  run_of(25, 7, 1, {5000}, 5000);
  ASSERT_EQ(to_page().back().job, 39);
  const std::vector<screen_kit::field_record> fields = run(461);
  ASSERT_EQ(fields.size(), 461u);
  std::map<std::string, int> first;
  for (size_t n = 0; n < fields.size(); ++n) {
    ASSERT_EQ(fields[n].word("counter"), int64_t(n + 1));
    for (const draw_trace::dc_text& t : fields[n].dc_texts) first.emplace(t.s, int(n));
    for (const draw_trace::text& t : fields[n].texts) first.emplace(t.s, int(n));
  }
  const std::map<std::string, int> want_first = {
      {"RESULT SURVIVAL", 10}, {"PLAYER", 120},    {"LIN HARUTOMEKI", 120}, {"SURVIVAL LEVEL", 150},
      {"25", 150},             {"LAST STAGE", 180}, {"8", 180},             {"SECTION TIME", 240},
      {"1 - 10", 300},       {"10 - 20", 310},  {"20 - 30", 320},     {"30 - 40", 330},
      {"40 - 50", 340},      {"50 - 60", 350},  {"60 - 70", 360},     {"70 - 80", 370},
      {"80 - 90", 380},      {"90 -100", 390},  {"TOTAL TIME", 450},
  };
  for (const auto& [text, n] : want_first) {
    ASSERT_TRUE(first.count(text)) << text;
    EXPECT_EQ(first.at(text), n) << text;
  }
  EXPECT_FALSE(first.count("(ALL)")) << "the run stopped below 100";
  const auto title = [&](size_t n) {
    for (const draw_trace::dc_text& t : fields[n].dc_texts)
      if (t.s == "RESULT SURVIVAL") return t;
    ADD_FAILURE() << "no title at " << n;
    return draw_trace::dc_text{};
  };
  EXPECT_EQ(title(10).font, 0);
  EXPECT_EQ(title(10).x, 32);
  EXPECT_LT(title(10).alpha, title(40).alpha) << "fading in";
  EXPECT_LT(title(40).alpha, title(73).alpha);
  EXPECT_LT(title(73).alpha, title(74).alpha) << "shade 3, then 1";
  EXPECT_EQ(title(74).alpha, title(460).alpha) << "shade 1 from 64 fields on";
  // Under the page, the mask over the whole screen: its alpha falls by 1 a field to 176 (0x58 in the
  // GS's halved scale) and every 11th field one of its channels, picked at random, moves by 1 within
  // 0..24 (the fade at full brightness leaves them unscaled).
  uint32_t before = 0;
  for (size_t n = 0; n < fields.size(); ++n) {
    uint32_t rgba = 0;
    int boxes = 0;
    for (const draw_trace::prim& p : fields[n].prims)
      if (p.slot < 0 && p.x0() == 0 && p.y0() == 0 && p.x1() == 640 && p.y1() == 480) rgba = p.v[0].rgba, ++boxes;
    ASSERT_EQ(boxes, 1) << n;
    const uint32_t alpha = n < 78 ? (255 - uint32_t(n)) / 2 : 0x58;
    ASSERT_EQ(rgba >> 24, alpha) << n;
    int moved = 0;
    for (int shift : {0, 8, 16}) {
      const int32_t now = int32_t(rgba >> shift & 0xFF), was = int32_t(before >> shift & 0xFF);
      ASSERT_LE(now, 24) << n;
      ASSERT_LE(std::abs(now - was), 1) << n;
      moved += now != was;
    }
    ASSERT_EQ(moved, n % 11 == 10 ? 1 : 0) << n;
    before = rgba;
  }
  for (const draw_trace::dc_text& t : fields[460].dc_texts)
    if (t.s == "LIN HARUTOMEKI") {
      EXPECT_EQ(t.x, 350);
    }
}

// The section times on the full page: a time of 0 reads "00:00:00" in the sections the run got past
// and dashes in the others; two colons' dots follow each time that is not dashes.
TEST_F(SurvivalResultPage, UnreachedSectionsShowDashes) {
  ASSERT_NO_FATAL_FAILURE(open());
  run_of(25, 7, 1, {5000, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5000);
  ASSERT_EQ(to_page().back().job, 39);
  const std::vector<screen_kit::field_record> page = run({{0, BUTTON_CIRCLE}, {}});
  std::vector<std::string> times;
  int dots = 0;
  for (const draw_trace::text& t : page.back().texts) {
    if (t.x == 224 || t.x == 480) times.push_back(t.s);
    if (t.s == ".") ++dots;
  }
  // The small font has no colon: the pen skips it and the dots stand in its place.
  EXPECT_EQ(times, (std::vector<std::string>{"00 01 23", "00 00 00", "00 00 00", "--------", "--------", "--------",
                                             "--------", "--------", "--------", "--------"}));
  EXPECT_EQ(dots, 12);
  bool total = false;
  for (const draw_trace::dc_text& t : page.back().dc_texts) total = total || (t.s == "00:01:23" && t.x == 384);
  EXPECT_TRUE(total);
}

// Circle shows the whole page at once ("(ALL)" beside a run continued past 100); Start then leaves in
// its own field: to the auto-save with its answer byte 0xFF when the setting is on, else to the reset
// job.
TEST_F(SurvivalResultPage, CircleShowsAllAndStartLeaves) {
  ASSERT_NO_FATAL_FAILURE(open());
  for (const uint8_t autosave : {0, 1}) {
    SCOPED_TRACE(int(autosave));
    run_of(100, 70, 11, {}, 40000);
    c().st(kRecord, SvInfo::byte_54, uint8_t(2));
    c().st(brc_sym_userinfo, UserInfo::rules_tail.at(0), autosave);
    c().st(brc_sym_sc, SystemControl::autosave, uint8_t(0));
    ASSERT_EQ(to_page().back().job, 39);
    const std::vector<screen_kit::field_record> f = run({{}, {}, {}, {}, {}, {BUTTON_CIRCLE}, {}, {}});
    EXPECT_EQ(f[5].word("counter"), 450);
    EXPECT_FALSE(f[5].shows("TOTAL TIME"));
    EXPECT_TRUE(f[6].shows("TOTAL TIME"));
    EXPECT_TRUE(f[6].shows("90 -100"));
    EXPECT_TRUE(f[6].shows("(ALL)"));
    EXPECT_EQ(f[7].word("counter"), 452);
    const screen_kit::field_record leave = step({0, BUTTON_START});
    EXPECT_EQ(leave.step, 2);
    EXPECT_EQ(leave.job, autosave ? 45 : 3);
    EXPECT_EQ(c().ld(brc_sym_sc, SystemControl::autosave), autosave ? 0xFF : 0);
    EXPECT_TRUE(leave.shows("TOTAL TIME")) << "the page drawn in the field Start left";
  }
}

}  // namespace survival_result_test
