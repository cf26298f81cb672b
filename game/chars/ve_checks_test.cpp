// VE's checks through the real dispatchers: the special rows (the kinds' kick moves, the charge
// motions on a press or a release, the ground super's tension and the instant-kill mode, the air moves
// at any height and the air super), the computer's command numbers, the excite taunt's one draw and
// the respect taunt's one act, the common guard cancel with VE's act, and the instant kill.
#include <gtest/gtest.h>

#include "game/battle/rows/special_checks.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/ve_kit.h"

namespace ve_checks_test {

using ve_kit::ve_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace ve_kit;    // the button bits

TEST(VEChecks, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(brc_fns_ve_checks,
                                           {"VE_SpecialAttackCheck", "VE_ExciteCommnadCheck", "VE_RespectCommnadCheck",
                                            "VE_GuardSpecialAttackCheck", "VE_NoCancelAttackCheck"});
  EXPECT_EQ(brc_fns_ve_checks.size(), 5u);
}

TEST(VEChecks, TheEnginesNoCancelEntryReachesVEsCheck) {
  ve_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_VE), f.addr("VE_NoCancelAttackCheck"));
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
  uint8_t kind = 0;
  int32_t height = 0;  // y while airborne
  uint32_t attackflags = 0;
  check_result want = kNothing;
};

constexpr uint32_t kSpecial = ATTACK_SUPER_USED, kSuper = ATTACK_SUPER_TOO_USED;

TEST(VEChecks, SpecialRows) {
  const row_case cases[] = {
      // The ground super: more than 4,999 tension, never in the instant-kill mode (the tension reads 0).
      {"Geiza Slash at 5,000", {Geiza}, kSlash, 0, 5000, false, 0, 0, 0, 0, {1, 0x4080070, false, 0}},
      {"Geiza Slash at 4,999", {Geiza}, kSlash, 0, 4999},
      {"Geiza Slash in kill mode 1", {Geiza}, kSlash, 0, 10000, false, 1},
      {"Geiza Slash in kill mode 2", {Geiza}, kSlash, 0, 10000, false, 2},
      // The warp kick is the normal kind's; the EX kind's same input goes on to the summersault.
      {"Syoryu Kick", {Syoryu}, kKick, 0, 0, false, 0, 0, 0, 0, {1, 0x208005B, false, 0}},
      {"EX Syoryu Kick", {Syoryu}, kKick, 0, 0, false, 0, KIND_EX},
      {"EX Syoryu and Hadou Kick", {Syoryu, Hadou}, kKick, 0, 0, false, 0, KIND_EX, 0, 0, {1, 0x2080054, false, 0}},
      {"Hadou Kick, normal kind", {Hadou}, kKick},
      {"Syoryu Slash", {Syoryu}, kSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080061, false, 0}},
      {"Syoryu High Slash", {Syoryu}, kHighSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080062, false, 0}},
      {"down-up Slash", {DownTAMEUp45}, kSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080053, false, 0}},
      {"down-up High Slash", {DownTAMEUp45}, kHighSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080099, false, 0}},
      {"back-forward Slash released", {LeftTAMERight45}, 0, kSlash, 0, false, 0, 0, 0, 0, {1, 0x2080060, false, 0}},
      {"back-forward High Slash", {LeftTAMERight45}, kHighSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080097, false, 0}},
      {"back-forward Punch", {LeftTAMERight45}, kPunch},
      {"reverse Yoga Punch", {GyakuYoga}, kPunch, 0, 0, false, 0, 0, 0, 0, {1, 0x208005A, false, 0}},
      {"reverse Yoga Kick", {GyakuYoga}, kKick, 0, 0, false, 0, 0, 0, 0, {1, 0x2080065, false, 0}},
      {"reverse Yoga Slash", {GyakuYoga}, kSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080066, false, 0}},
      {"reverse Yoga High Slash", {GyakuYoga}, kHighSlash, 0, 0, false, 0, 0, 0, 0, {1, 0x2080067, false, 0}},
      // A motion without its buttons lets the later rows run.
      {"Syoryu Punch, reverse Yoga Punch", {Syoryu, GyakuYoga}, kPunch, 0, 0, false, 0, 0, 0, 0,
       {1, 0x208005A, false, 0}},
      // The air: the dives at any height, the EX kind's summersault, the air super; the ground rows none.
      {"air Hadou Slash, low", {Hadou}, kSlash, 0, 0, true, 0, 0, -100, 0, {1, 0x2090058, false, 0}},
      {"air Hadou Slash, high", {Hadou}, kSlash, 0, 0, true, 0, 0, -40000, 0, {1, 0x2090058, false, 0}},
      {"air Hadou High Slash", {Hadou}, kHighSlash, 0, 0, true, 0, 0, -10000, 0, {1, 0x2090072, false, 0}},
      {"air Hadou Kick", {Hadou}, kKick, 0, 0, true, 0, 0, -10000},
      {"air EX Hadou Kick", {Hadou}, kKick, 0, 0, true, 0, KIND_EX, -10000, 0, {1, 0x2090054, false, 0}},
      {"air super", {Hadoux2}, kHighSlash, 0, 5000, true, 0, 0, -10000, 0, {1, 0x20900A6, false, 0}},
      {"air super at 4,999", {Hadoux2}, kHighSlash, 0, 4999, true, 0, 0, -10000},
      {"air super at 4,999, Hadou", {Hadoux2, Hadou}, kHighSlash, 0, 4999, true, 0, 0, -10000, 0,
       {1, 0x2090072, false, 0}},
      // The air super has the special class: a special before it in the chain lets it start, a super
      // refuses it (and the check still answers 1).
      {"air super after a special", {Hadoux2}, kHighSlash, 0, 5000, true, 0, 0, -10000, kSpecial,
       {1, 0x20900A6, false, 0}},
      {"air super after a super", {Hadoux2}, kHighSlash, 0, 5000, true, 0, 0, -10000, kSuper,
       {1, -1, false, kSuper}},
      {"air Geiza Slash", {Geiza}, kSlash, 0, 10000, true, 0, 0, -10000},
      {"air reverse Yoga Punch", {GyakuYoga}, kPunch, 0, 0, true, 0, 0, -10000},
      {"ground Hadou Slash", {Hadou}, kSlash},
  };
  ve_fight f;
  check_kit::expect_cases(f, 0, via::SPECIAL, cases, [&f](const row_case& k) {
    f.pad_motions(0, check_kit::tables(f.c, k.motions));
    f.buttons(0, k.pressed, 0, k.released);
    check_kit::gauge(f, k.tension, k.itigeki);
    f.c.st(f.ve(), CharacterWork::attackflags, k.attackflags);
    f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    if (k.air) {
      f.status(0, STATUS_AIRBORNE);
      f.c.st(f.ve(), CharacterWork::posy, k.height);
    }
  });
}

TEST(VEChecks, AComputerSidesMotionsAreItsCommandNumbers) {
  struct cpu_case {
    int32_t number;
    uint32_t button;
    bool air;
    int32_t want;
  };
  const cpu_case cases[] = {
      {14, kSlash, false, 0x4080070}, {2, kSlash, false, 0x2080061},   {2, kKick, false, 0x208005B},
      {16, kSlash, false, 0x2080053}, {15, kHighSlash, false, 0x2080097}, {9, kKick, false, 0x2080065},
      {1, kKick, false, -1},          {1, kHighSlash, true, 0x2090072}, {4, kHighSlash, true, 0x20900A6},
      {3, kSlash, false, -1},
  };
  ve_fight f(0, 0, {true, 5000, 0});
  const auto got = check_kit::run_cases(f, 0, via::SPECIAL, cases, [&f](const cpu_case& k) {
    f.cpu_command(0, k.number);
    f.buttons(0, k.button);
    if (k.air) f.status(0, STATUS_AIRBORNE);
  });
  check_kit::expect_started(got, cases, check_kit::by_command{});
}

// The excite taunt: one step of the generator, an odd draw 0x50, an even one 0x9B; the respect taunt
// draws nothing and is always 0x51.
TEST(VEChecks, Taunts) {
  ve_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x208009B);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x4321), 0x2080051);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x4320), 0x2080051);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  for (via v : {via::EXCITE, via::RESPECT}) {
    f.c.st_u32(seed, 0x9999);
    f.buttons(0, kTaunt);
    if (v == via::RESPECT) f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    f.c.st(f.ve(), CharacterWork::attackflags, 0u);
    f.check(0, v);
    EXPECT_EQ(char_kit::char_fight::seed_steps(0x9999, f.c.ld_u32(seed)), v == via::EXCITE ? 1 : 0);
  }
}

TEST(VEChecks, TheExciteTauntTakesTheReplaysSeedFirst) {
  ve_fight f;
  f.replaying(0x2468);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  std::vector<int32_t> acts;
  for (uint32_t junk : {0x1111u, 0x2222u}) {
    f.c.st_u32(seed, junk);
    f.buttons(0, kTaunt);
    f.c.st(f.ve(), CharacterWork::attackflags, 0u);
    acts.push_back(f.check(0, via::EXCITE).act);
    EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 1) << "the recorded seed, stepped once";
    f.c.st(f.ve(), CharacterWork::actno, uint16_t(0));
  }
  EXPECT_EQ(acts[0], acts[1]);
  EXPECT_NE(acts[0], -1);
}

// The common guard cancel with VE's act 0x71: 5,000 tension, its sound.
TEST(VEChecks, TheGuardSpecialIsTheCommonOneWithVEsAct) {
  ve_fight f(0, 0, {true, 0, 0});
  battle_kit::sound_rig sounds(f.t);
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x3080071, false, 0}));
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{"49"});
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
}

// The instant kill: four buttons arm the mode (0x69); armed, the record's command starts the kill
// (0x6C); running, nothing; in the air, nothing.
TEST(VEChecks, TheInstantKill) {
  const kill_case cases[] = {
      {"mode 0, four buttons", 0, 0, 0, false, {1, 0x2080069, false, 0}},
      {"mode 1, the command", 1, 1, 1, false, {1, 0x208006C, false, 0}},
      {"mode 1, the motion alone: four buttons", 1, 1, 0, false, {1, 0x2080069, false, 0}},
      {"mode 2", 2, 1, 1, false, kNothing},
      {"airborne", 1, 1, 1, true, kNothing},
  };
  ve_fight f(0, 0, {true, 0, 0});
  check_kit::expect_instant_kill(f, cases);
}

}  // namespace ve_checks_test
