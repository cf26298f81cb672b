// DZ's checks through the real dispatchers: the special rows by kind byte with the tension edges, the
// object flags and the boss version's moves and bit orders; the taunts; the common guard special; the
// no-cancel check that never starts anything. And the contract: every name registered with its type.
#include <gtest/gtest.h>

#include "game/battle/player_main.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/dz_kit.h"
#include "game/records/rows/replay.h"

namespace dz_checks_test {

using dz_kit::dz_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace dz_kit;    // the button bits

// Two things are checked: the five names are registered as CheckFn, and DZ's entries in the
// no-cancel and special dispatch tables point at those functions, so the real dispatchers reach
// them.
TEST(DZChecks, EveryCheckIsRegisteredAsACheck) {
  const auto fns = dz_kit::functions();
  check_kit::expect_registered_as<CheckFn>(
      fns, {"DZ_SpecialAttackCheck", "DZ_ExciteCommnadCheck", "DZ_RespectCommnadCheck", "DZ_GuardSpecialAttackCheck",
            "DZ_NoCancelAttackCheck"});
  dz_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_DZ), f.addr("DZ_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_DZ), f.addr("DZ_SpecialAttackCheck"));
}

// One special-check state: what the normal (kind 0) and the EX kind (kind 4) start (0 none), and the
// bit orders it leaves (they start at 9, 9, 9, 9).
struct row_case {
  // Labels a failure, together with the kind byte that was being run.
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  // Button bits pressed; where a case presses two buttons, the earlier row or order entry wins.
  uint32_t buttons;
  uint8_t objects = 0;
  // Stored as the gauge: the laser row needs at least 10,000, and the grab and ray rows pass at
  // 5,000 but not at 4,999.
  int16_t tension = 0;
  // Stored into GameInfo::boss[0]; is_boss accepts exactly 1, so the case with 2 runs as the
  // normal version.
  int32_t boss = 0;
  // Sets STATUS_AIRBORNE; every row is GROUND-only, so in the air only the boss orders can change.
  bool air = false;
  // Expected act for kind 0, then for KIND_EX; only the grab and ray rows differ, starting
  // 0x208009B and 0x2080097 for EX.
  std::array<int32_t, 2> want = {};
  // 9 is the value each run writes first, so a slot still at 9 was left untouched.
  std::array<uint8_t, 4> orders = {9, 9, 9, 9};
};

// All three flags together, so the boss rows are shown to ignore whatever is out.
constexpr uint8_t kAllObjects = DZ_OBJ_BIT | DZ_OBJ_SHOOTER | DZ_OBJ_SWORD;

// Worked case: the boss presses Kick with a bit out. no_bit fails, and the boss rows have no bits
// move, so special_rows finds nothing. The order loop then writes {2, 2, 2, 0}.
TEST(DZChecks, SpecialRowsByKind) {
  const row_case cases[] = {
      {"laser super at a full gauge", {GRAY}, kHighSlash, 0, 10000, 0, false, {0x2080060, 0x2080060}},
      {"laser super at 9,999", {GRAY}, kHighSlash, 0, 9999, 0, false, {0, 0}},
      {"laser super in the air", {GRAY}, kHighSlash, 0, 10000, 0, true, {0, 0}},
      {"grab super at 5,000", {Hard1}, kPunch, 0, 5000, 0, false, {0x2080061, 0x208009B}},
      {"grab super at 4,999", {Hard1}, kPunch, 0, 4999, 0, false, {0, 0}},
      {"ray super at 5,000", {FireWheel}, kSlash, 0, 5000, 0, false, {0x208005E, 0x2080097}},
      {"ray super at 4,999", {FireWheel}, kSlash, 0, 4999, 0, false, {0, 0}},
      {"the grab super before the ray super", {Hard1, FireWheel}, kPunch | kSlash, 0, 5000, 0, false,
       {0x2080061, 0x208009B}},
      {"sword Slash", {Hadou}, kSlash, 0, 0, 0, false, {0x2080055, 0x2080055}},
      {"sword High Slash", {Hadou}, kHighSlash, 0, 0, 0, false, {0x2080057, 0x2080057}},
      {"sword out", {Hadou}, kSlash, DZ_OBJ_SWORD, 0, 0, false, {0, 0}},
      {"sword out, other objects' flags don't count", {Hadou}, kHighSlash, DZ_OBJ_BIT | DZ_OBJ_SHOOTER, 0, 0, false,
       {0x2080057, 0x2080057}},
      {"boss: sword Slash with the sword out", {Hadou}, kSlash, kAllObjects, 0, 1, false, {0x2080055, 0x2080055}},
      {"boss: sword High Slash with the sword out", {Hadou}, kHighSlash, kAllObjects, 0, 1, false,
       {0x2080057, 0x2080057}},
      {"shooter", {GyakuSyoryu}, kSlash, 0, 0, 0, false, {0x208005F, 0x208005F}},
      {"shooter out", {GyakuSyoryu}, kSlash, DZ_OBJ_SHOOTER, 0, 0, false, {0, 0}},
      {"boss: shooter out", {GyakuSyoryu}, kSlash, kAllObjects, 0, 1, false, {0x208005F, 0x208005F}},
      {"bits Punch", {Tatsumaki}, kPunch, 0, 0, 0, false, {0x2080056, 0x2080056}},
      {"bits Kick", {Tatsumaki}, kKick, 0, 0, 0, false, {0x2080094, 0x2080094}},
      {"bits Slash", {Tatsumaki}, kSlash, 0, 0, 0, false, {0x2080095, 0x2080095}},
      {"bits High Slash", {Tatsumaki}, kHighSlash, 0, 0, 0, false, {0x2080096, 0x2080096}},
      {"bits Punch with High Slash: Punch first", {Tatsumaki}, kPunch | kHighSlash, 0, 0, 0, false,
       {0x2080056, 0x2080056}},
      {"bits with a bit out", {Tatsumaki}, kKick, DZ_OBJ_BIT, 0, 0, false, {0, 0}},
      {"boss: bits with a bit out write the orders instead", {Tatsumaki}, kKick, DZ_OBJ_BIT, 0, 1, false, {0, 0},
       {2, 2, 2, 0}},
      {"a sword move that cannot start falls to the bits", {Hadou, Tatsumaki}, kSlash, DZ_OBJ_SWORD, 0, 0, false,
       {0x2080095, 0x2080095}},
      {"the sword before the bits", {Hadou, Tatsumaki}, kSlash, 0, 0, 0, false, {0x2080055, 0x2080055}},
      {"boss: Punch alone", {}, kPunch, 0, 0, 1, false, {0, 0}, {1, 1, 1, 0}},
      {"boss: Kick alone", {}, kKick, 0, 0, 1, false, {0, 0}, {2, 2, 2, 0}},
      {"boss: Slash alone", {}, kSlash, 0, 0, 1, false, {0, 0}, {5, 5, 0, 0}},
      {"boss: High Slash alone", {}, kHighSlash, 0, 0, 1, false, {0, 0}, {1, 4, 0, 0}},
      {"boss: Kick and Slash: Kick first", {}, kKick | kSlash, 0, 0, 1, false, {0, 0}, {2, 2, 2, 0}},
      {"boss: no button leaves the orders", {}, 0, 0, 0, 1, false, {0, 0}},
      {"boss: in the air, no special but the orders", {Hadou}, kPunch | kSlash, 0, 0, 1, true, {0, 0}, {1, 1, 1, 0}},
      {"normal: Punch alone writes nothing", {}, kPunch, 0, 0, 0, false, {0, 0}},
      {"a colour word of 2 is no boss", {}, kPunch, 0, 0, 2, false, {0, 0}},
  };
  dz_fight f;
  // Kept in the same order as want's two entries; kinds[i] names the kind when a failure is
  // reported.
  const uint8_t kinds[] = {0, KIND_EX};
  check_kit::expect_acts_by_kind(
      f, 0, via::SPECIAL, cases, kinds,
      [&f](const row_case& k, uint8_t kind) {
        check_kit::special_input(f, check_kit::tables(f.c, k.motions), k.buttons, kind);
        f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
        if (k.air) f.status(0, STATUS_AIRBORNE);
        f.c.st(f.data(0), PlayerData::objflags, k.objects);
        f.c.st(f.data(0), PlayerData::tension, k.tension);
        // Reseeded each run, so orders written by one case or kind cannot leak into the next.
        f.orders({9, 9, 9, 9});
      },
      [&f, &kinds](const row_case& k, size_t i) {
        // The four order slots are read after the check; cases with no orders member still expect
        // the 9s.
        const std::array<uint8_t, 4> orders = {f.order(0), f.order(1), f.order(2), f.order(3)};
        EXPECT_EQ(orders, k.orders) << k.what << ", kind " << int(kinds[i]);
      });
}

// The fight is built with 10,000 tension and its third setting at 1, which the test's name gives
// as instant-kill mode. full_gauge reads the gauge through GetTensionVal, and here the laser row
// starts nothing.
TEST(DZChecks, TheSuperReadsNoTensionInInstantKillMode) {
  dz_fight f(0, 0, {false, 10000, 1});
  f.pad_motions(0, {GRAY(f.c)});
  f.buttons(0, kHighSlash);
  EXPECT_EQ(f.check(0, via::SPECIAL), kNothing);
}

// Four fields of hitstop do not block the check: the bits' Slash row still gives 0x2080095, with
// the result's third field expected true.
TEST(DZChecks, ASpecialInHitStopWaitsAndStillCounts) {
  dz_fight f;
  f.pad_motions(0, {Tatsumaki(f.c)});
  f.buttons(0, kSlash);
  f.c.st(f.dz(), CharacterWork::hitstop, uint8_t(4));
  EXPECT_EQ(f.check(0, via::SPECIAL), (check_result{1, 0x2080095, true, ATTACK_SUPER_USED}));
}

// Excite gives 0x50 on both seeds. Respect XORs 0x53 with the drawn bit, so two seeds one apart
// give 0x53 and 0x52.
TEST(DZChecks, TheTaunts) {
  dz_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x2080050);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050) << "no random pick";
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x1234), 0x2080053);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 0x1235), 0x2080052);
}

// In a replay the draw comes from the replay's seed, 0x2468, and not from the 0x1111 stored in
// RandomSeed.
TEST(DZChecks, TheRespectTauntReseedsInAReplay) {
  dz_fight f;
  f.replaying(0x2468);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  f.c.st_u32(seed, 0x1111);
  f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
  f.buttons(0, kTaunt);
  const check_result got = f.check(0, via::RESPECT);
  // Expected bit: the low bit of one generator step taken from 0x2468.
  const int32_t bit = int32_t((0x2468u * RANDOM_MULTIPLIER + RANDOM_INCREMENT) & 1);
  EXPECT_EQ(got, (check_result{1, 0x2080053 ^ bit, false, 0}));
  // The stored seed must be exactly one step past 0x2468, so the check draws once.
  EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 1);
}

// The common check with act 0x7A gives 0x308007A and sends sound "49" at 5,000 gauge; at 4,999
// nothing starts.
TEST(DZChecks, TheGuardSpecialIsTheCommonOne) {
  dz_fight f(0, 0, {true, 5000, 0});
  battle_kit::sound_rig sounds(f.t);
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x308007A, false, 0}));
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{"49"});
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
}

// DZ has no instant kill: four buttons, whatever the mode, start nothing.
TEST(DZChecks, TheNoCancelCheckStartsNothing) {
  dz_fight f(0, 0, {true, 10000, 0});
  // Both itigekimode values are tried, and the check must leave the value it finds.
  for (uint8_t mode : {0, 1}) {
    f.c.st(f.data(0), PlayerData::itigekimode, mode);
    f.cpu_command(0, 0);
    f.buttons(0, kPunch | kKick | kSlash | kHighSlash);
    EXPECT_EQ(f.check(0, via::NO_CANCEL), kNothing) << "mode " << int(mode);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), mode);
  }
}

}  // namespace dz_checks_test
