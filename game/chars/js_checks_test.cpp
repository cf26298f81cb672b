// JS's checks through the real dispatchers: the top super at full tension and the second at 5,000
// (both falling through to the later rows when short), the thrown object's block of two specials,
// the computer's command numbers and the two motion tests the supers name, the taunts, JS's own
// silent guard special (a computer side holding only down fails its forward) and the instant kill;
// and the contract: every name with its type, the engine's entries and JS's act-table directory word.
#include <gtest/gtest.h>

#include "game/battle/battle_sound_kit.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/js_kit.h"
#include "game/records/rows/replay.h"

namespace js_checks_test {

using js_kit::js_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace js_kit;    // the button bits

TEST(JSContract, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(
      brc_fns_js_checks, {"JS_SpecialAttackCheck", "JS_ExciteCommnadCheck", "JS_RespectCommnadCheck",
                          "JS_GuardSpecialAttackCheck", "JS_NoCancelAttackCheck", "IsGRAY2", "IsHaouSyoko"});
  EXPECT_EQ(brc_fns_js_checks.size(), 7u);
  for (const core_fn_def& def : brc_fns_js_acts) {
    const bool interrupt = std::string_view(def.name) == "JS_InterruptProc";
    EXPECT_TRUE(interrupt ? char_kit::registered_as<InterruptFn>(brc_fns_js_acts, def.name)
                          : char_kit::registered_as<ActFn>(brc_fns_js_acts, def.name))
        << def.name;
  }
  EXPECT_EQ(brc_fns_js_acts.size(), 21u);
  for (const core_fn_def& def : brc_fns_js_objects)
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_js_objects, def.name)) << def.name;
  EXPECT_EQ(brc_fns_js_objects.size(), 9u);
  EXPECT_TRUE(char_kit::registered_as<void(int32_t)>(brc_fns_js_tokoroten, "JSTokorotenExecute"));
}

TEST(JSContract, TheEnginesEntriesReachJSsChecksAndTable) {
  js_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_JS), f.addr("JS_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::directory_table(brc_data_js_acts, CHR_JS), "JSActionTable");
}

struct row_case {
  const char* what;
  std::vector<table_of> motions;
  uint32_t pressed;
  int16_t tension = 0;
  uint8_t itigeki = 0;
  bool thrown = false;  // JS's thrown object lives
  bool air = false;
  check_result want = kNothing;
};

TEST(JSChecks, SpecialRows) {
  const row_case cases[] = {
      {"top super at 10,000", {GRAY2}, kHighSlash, 10000, 0, false, false, {1, 0x208005C, false, 0}},
      {"top super at 9,999", {GRAY2}, kHighSlash, 9999},
      // Short of the gauge, the same input goes on to the half circle.
      {"top super at 9,999 over a half circle", {GRAY2, Yoga}, kHighSlash, 9999, 0, false, false, {1, 0x2080059, false, 0}},
      {"top super in instant-kill mode", {GRAY2}, kHighSlash, 10000, 1},
      {"second super at 5,000", {HaouSyoko}, kSlash, 5000, 0, false, false, {1, 0x208005B, false, 0}},
      {"second super at 4,999", {HaouSyoko}, kSlash, 4999},
      {"half circle High Slash", {Yoga}, kHighSlash, 0, 0, false, false, {1, 0x2080059, false, 0}},
      {"GyakuSyoryu Slash", {GyakuSyoryu}, kSlash, 0, 0, false, false, {1, 0x2080063, false, 0}},
      {"GyakuSyoryu Slash, thrown object", {GyakuSyoryu}, kSlash, 0, 0, true},
      {"GyakuSyoryu Slash and Kick, thrown object", {GyakuSyoryu}, kSlash | kKick, 0, 0, true, false, {1, 0x208005A, false, 0}},
      {"GyakuSyoryu Kick", {GyakuSyoryu}, kKick, 0, 0, false, false, {1, 0x208005A, false, 0}},
      {"quarter back Slash", {Tatsumaki}, kSlash, 0, 0, false, false, {1, 0x2080062, false, 0}},
      {"quarter back Slash, thrown object", {Tatsumaki}, kSlash, 0, 0, true},
      {"quarter back Kick", {Tatsumaki}, kKick},
      {"quarter forward Punch", {Hadou}, kPunch, 0, 0, false, false, {1, 0x2080057, false, 0}},
      {"airborne", {Hadou, Yoga}, kPunch | kHighSlash, 0, 0, false, true},
  };
  js_fight f;
  check_kit::expect_cases(f, 0, via::SPECIAL, cases, [&f](const row_case& k) {
    f.pad_motions(0, check_kit::tables(f.c, k.motions));
    f.buttons(0, k.pressed);
    check_kit::gauge(f, k.tension, k.itigeki);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(k.thrown ? 1 : 0));
    if (k.air) f.status(0, STATUS_AIRBORNE);
  });
}

// A computer side passes the motions by its command numbers, also the two tests the supers name.
TEST(JSChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  struct cpu_case {
    int32_t number;
    uint32_t button;
    int16_t tension;
    int32_t want;
  };
  const cpu_case cases[] = {{23, kHighSlash, 10000, 0x208005C}, {23, kHighSlash, 9999, -1}, {13, kSlash, 5000, 0x208005B},
                            {8, kHighSlash, 0, 0x2080059},      {7, kKick, 0, 0x208005A},    {3, kSlash, 0, 0x2080062},
                            {1, kPunch, 0, 0x2080057},          {19, kHighSlash, 10000, -1}};
  js_fight f({true, 0, 0});
  const auto got = check_kit::run_cases(f, 0, via::SPECIAL, cases, [&f](const cpu_case& k) {
    f.cpu_command(0, k.number);
    f.buttons(0, k.button);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
  });
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(got[i].act, cases[i].want) << "command " << cases[i].number;
  for (int32_t number : {0, 13, 23}) {
    f.cpu_command(0, number);
    EXPECT_EQ(IsGRAY2(f.c, f.js()), number == 23 ? -1 : 0) << number;
    EXPECT_EQ(IsHaouSyoko(f.c, f.js()), number == 13 ? -1 : 0) << number;
  }
  // A player's side: the command tables answer.
  js_fight p;
  p.pad_motions(0, {GRAY2(p.c)});
  EXPECT_EQ(IsGRAY2(p.c, p.js()), 1);
  EXPECT_EQ(IsHaouSyoko(p.c, p.js()), 0);
}

TEST(JSChecks, TauntsAlwaysStartAndTakeTheReplaysSeed) {
  for (via check : {via::EXCITE, via::RESPECT}) {
    const int32_t want = check == via::EXCITE ? 0x2080050 : 0x2080051;
    js_fight f;
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    EXPECT_EQ(f.taunt_act(0, check, 0x1234), want);
    f.c.st_u32(seed, 0x7777);
    if (check == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    f.buttons(0, kTaunt);
    EXPECT_EQ(f.check(0, check).act, want);
    EXPECT_EQ(f.c.ld_u32(seed), 0x7777u) << "no draw";
    f.replaying(0x2468);
    f.c.st(f.js(), CharacterWork::actno, uint16_t(0));
    EXPECT_EQ(f.check(0, check).act, want);
    EXPECT_EQ(f.c.ld_u32(seed), 0x2468u) << "the recorded seed";
  }
}

// JS's guard special is the silent one KR's test covers in full (game/chars/kr_checks_test.cpp): here
// its act, its tension edge and a computer side holding only down, which fails the forward test.
TEST(JSChecks, TheGuardSpecial) {
  js_fight f({true, 0, 0});
  battle_kit::sound_rig sounds{f.t};
  sounds.sent();
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x3080060, false, 0}));
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
  const auto down = f.check_rows(0, via::GUARD, {[&] {
                                   f.cpu_command(0, 0);
                                   f.keys(0, KEY_DOWN, kPunch | kKick);
                                   f.c.st(f.data(0), PlayerData::tension, int16_t(10000));
                                 }});
  EXPECT_EQ(down[0], kNothing) << "down alone is no forward";
  EXPECT_TRUE(sounds.sent().empty()) << "no sound";
}

TEST(JSChecks, TheInstantKill) {
  const kill_case cases[] = {
      {"mode 0, four buttons", 0, 0, 0, false, {1, 0x2080055, false, 0}},
      {"mode 1, the command", 1, 1, 1, false, {1, 0x208005D, false, 0}},
      {"mode 2", 2, 1, 1, false, kNothing},
      {"airborne", 1, 1, 1, true, kNothing},
  };
  js_fight f({true, 0, 0});
  check_kit::expect_instant_kill(f, cases);
}

}  // namespace js_checks_test
