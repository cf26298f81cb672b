// Survival's result: the unlock level and colours a run earns, its entry in the character's record,
// and the time formatter.
#include <gtest/gtest.h>

#include <string>

#include "game/draw/debug_text.h"
#include "game/modes/survival.h"
#include "game/modes/survival_kit.h"
#include "game/system/jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/userinfo.h"
#include "testing/core_kit.h"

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

}  // namespace survival_result_test
