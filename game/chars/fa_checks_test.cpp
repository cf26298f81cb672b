// FA's checks through the real dispatchers: the special rows (the supers' tension and the instant-kill
// mode, the item flag, the grab's close and far versions, the air row and its missing class), the
// computer's command numbers, the taunts' one draw and the replay's seed, FA's own guard special, the
// instant kill, and the follow-up checks of the grab chain and the waiting state.
#include <gtest/gtest.h>

#include "game/battle/cpu.h"
#include "game/battle/player_main.h"
#include "game/battle/round.h"
#include "game/battle/rows/bounds.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/special_checks.h"
#include "game/battle/throws.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/fa_kit.h"
#include "game/records/rows/replay.h"

namespace fa_checks_test {

using fa_kit::fa_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace fa_kit;    // the button bits

TEST(FAChecks, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(
      brc_fns_fa_checks, {"FA_SpecialAttackCheck", "FA_ExciteCommnadCheck", "FA_RespectCommnadCheck",
                          "FA_GuardSpecialAttackCheck", "FA_NoCancelAttackCheck", "FAHW1CommandCheck",
                          "FAHW1cCommandCheck", "FAHW1dCommandCheck", "FAHW1fCommandCheck", "FAHW6CommandCheck"});
  EXPECT_EQ(brc_fns_fa_checks.size(), 10u);
}

TEST(FAChecks, TheEnginesEntriesReachFAsChecksAndTable) {
  fa_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_FA), f.addr("FA_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::directory_table(brc_data_fa_acts, CHR_FA), "FAActionTable");
}

// One special-check state and what it starts.
struct row_case {
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  uint32_t pressed;
  uint32_t released = 0;
  int16_t tension = 0;
  bool air = false;
  uint8_t itigeki = 0;
  uint32_t attackflags = 0;
  bool item = false;      // one of FA's items is out
  int32_t distance = 0;   // the throw distance
  bool unthrowable = false;
  uint8_t kind = 0;
  check_result want = kNothing;
};

constexpr uint32_t kSpecial = ATTACK_SUPER_USED, kSuper = ATTACK_SUPER_TOO_USED;

TEST(FAChecks, SpecialRows) {
  const row_case cases[] = {
      {"super 0x69", {Hadoux2}, kSlash, 0, 5000, false, 0, 0, false, 0, false, 0, {1, 0x4080069, false, 0}},
      {"super 0x69 on a release", {Hadoux2}, 0, kSlash, 5000, false, 0, 0, false, 0, false, 0,
       {1, 0x4080069, false, 0}},
      {"super 0xC8", {Hadoux2}, kPunch, 0, 5000, false, 0, 0, false, 0, false, 0, {1, 0x40800C8, false, 0}},
      {"super at 4,999", {Hadoux2}, kSlash, 0, 4999},
      {"super in instant-kill mode 1", {Hadoux2}, kSlash, 0, 10000, false, 1},
      {"super in instant-kill mode 2", {Hadoux2}, kPunch, 0, 10000, false, 2},
      // Too little tension: the same input read as a Hadou starts the item toss.
      {"super short, Hadou Punch", {Hadoux2, Hadou}, kPunch, 0, 4999, false, 0, 0, false, 0, false, 0,
       {1, 0x2080060, false, 0}},
      {"Yoga Kick", {Yoga}, kKick, 0, 0, false, 0, 0, false, 0, false, 0, {1, 0x2080079, false, 0}},
      {"Hadou Punch", {Hadou}, kPunch, 0, 0, false, 0, 0, false, 0, false, 0, {1, 0x2080060, false, 0}},
      {"Hadou Slash", {Hadou}, kSlash, 0, 0, false, 0, 0, false, 0, false, 0, {1, 0x2080056, false, 0}},
      // An item out blocks the toss only.
      {"item out: Hadou Punch", {Hadou}, kPunch, 0, 0, false, 0, 0, true},
      {"item out: Hadou Punch and Slash", {Hadou}, kPunch | kSlash, 0, 0, false, 0, 0, true, 0, false, 0,
       {1, 0x2080056, false, 0}},
      {"item out: Hadou and Tatsumaki Punch", {Hadou, Tatsumaki}, kPunch, 0, 0, false, 0, 0, true, 0, false, 0,
       {1, 0x208007B, false, 0}},
      // The grab: close against a throwable opponent nearer than 10,000, far otherwise; EX its own.
      {"grab at 9,999", {Tatsumaki}, kHighSlash, 0, 0, false, 0, 0, false, 9999, false, 0,
       {1, 0x208007A, false, 0}},
      {"grab at 10,000", {Tatsumaki}, kHighSlash, 0, 0, false, 0, 0, false, 10000, false, 0,
       {1, 0x20800BE, false, 0}},
      {"grab, unthrowable", {Tatsumaki}, kHighSlash, 0, 0, false, 0, 0, false, 0, true, 0,
       {1, 0x20800BE, false, 0}},
      {"EX grab close", {Tatsumaki}, kHighSlash, 0, 0, false, 0, 0, false, 0, false, KIND_EX,
       {1, 0x20800CD, false, 0}},
      {"EX grab far", {Tatsumaki}, kHighSlash, 0, 0, false, 0, 0, false, 20000, false, KIND_EX,
       {1, 0x20800CD, false, 0}},
      {"Tatsumaki Punch", {Tatsumaki}, kPunch, 0, 0, false, 0, 0, false, 0, false, 0, {1, 0x208007B, false, 0}},
      {"Tatsumaki Kick", {Tatsumaki}, kKick, 0, 0, false, 0, 0, false, 0, false, 0, {1, 0x20800A8, false, 0}},
      {"Tatsumaki Slash", {Tatsumaki}, kSlash, 0, 0, false, 0, 0, false, 0, false, 0, {1, 0x208007D, false, 0}},
      // The air: Hadou and High Slash only, a plain attack refused after a special, still answering 1.
      {"air Hadou High Slash", {Hadou}, kHighSlash, 0, 0, true, 0, 0, false, 0, false, 0, {1, 0x8005E, false, 0}},
      {"air after a special", {Hadou}, kHighSlash, 0, 0, true, 0, kSpecial, false, 0, false, 0,
       {1, -1, false, kSpecial}},
      {"air Hadou Punch", {Hadou}, kPunch, 0, 0, true},
      {"air Tatsumaki", {Tatsumaki}, kHighSlash, 0, 0, true},
      {"air Yoga", {Yoga}, kKick, 0, 0, true},
      {"air super", {Hadoux2}, kSlash, 0, 10000, true},
  };
  fa_fight f;
  check_kit::expect_cases(f, 0, via::SPECIAL, cases, [&f](const row_case& k) {
    f.pad_motions(0, check_kit::tables(f.c, k.motions));
    f.buttons(0, k.pressed, 0, k.released);
    check_kit::gauge(f, k.tension, k.itigeki);
    f.c.st(f.data(0), PlayerData::objflags, uint8_t(k.item ? 1 : 0));
    f.c.st(f.me(), CharacterWork::attackflags, k.attackflags);
    f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    f.c.st(f.data(1), PlayerData::throwguard, int16_t(k.unthrowable ? 1 : 0));
    SetThrowDist(f.c, k.distance);
    if (k.air) f.status(0, STATUS_AIRBORNE);
  });
}

// A throw-proof status of the opponent is as good as distance for the far grab.
TEST(FAChecks, AThrowProofOpponentGetsTheFarGrab) {
  fa_fight f;
  const auto got = f.check_rows(0, via::SPECIAL, {[&] {
                                  f.pad_motions(0, {Tatsumaki(f.c)});
                                  f.buttons(0, kHighSlash);
                                  SetThrowDist(f.c, 0);
                                  f.status(1, STATUS_AIRBORNE);
                                }});
  EXPECT_EQ(got[0].act, 0x20800BE);
}

TEST(FAChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  struct cpu_case {
    int32_t number;
    uint32_t button;
    int16_t tension;
    int32_t want;
  };
  const cpu_case cases[] = {
      {4, kSlash, 5000, 0x4080069}, {4, kPunch, 5000, 0x40800C8}, {4, kSlash, 4999, -1},  // nothing else is 4
      {8, kKick, 0, 0x2080079},     {1, kPunch, 0, 0x2080060},    {1, kSlash, 0, 0x2080056},
      {3, kPunch, 0, 0x208007B},    {3, kKick, 0, 0x20800A8},     {3, kSlash, 0, 0x208007D},
      {3, kHighSlash, 0, 0x20800BE}, {2, kPunch, 0, -1},
  };
  fa_fight f({true, 0, 0});
  const auto got = check_kit::run_cases(f, 0, via::SPECIAL, cases, [&f](const cpu_case& k) {
    f.cpu_command(0, k.number);
    f.buttons(0, k.button);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
    SetThrowDist(f.c, 20000);
  });
  check_kit::expect_started(got, cases, check_kit::by_command{});
}

// The taunts: one step of the generator, the new seed's bit 0 picks.
TEST(FAChecks, TauntsTakeOneDrawEach) {
  fa_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x2080052);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x4321), 0x2080051);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x4320), 0x20800BA);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  f.c.st_u32(seed, 0x9999);
  f.buttons(0, kTaunt);
  f.check(0, via::EXCITE);
  EXPECT_EQ(char_kit::char_fight::seed_steps(0x9999, f.c.ld_u32(seed)), 1);
}

TEST(FAChecks, TauntsTakeTheReplaysSeedFirst) {
  for (via check : {via::EXCITE, via::RESPECT}) {
    fa_fight f;
    f.replaying(0x2468);
    if (check == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    std::vector<int32_t> acts;
    for (uint32_t junk : {0x1111u, 0x2222u}) {
      f.c.st_u32(seed, junk);
      f.buttons(0, kTaunt);
      f.c.st(f.me(), CharacterWork::attackflags, 0u);
      acts.push_back(f.check(0, check).act);
      EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 1) << "the recorded seed, stepped once";
      f.c.st(f.me(), CharacterWork::actno, uint16_t(0));
    }
    EXPECT_EQ(acts[0], acts[1]);
    EXPECT_NE(acts[0], -1);
  }
}

// FA's own guard special: act 0x9C with the fade bit, from 5,000 tension outside the instant-kill
// mode, on the ground, two buttons and forward or down-forward; the act, not the check, pays.
TEST(FAChecks, TheGuardSpecial) {
  const check_result started{1, 0x308009C, false, 0};
  const own_guard_case cases[] = {
      {"5,000 forward", 5000, 0, false, KEY_FORWARD, started},
      {"5,000 down-forward", 5000, 0, false, KEY_FORWARD | KEY_DOWN, started},
      {"4,999", 4999, 0, false, KEY_FORWARD, kNothing},
      {"instant-kill mode 1", 10000, 1, false, KEY_FORWARD, kNothing},
      {"instant-kill mode 2", 10000, 2, false, KEY_FORWARD, kNothing},
      {"airborne", 10000, 0, true, KEY_FORWARD, kNothing},
      {"no direction", 10000, 0, false, 0, kNothing},
  };
  fa_fight f({true, 0, 0});
  const auto kept = f.keep();
  for (size_t i = 0; i < std::size(cases); ++i) {
    f.restore(kept);
    check_kit::own_guard_state(f, cases[i]);
    EXPECT_EQ(f.check(0, via::GUARD), cases[i].want) << cases[i].what;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::tension), cases[i].tension) << "the act pays, not the check";
  }
  // The status bit is set before the request: an act started at once clears it, one left pending in
  // hit stop keeps it.
  f.restore(kept);
  check_kit::own_guard_state(f, cases[0]);
  f.c.st(f.me(), CharacterWork::hitstop, uint8_t(3));
  EXPECT_EQ(f.check(0, via::GUARD), (check_result{1, 0x308009C, true, kSpecial}));
  EXPECT_NE(f.c.ld(f.me(), CharacterWork::status) & STATUS_WIN, 0u);
}

// The instant kill: four buttons arm the mode (0x63); armed, the record's command starts the kill
// (0x66); running, nothing; in the air, nothing.
TEST(FAChecks, TheInstantKill) {
  const kill_case cases[] = {
      {"mode 0, four buttons", 0, 0, 0, false, {1, 0x2080063, false, 0}},
      {"mode 1, the command", 1, 1, 1, false, {1, 0x2080066, false, 0}},
      {"mode 1, the motion alone: four buttons", 1, 1, 0, false, {1, 0x2080063, false, 0}},
      {"mode 2", 2, 1, 1, false, kNothing},
      {"airborne", 1, 1, 1, true, kNothing},
  };
  fa_fight f({true, 0, 0});
  check_kit::expect_instant_kill(f, cases);
}

// After the grab hits: back held carries (0x81) unless the opponent is airborne or down; otherwise
// the act's end names 0x83. The check answers 0 either way.
TEST(FAChecks, TheGrabsCheckCarriesOnBack) {
  struct carry_case {
    const char* what;
    uint32_t held;
    uint32_t foe_status;
    bool ended;
    check_result want;
  };
  const carry_case cases[] = {
      {"back, grounded", KEY_BACK, 0, false, {0, 0x80081, false, 0}},
      {"back, airborne", KEY_BACK, STATUS_AIRBORNE, false, kNothing},
      {"back, down", KEY_BACK, STATUS_DOWN, false, kNothing},
      {"back, airborne, ended", KEY_BACK, STATUS_AIRBORNE, true, {0, FA_ACT_HW1B, true, 0}},
      {"nothing held, ended", 0, 0, true, {0, FA_ACT_HW1B, true, 0}},
  };
  fa_fight f;
  check_kit::expect_cases(f, 0, via::EX_CHECK, cases, [&f](const carry_case& k) {
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("FAHW1CommandCheck"));
    f.keys(0, k.held);
    f.status(1, k.foe_status);
    f.c.st(f.me(), CharacterWork::animestate, uint16_t(k.ended ? ANIME_FINISHED : 0));
  });
}

// The three follow-up checks: the motion and a new Punch press set the flag; a release, another
// button or no motion do not. None starts anything.
TEST(FAChecks, TheFollowUpsMarkOnAPressOnly) {
  struct follow_case {
    table_of motion;
    uint32_t pressed, released;
    uint8_t flag;
  };
  const follow_case cases[] = {{Hadou, kPunch, 0, 1}, {Hadou, 0, kPunch, 0}, {Hadou, kSlash, 0, 0}, {Tatsumaki, kPunch, 0, 0}};
  for (const char* check : {"FAHW1cCommandCheck", "FAHW1dCommandCheck", "FAHW1fCommandCheck"})
    for (const follow_case& k : cases) {
      fa_fight f;
      f.c.st(f.data(0), PlayerData::ex_check, f.addr(check));
      f.pad_motions(0, {k.motion(f.c)});
      f.buttons(0, k.pressed, 0, k.released);
      EXPECT_EQ(f.check(0, via::EX_CHECK), kNothing) << check;
      EXPECT_EQ(f.c.ld(f.data(0), FA_FOLLOW_UP), k.flag) << check << " " << k.pressed << "/" << k.released;
    }
}

// The waiting state's exits in their order while the fight runs; down (plain 0xA7) when none matched,
// and the only exit while the fight does not run.
TEST(FAChecks, TheWaitingStatesExitsInOrderAndDownAlways) {
  struct exit_case {
    const char* what;
    int32_t referee;
    int32_t move;  // the computer's move word: its dash and back step
    uint32_t held, pressed;
    check_result want;
  };
  const exit_case cases[] = {
      {"back step before High Slash", REFEREE_FIGHTING, CPU_MOVE_BACK_STEP, 0, kHighSlash, {0, 0x20800A6, false, 0}},
      {"dash before High Slash", REFEREE_FIGHTING, CPU_MOVE_DASH, 0, kHighSlash, {0, 0x20800A5, false, 0}},
      {"High Slash before Punch", REFEREE_FIGHTING, 0, 0, kHighSlash | kPunch, {0, 0x2080059, false, 0}},
      {"Punch before Kick", REFEREE_FIGHTING, 0, 0, kPunch | kKick, {0, 0x20800C5, false, 0}},
      {"Kick", REFEREE_FIGHTING, 0, 0, kKick, {0, 0x20800C6, false, 0}},
      {"Kick over down", REFEREE_FIGHTING, 0, KEY_DOWN, kKick, {0, 0x20800C6, false, 0}},
      {"down", REFEREE_FIGHTING, 0, KEY_DOWN, 0, {0, FA_ACT_HW6_DOWN, false, 0}},
      {"not fighting: down over High Slash", 3, 0, KEY_DOWN, kHighSlash, {0, FA_ACT_HW6_DOWN, false, 0}},
      {"not fighting: Punch", 3, 0, 0, kPunch, kNothing},
      {"not fighting: dash", 3, CPU_MOVE_DASH, 0, 0, kNothing},
      {"nothing", REFEREE_FIGHTING, 0, 0, 0, kNothing},
  };
  fa_fight f({true, 0, 0});
  check_kit::expect_cases(f, 0, via::EX_CHECK, cases, [&f](const exit_case& k) {
    f.cpu(0, k.move, 0);
    f.keys(0, k.held, k.pressed);
    f.c.st(f.data(0), PlayerData::ex_check, f.addr("FAHW6CommandCheck"));
    f.c.st_u32(core_addr(f.c, brc_sym_RefereeState), uint32_t(k.referee));
  });
}

}  // namespace fa_checks_test
