// AN's checks through the real dispatchers: the special rows (the fire wheel's tension and its EX
// version, the Punch projectile held back by an object unless the side plays the boss, the air row),
// the taunts, the common guard cancel, the instant kill, the follow-up checks on contact only, and the
// guard motion's check planted by the real guard reaction. And the contract: every name registered
// with its type, the engine's entries reaching AN's checks and table.
#include <gtest/gtest.h>

#include "game/battle/guard.h"
#include "game/battle/player_main.h"
#include "game/chars/an_kit.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"

namespace an_checks_test {

using an_kit::an_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace an_kit;    // the button bits

TEST(ANChecks, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(
      brc_fns_an_checks,
      {"AN_SpecialAttackCheck", "AN_ExciteCommnadCheck", "AN_RespectCommnadCheck", "AN_GuardSpecialAttackCheck",
       "AN_NoCancelAttackCheck", "AN_GuardMotionAttackCheck", "ANHW5ExCommandCheck", "ANHW8XExCommandCheck"});
  EXPECT_EQ(brc_fns_an_checks.size(), 8u);
}

TEST(ANChecks, TheEnginesEntriesReachANsChecksAndTable) {
  an_fight f;
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_AN), f.addr("AN_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::directory_table(brc_data_an_acts, CHR_AN), "ANActionTable");
}

// One special-check state: what the normal kind (0) and the EX kind (4) start, 0 none.
struct row_case {
  const char* what;
  std::vector<table_of> motions;  // the command tables that match
  uint32_t pressed;
  uint32_t released = 0;
  int16_t tension = 0;
  uint8_t itigeki = 0;
  uint8_t objects = 0;
  int32_t boss = 0;
  bool air = false;
  std::array<int32_t, 2> want = {};
};

TEST(ANChecks, SpecialRowsByKind) {
  const row_case cases[] = {
      {"fire wheel at 5,000", {FireWheel}, kHighSlash, 0, 5000, 0, 0, 0, false, {0x2080059, 0x20800B9}},
      {"fire wheel on a release", {FireWheel}, 0, kHighSlash, 5000, 0, 0, 0, false, {0x2080059, 0x20800B9}},
      {"fire wheel at 4,999", {FireWheel}, kHighSlash, 0, 4999},
      {"fire wheel in instant-kill mode 1", {FireWheel}, kHighSlash, 0, 10000, 1},
      {"fire wheel in instant-kill mode 2", {FireWheel}, kHighSlash, 0, 10000, 2},
      {"fire wheel short falls to the rising motion", {FireWheel, Syoryu}, kHighSlash, 0, 4999, 0, 0, 0, false,
       {0x20800AA, 0x20800AA}},
      {"fire wheel short falls to the projectile", {FireWheel, Hadou}, kHighSlash, 0, 4999, 0, 0, 0, false,
       {0x20800AF, 0x20800AF}},
      {"rising High Slash", {Syoryu}, kHighSlash, 0, 0, 0, 0, 0, false, {0x20800AA, 0x20800AA}},
      {"rising Punch starts nothing", {Syoryu}, kPunch},
      {"projectile Punch", {Hadou}, kPunch, 0, 0, 0, 0, 0, false, {0x208005A, 0x208005A}},
      {"projectile Punch, an object out", {Hadou}, kPunch, 0, 0, 0, 1},
      {"projectile Punch, an object out, the boss", {Hadou}, kPunch, 0, 0, 0, 1, 1, false, {0x208005A, 0x208005A}},
      {"projectile Punch, an object out, colour word 2", {Hadou}, kPunch, 0, 0, 0, 1, 2},
      {"projectile Punch, only bit 1 out", {Hadou}, kPunch, 0, 0, 0, 2, 0, false, {0x208005A, 0x208005A}},
      {"projectile Punch and Slash, an object out", {Hadou}, kPunch | kSlash, 0, 0, 0, 1, 0, false,
       {0x208005C, 0x208005C}},
      {"projectile Slash", {Hadou}, kSlash, 0, 0, 0, 0, 0, false, {0x208005C, 0x208005C}},
      {"projectile High Slash", {Hadou}, kHighSlash, 0, 0, 0, 0, 0, false, {0x20800AF, 0x20800AF}},
      {"spin Punch", {Tatsumaki}, kPunch, 0, 0, 0, 0, 0, false, {0x20800AC, 0x20800B4}},
      {"spin Kick", {Tatsumaki}, kKick, 0, 0, 0, 0, 0, false, {0x2080066, 0x2080066}},
      {"spin Slash starts nothing", {Tatsumaki}, kSlash},
      {"the projectile before the spin", {Hadou, Tatsumaki}, kPunch, 0, 0, 0, 0, 0, false,
       {0x208005A, 0x208005A}},
      {"air spin Punch", {Tatsumaki}, kPunch, 0, 0, 0, 0, 0, true, {0x2080090, 0x2080090}},
      {"air spin Kick", {Tatsumaki}, kKick, 0, 0, 0, 0, 0, true},
      {"air projectile", {Hadou}, kPunch, 0, 0, 0, 0, 0, true},
      {"air fire wheel", {FireWheel}, kHighSlash, 0, 5000, 0, 0, 0, true},
  };
  an_fight f;
  const auto kept = f.keep();
  const uint8_t kinds[] = {0, KIND_EX};
  for (const row_case& k : cases)
    for (size_t i = 0; i < 2; ++i) {
      f.restore(kept);
      f.pad_motions(0, check_kit::tables(f.c, k.motions));
      f.buttons(0, k.pressed, 0, k.released);
      f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), kinds[i]);
      f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
      if (k.air) f.status(0, STATUS_AIRBORNE);
      f.c.st(f.data(0), PlayerData::objflags, k.objects);
      check_kit::gauge(f, k.tension, k.itigeki);
      const check_result got = f.check(0, via::SPECIAL);
      const check_result want = k.want[i] != 0 ? check_result{1, k.want[i], false, 0} : kNothing;
      EXPECT_EQ(got, want) << k.what << ", kind " << int(kinds[i]);
    }
}

// In hit stop the fire wheel waits as the next act, its special class already marked.
TEST(ANChecks, TheFireWheelInHitStopWaits) {
  an_fight f;
  f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_FireWheel)});
  f.buttons(0, kHighSlash);
  f.c.st(f.data(0), PlayerData::tension, int16_t(5000));
  f.c.st(f.an(), CharacterWork::hitstop, uint8_t(4));
  EXPECT_EQ(f.check(0, via::SPECIAL), (check_result{1, 0x2080059, true, ATTACK_SUPER_USED}));
}

// The computer names its motions by command number: 12 the fire wheel, 2 the rising motion.
TEST(ANChecks, TheComputersCommandNumbers) {
  an_fight f({}, 0, {true, 5000, 0});
  const auto got = f.check_rows(0, via::SPECIAL, {
      [&] { f.cpu_command(0, 12); f.buttons(0, kHighSlash); },
      [&] { f.cpu_command(0, 2); f.buttons(0, kHighSlash); },
      [&] { f.cpu_command(0, 3); f.buttons(0, kKick); },
      [&] { f.cpu_command(0, 4); f.buttons(0, kHighSlash); },
  });
  const std::vector<check_result> want = {
      {1, 0x2080059, false, 0}, {1, 0x20800AA, false, 0}, {1, 0x2080066, false, 0}, kNothing};
  EXPECT_EQ(got, want);
}

TEST(ANChecks, TheTauntsAndTheRespectsOneAct) {
  an_fight f;
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x2080061);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  f.c.st_u32(seed, 0x4321);
  f.pad_motions(0, {core_addr(f.c, brc_sym_CmdTb_StdRight)});
  f.buttons(0, kTaunt);
  EXPECT_EQ(f.check(0, via::RESPECT), (check_result{1, 0x2080051, false, 0}));
  EXPECT_EQ(f.c.ld_u32(seed), 0x4321u) << "the respect taunt draws nothing";
}

TEST(ANChecks, TheGuardCancelIsTheCommonOneWithItsSound) {
  an_fight f({}, 0, {true, 5000, 0});
  battle_kit::sound_rig sounds(f.t);
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x308007E, false, 0}));
  EXPECT_EQ(sounds.sent(), std::vector<std::string>{"49"});
  EXPECT_EQ(f.guard_special_at(0, 4999), kNothing);
}

TEST(ANChecks, TheInstantKill) {
  an_fight f({}, 0, {false, 0, 1});
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { f.itigeki_answers(1, 1); },
      [&] { f.itigeki_answers(1, 0); },
      [&] { f.itigeki_answers(0, 0); f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(0));
            f.cpu_command(0, 0); f.buttons(0, kPunch | kKick | kSlash | kHighSlash); },
      [&] { f.itigeki_answers(1, 1); f.status(0, STATUS_AIRBORNE); },
  });
  const std::vector<check_result> want = {
      {1, 0x2080065, false, 0}, kNothing, {1, 0x2080062, false, 0}, kNothing};
  EXPECT_EQ(got, want);
}

// The follow-ups answer only once the attack has touched (hit or guarded), in their order; the boss
// alone has the High Slash follow-up of the first chain, with a super's tension.
TEST(ANChecks, TheFollowUpsOnContact) {
  struct follow_case {
    const char* what;
    const char* check;
    uint32_t pressed;
    uint32_t attackflags;
    uint8_t kind = 0;
    int32_t boss = 0;
    int16_t tension = 0;
    int32_t want = 0;
  };
  constexpr uint32_t kTouched = AN_TOUCHED;
  const follow_case cases[] = {
      {"a whiff", "ANHW5ExCommandCheck", kSlash | kPunch | kKick | kHighSlash, 0, 0, 1, 5000},
      {"a hit without contact mark", "ANHW5ExCommandCheck", kSlash, AN_HIT},
      {"Slash before Punch", "ANHW5ExCommandCheck", kSlash | kPunch, kTouched, 0, 0, 0, 0x208005D},
      {"Punch", "ANHW5ExCommandCheck", kPunch | kKick, kTouched, 0, 0, 0, 0x2080093},
      {"Punch, the EX kind", "ANHW5ExCommandCheck", kPunch, kTouched, KIND_EX, 0, 0, 0x20800AC},
      {"Kick", "ANHW5ExCommandCheck", kKick | kHighSlash, kTouched, 0, 1, 5000, 0x2080098},
      {"High Slash, not the boss", "ANHW5ExCommandCheck", kHighSlash, kTouched, 0, 0, 5000},
      {"High Slash, the boss at 4,999", "ANHW5ExCommandCheck", kHighSlash, kTouched, 0, 1, 4999},
      {"High Slash, the boss at 5,000", "ANHW5ExCommandCheck", kHighSlash, kTouched, 0, 1, 5000, 0x2080059},
      {"the second chain's whiff", "ANHW8XExCommandCheck", kPunch | kKick | kSlash, 0},
      {"the second chain: Punch first", "ANHW8XExCommandCheck", kPunch | kKick | kSlash, kTouched, 0, 0, 0, 0x20800BA},
      {"the second chain: Kick before Slash", "ANHW8XExCommandCheck", kKick | kSlash, kTouched, 0, 0, 0, 0x20800BD},
      {"the second chain: Slash", "ANHW8XExCommandCheck", kSlash, kTouched, 0, 0, 0, 0x20800BC},
      {"the second chain: no High Slash", "ANHW8XExCommandCheck", kHighSlash, kTouched, 0, 1, 5000},
  };
  an_fight f;
  const auto kept = f.keep();
  for (const follow_case& k : cases) {
    f.restore(kept);
    f.c.st(f.data(0), PlayerData::ex_check, f.addr(k.check));
    f.c.st(f.an(), CharacterWork::attackflags, k.attackflags);
    f.c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), k.kind);
    f.c.st(brc_sym_g_info, GameInfo::boss.at(0), k.boss);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
    f.buttons(0, k.pressed);
    const check_result got = f.check(0, via::EX_CHECK);
    EXPECT_EQ(got.result, k.want != 0 ? 1 : 0) << k.what;
    EXPECT_EQ(got.act, k.want != 0 ? k.want : -1) << k.what;
  }
}

// The real guard reaction (as the player step calls it) plants the guard motion's check; a Punch in
// the guard's hit stop makes the strike the next act, once the hit stop is over a Punch does nothing,
// and a pending act is kept. The check never ends the field's checks.
TEST(ANChecks, TheGuardMotionAfterTheRealGuard) {
  constexpr uint32_t kAttr = 0x870000;  // the attacker's attribute copy
  an_fight f;
  f.c.st(f.params(f.an(), 0) + HitParam::bytes, DamageParam::guardvoice_chance, uint8_t(0));
  f.c.st(kAttr, AttackAttr::animeflags, 0u);
  f.c.st(kAttr, AttackAttr::animeparam, 0u);
  ASSERT_EQ(CmnGuardAct(f.c, f.an(), kAttr, f.foe(), 0), 1);
  ASSERT_EQ(f.c.ld(f.data(0), PlayerData::ex_check), f.addr("AN_GuardMotionAttackCheck"));
  const auto kept = f.keep();
  auto punch = [&](uint8_t hitstop, uint32_t pressed, uint32_t released, int32_t pending) {
    f.restore(kept);
    f.c.st(f.an(), CharacterWork::hitstop, hitstop);
    f.c.st(f.an(), CharacterWork::nextact, pending);
    f.buttons(0, pressed, 0, released);
    return f.check(0, via::EX_CHECK);
  };
  EXPECT_EQ(punch(6, kPunch, 0, -1), (check_result{0, AN_ACT_GUARD_MOTION, true, 0}));
  EXPECT_EQ(punch(6, 0, kPunch, -1), (check_result{0, AN_ACT_GUARD_MOTION, true, 0})) << "a release counts";
  EXPECT_EQ(punch(0, kPunch, 0, -1), kNothing) << "after the hit stop";
  EXPECT_EQ(punch(6, kKick, 0, -1), kNothing);
  EXPECT_EQ(punch(6, kPunch, 0, 0x1234), kNothing) << "the pending act is kept";
  EXPECT_EQ(f.c.ld(f.an(), CharacterWork::nextact), 0x1234);
}

}  // namespace an_checks_test
