// KR's checks through the real dispatchers: the supers' tension and the instant-kill mode, the first
// special's levels and the jumping specials, the mash special's new press over a history of presses
// (and the computer's command alone), the taunts that always start (the replay's seed first), KR's
// own silent guard special, and the instant kill with the drinking move's one draw; and the contract:
// every name registered with its type, the engine's entries and KR's act-table directory word.
#include <gtest/gtest.h>

#include "game/battle/battle_sound_kit.h"
#include "game/battle/buttons.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/keys.h"
#include "game/battle/rows/special_checks.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/kr_kit.h"
#include "game/records/rows/replay.h"

namespace kr_checks_test {

using kr_kit::kr_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace kr_kit;    // the button bits

// Side 0's Slash presses in its press history: the lowest n bits.
void slash_presses(kr_fight& f, uint32_t n) {
  const uint32_t history = RendaHistories::side.at(0).in(f.t.place(brc_sym_RendaHistory));
  f.c.st(history, RendaHistory::presses.at(BUTTON_SLASH), n == 0 ? 0u : 0xFFFFFFFFu >> (32 - n));
}

TEST(KRContract, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(brc_fns_kr_checks,
                                           {"KR_SpecialAttackCheck", "KR_ExciteCommnadCheck", "KR_RespectCommnadCheck",
                                            "KR_GuardSpecialAttackCheck", "KR_NoCancelAttackCheck"});
  for (const core_fn_def& def : brc_fns_kr_acts) EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_kr_acts, def.name)) << def.name;
  for (const core_fn_def& def : brc_fns_kr_objects)
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_kr_objects, def.name)) << def.name;
  EXPECT_EQ(brc_fns_kr_checks.size(), 5u);
  EXPECT_EQ(brc_fns_kr_acts.size(), 31u);
  EXPECT_EQ(brc_fns_kr_objects.size(), 12u);
  EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_kr_objects, "KREF_ColliCheck"));
}

TEST(KRContract, TheEnginesEntriesReachKRsChecksAndTable) {
  kr_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_KR), f.addr("KR_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::directory_table(brc_data_kr_acts, CHR_KR), "KRActionTable");
}

struct row_case {
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  uint32_t pressed;
  uint32_t released = 0;
  int16_t tension = 0;
  uint8_t itigeki = 0;
  uint32_t presses = 0;  // Slash presses in the history
  bool air = false;
  check_result want = kNothing;
};

TEST(KRChecks, SpecialRows) {
  const row_case cases[] = {
      {"super 0x5E", {Hadoux2}, kSlash, 0, 5000, 0, 0, false, {1, 0x408005E, false, 0}},
      {"super 0x5E at 4,999", {Hadoux2}, kSlash, 0, 4999},
      // Too little tension: the same input read as the quarter circle is the first special's level 2.
      {"super short, Hadou Slash", {Hadoux2, Hadou}, kSlash, 0, 4999, 0, 0, false, {1, 0x208005D, false, 0}},
      {"super 0x66", {KRK}, kHighSlash, 0, 5000, 0, 0, false, {1, 0x4080066, false, 0}},
      {"super 0x66 on a release", {KRK}, 0, kHighSlash, 5000, 0, 0, false, {1, 0x4080066, false, 0}},
      {"supers in instant-kill mode 1", {Hadoux2, KRK}, kSlash | kHighSlash, 0, 10000, 1},
      {"supers in instant-kill mode 2", {Hadoux2, KRK}, kSlash | kHighSlash, 0, 10000, 2},
      {"Hadou Punch", {Hadou}, kPunch, 0, 0, 0, 0, false, {1, 0x208005C, false, 0}},
      {"Hadou Punch before Slash", {Hadou}, kPunch | kSlash, 0, 0, 0, 0, false, {1, 0x208005C, false, 0}},
      {"Hadou Slash", {Hadou}, 0, kSlash, 0, 0, 0, false, {1, 0x208005D, false, 0}},
      {"Tatsumaki Slash before Kick", {Tatsumaki}, kSlash | kKick, 0, 0, 0, 0, false, {1, 0x2080062, false, 0}},
      {"Tatsumaki Kick", {Tatsumaki}, kKick, 0, 0, 0, 0, false, {1, 0x208005F, false, 0}},
      {"Tatsumaki High Slash", {Tatsumaki}, kHighSlash},
      // The mash: Slash pressed now, over at least five presses.
      {"mash with 5 presses", {}, kSlash, 0, 0, 0, 5, false, {1, 0x2080064, false, 0}},
      {"mash with 4 presses", {}, kSlash, 0, 0, 0, 4},
      {"mash on a release", {}, 0, kSlash, 0, 0, 20},
      {"mash held only", {}, 0, 0, 0, 0, 20},
      {"mash under a motion without its button", {Tatsumaki}, kSlash | kPunch, 0, 0, 0, 0, false, {1, 0x2080062, false, 0}},
      {"airborne", {Hadou, Hadoux2}, kPunch | kSlash, 0, 10000, 0, 20, true},
  };
  kr_fight f;
  check_kit::expect_cases(f, 0, via::SPECIAL, cases, [&f](const row_case& k) {
    f.pad_motions(0, check_kit::tables(f.c, k.motions));
    f.buttons(0, k.pressed, k.pressed, k.released);
    check_kit::gauge(f, k.tension, k.itigeki);
    slash_presses(f, k.presses);
    if (k.air) f.status(0, STATUS_AIRBORNE);
  });
}

// A computer side's motions are its command numbers; the mash is its command 22 alone, whatever its
// press history holds.
TEST(KRChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  struct cpu_case {
    int32_t number;
    uint32_t button;
    int16_t tension;
    uint32_t presses;
    int32_t want;
  };
  const cpu_case cases[] = {
      {4, kSlash, 5000, 0, 0x408005E},  {24, kHighSlash, 5000, 0, 0x4080066}, {24, kHighSlash, 4999, 0, -1},
      {1, kPunch, 0, 0, 0x208005C},     {1, kSlash, 0, 0, 0x208005D},         {3, kSlash, 0, 0, 0x2080062},
      {3, kKick, 0, 0, 0x208005F},      {22, kSlash, 0, 0, 0x2080064},        {22, kPunch, 0, 0, -1},
      {0, kSlash, 0, 32, -1},
  };
  kr_fight f({true, 0, 0});
  const auto got = check_kit::run_cases(f, 0, via::SPECIAL, cases, [&f](const cpu_case& k) {
    f.cpu_command(0, k.number);
    f.buttons(0, k.button);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
    slash_presses(f, k.presses);
  });
  check_kit::expect_started(got, cases, check_kit::by_command{});
}

// The taunts start without a draw; in a replay the recorded seed is taken first.
TEST(KRChecks, TauntsAlwaysStartAndTakeTheReplaysSeed) {
  for (via check : {via::EXCITE, via::RESPECT}) {
    const int32_t want = check == via::EXCITE ? 0x2080050 : 0x2080051;
    kr_fight f;
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    EXPECT_EQ(f.taunt_act(0, check, 0x1234), want);
    EXPECT_EQ(f.taunt_act(0, check, 0x1235), want);
    f.c.st_u32(seed, 0x9999);
    if (check == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    f.buttons(0, kTaunt);
    EXPECT_EQ(f.check(0, check), (check_result{1, want, false, 0}));
    EXPECT_EQ(f.c.ld_u32(seed), 0x9999u) << "no draw";
    f.replaying(0x2468);
    f.c.st(f.kr(), CharacterWork::attackflags, 0u);
    f.c.st(f.kr(), CharacterWork::actno, uint16_t(0));
    EXPECT_EQ(f.check(0, check).act, want);
    EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 0) << "the recorded seed itself";
  }
}

// KR's own guard special: act 0x6A with the fade bit, from 5,000 tension outside the instant-kill
// mode, on the ground, two buttons and forward or down-forward (down alone fails); no sound.
TEST(KRChecks, TheGuardSpecial) {
  const check_result started{1, 0x308006A, false, 0};
  const own_guard_case cases[] = {
      {"5,000 forward", 5000, 0, false, KEY_FORWARD, started},
      {"5,000 down-forward", 5000, 0, false, KEY_FORWARD | KEY_DOWN, started},
      {"4,999", 4999, 0, false, KEY_FORWARD, kNothing},
      {"instant-kill mode 1", 10000, 1, false, KEY_FORWARD, kNothing},
      {"instant-kill mode 2", 10000, 2, false, KEY_FORWARD, kNothing},
      {"airborne", 10000, 0, true, KEY_FORWARD, kNothing},
      {"down alone", 10000, 0, false, KEY_DOWN, kNothing},
  };
  kr_fight f({true, 0, 0});
  battle_kit::sound_rig sounds{f.t};
  sounds.sent();
  check_kit::expect_cases(f, 0, via::GUARD, cases, [&f](const own_guard_case& k) { check_kit::own_guard_state(f, k); });
  EXPECT_TRUE(sounds.sent().empty()) << "no sound";
}

// The instant kill first (four buttons arm, the record's command kills), then the drinking move with
// its one draw: a draw whose low two bits are 0 spills (0x69), any other drinks (0x67).
TEST(KRChecks, TheInstantKillThenTheDrinkingMove) {
  struct kill_case {
    const char* what;
    uint8_t mode;
    int32_t motion, button;
    uint32_t pressed;
    bool tatsumaki;
    uint32_t draw;
    bool air;
    check_result want;
    int32_t draws;
  };
  const uint32_t all = kPunch | kKick | kSlash | kHighSlash;
  const kill_case cases[] = {
      {"mode 0, four buttons", 0, 0, 0, all, true, 1, false, {1, 0x2080055, false, 0}, 0},
      {"mode 1, the command", 1, 1, 1, all, true, 1, false, {1, 0x2080057, false, 0}, 0},
      {"mode 2: the drink", 2, 1, 1, all, true, 1, false, {1, 0x2080067, false, 0}, 1},
      {"drink, draw 0x1235", 0, 0, 0, kPunch, true, 0x1235, false, {1, 0x2080067, false, 0}, 1},
      {"drink, draw 0x1236", 0, 0, 0, kPunch, true, 0x1236, false, {1, 0x2080067, false, 0}, 1},
      {"spill, draw 0x1234", 0, 0, 0, kPunch, true, 0x1234, false, {1, 0x2080069, false, 0}, 1},
      {"spill, draw 0", 0, 0, 0, kPunch, true, 0, false, {1, 0x2080069, false, 0}, 1},
      {"Punch without the motion", 0, 0, 0, kPunch, false, 0, false, kNothing, 0},
      {"the motion with Kick", 0, 0, 0, kKick, true, 0, false, kNothing, 0},
      {"airborne", 0, 0, 0, all, true, 0, true, kNothing, 0},
  };
  kr_fight f({true, 0, 0});
  for (const kill_case& k : cases) {
    const auto kept = f.keep();
    f.cpu_command(0, k.tatsumaki ? 3 : 0);
    f.buttons(0, k.pressed);
    f.c.st(f.data(0), PlayerData::itigekimode, k.mode);
    f.itigeki_answers(k.motion, k.button);
    if (k.air) f.status(0, STATUS_AIRBORNE);
    const uint32_t seed = battle_kit::seed_before(k.draw);
    f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), seed);
    EXPECT_EQ(f.check(0, via::NO_CANCEL), k.want) << k.what;
    EXPECT_EQ(char_kit::char_fight::seed_steps(seed, f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed))), k.draws) << k.what;
    f.restore(kept);
  }
}

}  // namespace kr_checks_test
