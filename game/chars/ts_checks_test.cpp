// TS's checks through the real dispatchers: the special rows by kind byte, the object flags and the
// boss version; the spinning motion's versions and the act variable they leave; the instant kill;
// the taunts and the companion they need; the two kinds' guard specials. And the contract: every name
// registered with its type.
#include <gtest/gtest.h>

#include "game/battle/player_main.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/ts_kit.h"
#include "game/records/rows/replay.h"

namespace ts_checks_test {

using ts_kit::ts_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace ts_kit;    // the button bits

// The check file's five exported functions must each be registered under CheckFn; the last two
// expectations also tie TS's slots in the no-cancel and special dispatch tables to the matching
// registered addresses.
TEST(TSChecks, EveryCheckIsRegisteredAsACheck) {
  const auto fns = ts_kit::functions();
  check_kit::expect_registered_as<CheckFn>(
      fns, {"TS_SpecialAttackCheck", "TS_ExciteCommnadCheck", "TS_RespectCommnadCheck", "TS_GuardSpecialAttackCheck",
            "TS_NoCancelAttackCheck"});
  // A default fight gives the normal kind, no boss and TS on side 0, so CHR_TS's table entries are
  // what the dispatchers read for that side.
  ts_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_TS), f.addr("TS_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_SpecialChecks, CHR_TS), f.addr("TS_SpecialAttackCheck"));
}

// One special-check state: what the normal (kind 0) and the EX kind (kind 4) start (0 none) and the
// act variable each leaves (it starts at 7).
struct row_case {
  // Names the case in failure messages, with the kind appended by the checker.
  const char* what;
  // Only these command tables match, so a case with Yoga alone never reaches the spin's motion
  // test.
  std::vector<table_of> motions;  // the command tables that match
  uint32_t buttons;
  // Written straight into TS's objflags, where slash_free, high_slash_free and projectile_free
  // look for their bits.
  uint8_t objects = 0;
  int16_t tension = 0;
  // Passed with tension to the gauge helper; 1 is the instant-kill mode, which shuts the super out
  // even at 10,000 tension.
  uint8_t itigeki = 0;
  // The boss word: only exactly 1 is the boss version, so the case with 2 still respects the Slash
  // object.
  int32_t boss = 0;
  bool air = false;
  // Index 0 is the normal kind and index 1 the EX kind; each value is the full act the dispatcher
  // reports, with the row's act number in the low byte (0x95, 0x85, 0x89, 0x92, 0x88, or the
  // spin's 0x57, 0x8E, 0x8F).
  std::array<int32_t, 2> want = {};
  // The spin's Slash version writes 0 and the EX kind's High Slash writes 1; every other path
  // leaves the 7 the setup stores.
  std::array<int16_t, 2> actwork = {7, 7};
};

TEST(TSChecks, SpecialRowsByKind) {
  // Row order decides ties: with Slash and High Slash both pressed and the Slash object out, the
  // Slash row fails its extra test and the High Slash row (0x89) starts instead; Kick and Punch
  // together give the Kick projectile because its row comes first.
  const row_case cases[] = {
      {"super at 5,000", {FireWheel}, kHighSlash, 0, 5000, 0, 0, false, {0x4080095, 0x4080095}},
      {"super at 4,999", {FireWheel}, kHighSlash, 0, 4999, 0, 0, false, {0, 0}},
      {"super in instant-kill mode", {FireWheel}, kHighSlash, 0, 10000, 1, 0, false, {0, 0}},
      {"super in the air", {FireWheel}, kHighSlash, 0, 5000, 0, 0, true, {0, 0}},
      {"throw Slash", {Yoga}, kSlash, 0, 0, 0, 0, false, {0x2080085, 0x2080085}},
      {"throw Slash, its object out", {Yoga}, kSlash, TS_OBJ_SLASH, 0, 0, 0, false, {0, 0}},
      {"throw Slash and High Slash, the Slash object out", {Yoga}, kSlash | kHighSlash, TS_OBJ_SLASH, 0, 0, 0, false,
       {0x2080089, 0x2080089}},
      {"throw Slash and High Slash, both out", {Yoga}, kSlash | kHighSlash, TS_OBJ_SLASH | TS_OBJ_HIGH_SLASH, 0, 0, 0,
       false, {0, 0}},
      {"throw High Slash, its object out", {Yoga}, kHighSlash, TS_OBJ_HIGH_SLASH, 0, 0, 0, false, {0, 0}},
      {"boss: throw Slash whatever is out", {Yoga}, kSlash | kHighSlash, TS_OBJ_SLASH | TS_OBJ_HIGH_SLASH, 0, 0, 1,
       false, {0x2080085, 0x2080085}},
      {"boss: throw High Slash whatever is out", {Yoga}, kHighSlash, TS_OBJ_HIGH_SLASH, 0, 0, 1, false,
       {0x2080089, 0x2080089}},
      {"a colour word of 2 is no boss", {Yoga}, kSlash, TS_OBJ_SLASH, 0, 0, 2, false, {0, 0}},
      {"throw in the air", {Yoga}, kSlash, 0, 0, 0, 0, true, {0, 0}},
      {"projectile Kick before Punch", {Hadou}, kKick | kPunch, 0, 0, 0, 0, false, {0x2080092, 0x2080092}},
      {"projectile Punch", {Hadou}, kPunch, 0, 0, 0, 0, false, {0x2080088, 0x2080088}},
      {"projectile Kick, one out", {Hadou}, kKick, TS_OBJ_PROJECTILE, 0, 0, 1, false, {0, 0}},
      {"projectile Punch, one out", {Hadou}, kPunch, TS_OBJ_PROJECTILE, 0, 0, 0, false, {0, 0}},
      {"projectile, the throws' flags out", {Hadou}, kPunch, TS_OBJ_SLASH | TS_OBJ_HIGH_SLASH, 0, 0, 0, false,
       {0x2080088, 0x2080088}},
      {"spin Punch", {Tatsumaki}, kPunch, 0, 0, 0, 0, false, {0x2080057, 0x2080057}},
      {"spin Slash", {Tatsumaki}, kSlash, 0, 0, 0, 0, false, {0x208008E, 0x208008F}, {0, 0}},
      {"spin Slash with High Slash: the Slash version", {Tatsumaki}, kSlash | kHighSlash, 0, 0, 0, 0, false,
       {0x208008E, 0x208008F}, {0, 0}},
      {"spin High Slash", {Tatsumaki}, kHighSlash, 0, 0, 0, 0, false, {0, 0x208008F}, {7, 1}},
      {"spin Kick", {Tatsumaki}, kKick, 0, 0, 0, 0, false, {0, 0}},
      {"spin in the air", {Tatsumaki}, kSlash, 0, 0, 0, 0, true, {0, 0}},
      {"a throw that cannot start falls to the spin", {Yoga, Tatsumaki}, kSlash, TS_OBJ_SLASH, 0, 0, 0, false,
       {0x208008E, 0x208008F}, {0, 0}},
      {"the projectile before the spin", {Hadou, Tatsumaki}, kPunch, 0, 0, 0, 0, false, {0x2080088, 0x2080088}},
  };
  ts_fight f;
  // KIND_EX is the kind 4 named above; each case runs once per entry here, and the results land at
  // the same index of want and actwork.
  const uint8_t kinds[] = {0, KIND_EX};
  check_kit::expect_acts_by_kind(
      f, 0, via::SPECIAL, cases, kinds,
      [&f](const row_case& k, uint8_t kind) {
        // The motions and buttons go in first, since special_input may reset the side before the
        // gauge, objects and boss word are laid over it.
        check_kit::special_input(f, check_kit::tables(f.c, k.motions), k.buttons, kind);
        f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
        if (k.air) f.status(0, STATUS_AIRBORNE);
        f.c.st(f.data(0), PlayerData::objflags, k.objects);
        check_kit::gauge(f, k.tension, k.itigeki);
        // 7 is a marker value no check writes, so an unchanged actwork proves the spin did not
        // pick a version.
        f.c.st(f.ts(), CharacterWork::actwork, int16_t(7));
      },
      [&f, &kinds](const row_case& k, size_t i) {
        // The second lambda runs after each kind's check; i selects the expected actwork for that
        // kind.
        EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actwork), k.actwork[i]) << k.what << ", kind " << int(kinds[i]);
      });
}

TEST(TSChecks, ASpecialInHitStopWaitsAndStillCounts) {
  // EX kind: the High Slash spin exists only here, so the case proves a hit stop of 4 holds the
  // start back (third field true, ATTACK_SUPER_USED) rather than refusing it.
  ts_fight f(KIND_EX);
  f.pad_motions(0, {Tatsumaki(f.c)});
  f.buttons(0, kHighSlash);
  f.c.st(f.ts(), CharacterWork::hitstop, uint8_t(4));
  EXPECT_EQ(f.check(0, via::SPECIAL), (check_result{1, 0x208008F, true, ATTACK_SUPER_USED}));
  // spin writes the version before SetAttackActNo, so the act variable is already 1 while the act
  // itself waits out the hit stop.
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::actwork), 1) << "the version is set at once";
}

TEST(TSChecks, TheInstantKill) {
  // The setup's third value enables the instant-kill record for this fight; each row below is run
  // from the same starting state.
  ts_fight f(0, 0, {false, 0, 1});
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { f.itigeki_answers(1, 1); },
      [&] { f.itigeki_answers(1, 0); },
      // Mode 0: the four buttons together (a computer side counts them newly pressed) arm the mode.
      [&] { f.itigeki_answers(0, 0); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(0));
            // cpu_command switches side 0 to a computer side, whose buttons all count as newly
            // pressed in one field.
            f.cpu_command(0, 0); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
      [&] { f.itigeki_answers(1, 1); f.status(0, STATUS_AIRBORNE); },
  });
  // Rows 1 and 3 give the kill act 0x5E and mode act 0x5B; row 2 gives nothing with the second
  // answer 0; row 4 is refused only because airborne stops the check before the record is read.
  const std::vector<check_result> want = {{1, 0x208005E, false, 0}, kNothing, {1, 0x208005B, false, 0}, kNothing};
  EXPECT_EQ(got, want);
}

// The excite taunt: only with the companion out, and not while TS taunts already or the companion
// attacks; in a replay the seed is taken again before those tests. The respect taunt always starts.
TEST(TSChecks, TauntsAndTheCompanion) {
  struct taunt_case {
    const char* what;
    bool companion;
    uint16_t companion_act;
    uint16_t ts_act;
    // The full act number, or -1 when the check gives nothing.
    int32_t want;     // the excite taunt started, -1 none
    // -1 when the check left the planted 0x1111 in place; otherwise the number of steps from the
    // replay seed, 0 when the seed was reset but nothing was drawn.
    int32_t reseed;   // the seed's steps from the replay's seed, -1: not taken
  };
  constexpr uint32_t kReplaySeed = 0x2468;
  // The act a start takes: 0x51 with the low bit of the replay's seed stepped once cleared, else 0x50.
  constexpr int32_t kStart = 0x2080051 ^ int32_t((kReplaySeed * RANDOM_MULTIPLIER + RANDOM_INCREMENT) & 1);
  // Companion acts 5, 6, 7, 9 and 12 are exactly the set bits of kCompanionBusy; act 13 is above
  // kCompanionLastAct, so the bit test is skipped and the taunt starts.
  const taunt_case cases[] = {
      {"no companion", false, 0, 0, -1, -1},
      {"companion idle", true, 0, 0, kStart, 1},
      {"companion returning", true, 1, 0, kStart, 1},
      {"companion in its win act", true, 8, 0, kStart, 1},
      {"companion leaving (act 11)", true, 11, 0, kStart, 1},
      {"companion past act 12", true, 13, 0, kStart, 1},
      {"TS taunting (0x50)", true, 0, 0x50, -1, 0},
      {"TS taunting (0x51)", true, 0, 0x51, -1, 0},
      {"TS in act 0x52", true, 0, 0x52, kStart, 1},
      {"companion attacking (5)", true, 5, 0, -1, 0},
      {"companion attacking (6)", true, 6, 0, -1, 0},
      {"companion attacking (7)", true, 7, 0, -1, 0},
      {"companion charging (9)", true, 9, 0, -1, 0},
      {"companion charging on (12)", true, 12, 0, -1, 0},
  };
  for (const taunt_case& k : cases) {
    // A fresh fight per case, so one case's companion or seed cannot leak into the next.
    ts_fight f;
    f.replaying(kReplaySeed);
    if (k.companion) {
      // The companion takes TS as its parent; SearchObjectWork finds it as TS_KR from TS's work.
      const uint32_t kr = f.make_object(3, TS_KR, 0, f.ts());
      f.c.st(kr, CharacterWork::actno, k.companion_act);
    }
    f.c.st(f.ts(), CharacterWork::actno, k.ts_act);
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    // Any value other than the replay seed works, so a reset shows up as a changed seed.
    f.c.st_u32(seed, 0x1111);
    f.buttons(0, kTaunt);
    const check_result got = f.check(0, via::EXCITE);
    EXPECT_EQ(got.act, k.want) << k.what;
    const uint32_t after = f.c.ld_u32(seed);
    // With no companion the check returns before the replay branch, so the seed is left as
    // planted.
    if (k.reseed < 0) EXPECT_EQ(after, 0x1111u) << k.what << ": the seed is left alone";
    else EXPECT_EQ(char_kit::char_fight::seed_steps(kReplaySeed, after), k.reseed) << k.what;
  }
}

TEST(TSChecks, TheExciteTauntPicksByTheDrawsLowBit) {
  ts_fight f;
  f.make_object(3, TS_KR, 0, f.ts());
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  // Each returned lambda sets the seed so that the next Random draw yields exactly next_random.
  auto taunt = [&](uint32_t next_random) {
    return [&, next_random] {
      f.buttons(0, kTaunt);
      f.c.st_u32(seed, battle_kit::seed_before(next_random));
    };
  };
  const auto got = f.check_rows(0, via::EXCITE, {taunt(0x1234), taunt(0x1235)});
  // 0x1234 has low bit 0, so (0x50 + 1) ^ 0 gives 0x51; 0x1235 flips it to 0x50. There is no
  // replay here, so no reseed moves the draw.
  EXPECT_EQ(got[0].act, 0x2080051);
  EXPECT_EQ(got[1].act, 0x2080050);
}

TEST(TSChecks, TheRespectTauntAlwaysStarts) {
  for (bool companion : {false, true}) {
    ts_fight f;
    // Act 5 would block the excite taunt; here it shows that the respect taunt ignores the
    // companion.
    if (companion) f.c.st(f.make_object(3, TS_KR, 0, f.ts()), CharacterWork::actno, uint16_t(5));
    f.replaying(0x2468);
    const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
    f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
    f.buttons(0, kTaunt);
    const check_result got = f.check(0, via::RESPECT);
    // The same one-step draw from the replay seed as in the excite test, now flipping the low bit
    // of 0x53.
    const int32_t bit = int32_t((0x2468u * RANDOM_MULTIPLIER + RANDOM_INCREMENT) & 1);
    EXPECT_EQ(got, (check_result{1, 0x2080053 ^ bit, false, 0})) << "companion " << companion;
    // Exactly one step from the replay seed: taunt_bit resets the seed and draws once.
    EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 1);
  }
}

TEST(TSChecks, TheNormalKindsGuardSpecialIsTheCommonOne) {
  // The setup's 5,000 is the tension under which the kit arms the guard special; the common check
  // starts at 5,000 and refuses at 4,999.
  ts_fight f(0, 0, {true, 5000, 0});
  battle_kit::sound_rig sounds(f.t);
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x3080075, false, 0}));
  // The common path sends one sound; the EX path below sends none, which is checked against this
  // same rig.
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{"49"});
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
}

// The EX kind: the spinning motion's Punch out of the guard (at once, 24 fields that cannot be hit),
// then the two-button cancel, which makes no sound.
TEST(TSChecks, TheEXKindsGuardSpecials) {
  // The EX kind, in guard with a hit stop of 5 left; keep snapshots this state so each attempt
  // below starts from it.
  ts_fight f(KIND_EX);
  battle_kit::sound_rig sounds(f.t);
  const uint32_t g_cancel = core_addr(f.c, brc_sym_CmdTb_GCancel);
  f.status(0, STATUS_GUARDING);
  f.c.st(f.ts(), CharacterWork::hitstop, uint8_t(5));
  const auto kept = f.keep();

  f.pad_motions(0, {g_cancel});
  f.buttons(0, kPunch);
  // Third field false: the rising spin starts in the same field because the check clears the hit
  // stop itself.
  EXPECT_EQ(f.check(0, via::GUARD), (check_result{1, 0x2080057, false, 0})) << "started at once";
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::hitstop), 0);
  // Stored in PlayerData::invincible from kCancelInvincible.
  EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), 24);

  f.restore(kept);
  f.pad_motions(0, {g_cancel});
  f.buttons(0, kPunch);
  f.status(0, STATUS_AIRBORNE);
  // The guard cancel is refused in the air, and the two-button guard special after it is refused
  // for the same reason.
  EXPECT_EQ(f.check(0, via::GUARD), kNothing) << "not in the air";

  auto two_buttons = [&](int16_t tension, bool air) {
    f.restore(kept);
    f.cpu_command(0, 0);
    // Forward with Punch and Kick meets both the two-of-four-buttons test and the standing-forward
    // test; Punch alone does not reach the guard cancel here because there is no GCancel motion.
    f.keys(0, KEY_FORWARD, kPunch | kKick);
    f.c.st(f.data(0), PlayerData::tension, tension);
    if (air) f.status(0, STATUS_AIRBORNE);
    return f.check(0, via::GUARD);
  };
  // Third field true: unlike the cancel, this start leaves the hit stop at 5 and waits for it.
  EXPECT_EQ(two_buttons(5000, false), (check_result{1, 0x3080075, true, ATTACK_SUPER_USED})) << "waits out the hit stop";
  // STATUS_WIN is set on the work at once, before the act begins.
  EXPECT_NE(f.c.ld(f.ts(), CharacterWork::status) & STATUS_WIN, 0u);
  EXPECT_EQ(f.c.ld(f.ts(), CharacterWork::hitstop), 5);
  EXPECT_EQ(two_buttons(4999, false), kNothing);
  EXPECT_EQ(two_buttons(5000, true), kNothing);
  f.restore(kept);
  f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1));
  f.c.st(f.data(0), PlayerData::tension, int16_t(10000));
  f.cpu_command(0, 0);
  f.keys(0, KEY_FORWARD, kPunch | kKick);
  // With the instant-kill mode on, even 10,000 tension does not start it.
  EXPECT_EQ(f.check(0, via::GUARD), kNothing) << "instant-kill mode reads no tension";
  // Neither EX path sent any sound over the whole test.
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{});
}

}  // namespace ts_checks_test
