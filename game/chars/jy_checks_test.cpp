// JY's checks through the real dispatchers: the specials (the stance started on a press only with
// the button it remembers, the coins left, the super's tension, the mist, the air slash's height),
// the respect taunt's five-way draw, the instant kill, the stance's checks in both kinds (the strike
// on release at the level reached, the EX kind's level used up one a strike, the cancel, the walks),
// the HW7 move's check and the marker and bar the stance keeps. And the contract: every name
// registered with its type, the engine's entries reaching JY's checks and table.
#include <gtest/gtest.h>

#include "game/battle/effects.h"
#include "game/battle/player_main.h"
#include "game/chars/check_kit.h"
#include "game/chars/checks.h"
#include "game/chars/jy_kit.h"

namespace jy_checks_test {

using jy_kit::jy_fight;
using namespace check_kit;  // check_result, via, kNothing and the command tables by name
using namespace jy_kit;    // the button bits

// Ten checks must be registered as CheckFn and the two level helpers under their own signatures;
// the size check at 12 (10 + 2) fails if any further name is added to the list.
TEST(JYChecks, EveryNameIsRegisteredWithItsType) {
  check_kit::expect_registered_as<CheckFn>(
      brc_fns_jy_checks, {"JY_SpecialAttackCheck", "JY_GuardSpecialAttackCheck", "JY_NoCancelAttackCheck",
                          "JY_ExciteCommnadCheck", "JY_RespectCommnadCheck", "JYSP2ExCommandCheck2",
                          "JYSP2ExCommandCheck", "JYSP2ExCommandCheckEX", "JYSP2ExCommandCheckEX2", "JY_HW7_CmdChk"});
  EXPECT_TRUE(char_kit::registered_as<int32_t(uint32_t)>(brc_fns_jy_checks, "JYGetIaiLevel"));
  EXPECT_TRUE(char_kit::registered_as<void(uint32_t)>(brc_fns_jy_checks, "HW1_LevelChk"));
  EXPECT_EQ(brc_fns_jy_checks.size(), 12u);
}

TEST(JYChecks, TheEnginesEntriesReachJYsChecksAndTable) {
  jy_fight f;
  // The engine's no-cancel entry for CHR_JY must resolve to the address of JY's own no-cancel
  // check, and the act directory must name JY's table for CHR_JY.
  EXPECT_EQ(check_kit::check_entry(f, brc_sym_NoCancelChecks, CHR_JY), f.addr("JY_NoCancelAttackCheck"));
  EXPECT_EQ(check_kit::directory_table(brc_data_jy_acts, CHR_JY), "JYActionTable");
}

// One ground row: a want of 0 expects kNothing; otherwise the check must answer {1, want, false,
// 0}. The code field defaults to 7, which is the value written before each check.
struct row_case {
  const char* what;
  std::vector<table_of> motions;
  uint32_t pressed;
  uint32_t released = 0;
  int16_t tension = 0;
  uint8_t coins = 0;
  uint8_t objects = 0;
  int32_t want = 0;
  int16_t code = 7;  // the act variable left (7: untouched)
};

TEST(JYChecks, GroundRows) {
  const row_case cases[] = {
      {"rising Slash", {Syoryu}, kSlash, 0, 0, 0, 0, 0x20800A6},
      {"rising Slash released", {Syoryu}, 0, kSlash},
      {"stance Slash before Punch", {Hadou}, kSlash | kPunch, 0, 0, 0, 0, 0x2080059, JY_CODE_SLASH},
      {"stance Punch before Kick", {Hadou}, kPunch | kKick, 0, 0, 0, 0, 0x2080059, JY_CODE_PUNCH},
      {"stance Kick", {Hadou}, kKick, 0, 0, 0, 0, 0x2080059, JY_CODE_KICK},
      {"stance Kick released: nothing", {Hadou}, 0, kKick},
      {"coin at 7 thrown", {Hadou}, kHighSlash, 0, 0, 7, 0, 0x20800B3},
      {"coin at 8 thrown: nothing", {Hadou}, kHighSlash, 0, 0, 8},
      {"coin at 8 falls to the super", {Hadou, FireWheel}, kHighSlash, 0, 5000, 8, 0, 0x4080078},
      {"a stance button before the coin", {Hadou}, kHighSlash | kKick, 0, 0, 0, 0, 0x2080059, JY_CODE_KICK},
      {"super at 5,000", {FireWheel}, kHighSlash, 0, 5000, 0, 0, 0x4080078},
      {"super released at 5,000", {FireWheel}, 0, kHighSlash, 5000, 0, 0, 0x4080078},
      {"super at 4,999", {FireWheel}, kHighSlash, 0, 4999},
      {"mist move", {Tatsumaki}, kPunch, 0, 0, 0, 0, 0x2080069},
      {"mist move, a mist out", {Tatsumaki}, kPunch, 0, 0, 0, 1},
      {"mist move released", {Tatsumaki}, 0, kPunch},
  };
  jy_fight f;
  // The state is snapshotted once and restored before every row, so one row's tension, coins,
  // object flags or act variable never reach the next row.
  const auto kept = f.keep();
  for (const row_case& k : cases) {
    f.restore(kept);
    f.pad_motions(0, check_kit::tables(f.c, k.motions));
    f.buttons(0, k.pressed, 0, k.released);
    f.c.st(f.data(0), PlayerData::tension, k.tension);
    f.c.st(f.data(0), PlayerData::chr_byte5, k.coins);
    f.c.st(f.data(0), PlayerData::objflags, k.objects);
    // The act variable is preset to 7 so that a check which stores the remembered stance button
    // shows as a change. Rows that leave it alone must still read 7.
    f.c.st(f.jy(), CharacterWork::actwork, int16_t(7));
    const check_result got = f.check(0, via::SPECIAL);
    EXPECT_EQ(got, (k.want != 0 ? check_result{1, k.want, false, 0} : kNothing)) << k.what;
    EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actwork), k.code) << k.what;
  }
  // The super row passed at 5,000 tension, so 10,000 is ample here; only the instant-kill mode
  // byte can be what blocks the super.
  f.restore(kept);
  f.pad_motions(0, {FireWheel(f.c)});
  f.buttons(0, kHighSlash);
  f.c.st(f.data(0), PlayerData::tension, int16_t(10000));
  f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(1));
  EXPECT_EQ(f.check(0, via::SPECIAL), kNothing) << "no super in instant-kill mode";
}

// In the air only while rising or above y -7,500: the air slash on Slash pressed or released.
TEST(JYChecks, TheAirSlashNeedsHeightOrRise) {
  struct air_case {
    int32_t y, yspeed;
    bool taken;
  };
  jy_fight f;
  const auto kept = f.keep();
  // A negative yspeed counts as rising. Without that, y must lie strictly below -7,500: -7,500
  // with no speed is refused, -7,501 is taken, and -1,000 passes only because yspeed is -1.
  for (const air_case k : {air_case{-7000, 100, false}, air_case{-7500, 0, false}, air_case{-7501, 0, true},
                           air_case{-8000, 100, true}, air_case{-1000, -1, true}}) {
    f.restore(kept);
    f.pad_motions(0, {Hadou(f.c)});
    // Slash is only released, never pressed, which shows a release alone is enough for the air
    // slash.
    f.buttons(0, 0, 0, kSlash);
    f.status(0, STATUS_AIRBORNE);
    f.place(0, -10000, k.y);
    f.speed(0, 0, k.yspeed);
    EXPECT_EQ(f.check(0, via::SPECIAL), (k.taken ? check_result{1, 0x2080058, false, 0} : kNothing))
        << k.y << ", " << k.yspeed;
  }
}

// The respect taunt takes the generator's draw modulo 5 into its table; the excite taunt its low bit.
TEST(JYChecks, TheTaunts) {
  jy_fight f;
  // Draws 6, 7, 65535 and 9 give 6 % 5 = 1, 7 % 5 = 2, 65535 % 5 = 0 and 9 % 5 = 4, so four of the
  // table's five slots are exercised.
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 6), 0x2080053);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 7), 0x208009F);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 65535), 0x2080052);
  EXPECT_EQ(f.taunt_act(0, via::RESPECT, 9), 0x20800A1);
  // 0x1234 has its low bit clear and 0x1235 has it set, so each excite act is reached once.
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1234), 0x2080051);
  EXPECT_EQ(f.taunt_act(0, via::EXCITE, 0x1235), 0x2080050);
}

TEST(JYChecks, TheInstantKillAndTheGuardCancel) {
  jy_fight f({}, {true, 5000, 1});
  // Each lambda sets up one row before the no-cancel check runs. Two instant-kill answers of 1
  // give the kill's act, and a 0 answer gives nothing. Being airborne refuses the kill even when
  // both answers are 1.
  const auto got = f.check_rows(0, via::NO_CANCEL, {
      [&] { f.itigeki_answers(1, 1); },
      [&] { f.itigeki_answers(1, 0); },
      [&] { f.itigeki_answers(1, 1); f.status(0, STATUS_AIRBORNE); },
  });
  EXPECT_EQ(got, (std::vector<check_result>{{1, 0x208007C, false, 0}, kNothing, kNothing}));
  // Instant-kill mode is cleared first, so the guard special at 5,000 is checked outside that
  // mode.
  f.c.st(f.data(0), PlayerData::itigekimode, uint8_t(0));
  EXPECT_EQ(f.guard_special_at(0, 5000), (check_result{1, 0x308008C, false, 0}));
}

// One stance check run on JY in the stance with `code` as its act variable.
check_result stance(jy_fight& f, const char* check, int16_t code, uint32_t pressed, uint32_t held = 0) {
  // Writing the named check's address into ex_check is what makes the EX_CHECK dispatch run that
  // stance check.
  f.c.st(f.data(0), PlayerData::ex_check, f.addr(check));
  f.c.st(f.jy(), CharacterWork::actwork, code);
  f.buttons(0, pressed, held);
  return f.check(0, via::EX_CHECK);
}

TEST(JYChecks, TheNormalStanceFiresOnRelease) {
  jy_fight f;
  f.set_level(2);
  // Punch still held at level 2 answers nothing and must leave the level at 2. Only letting go
  // fires the strike.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_PUNCH, 0, kPunch), kNothing) << "Punch held";
  EXPECT_EQ(f.level(), 2);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_PUNCH, 0, kPunch | KEY_BACK), (check_result{1, 0x61, false, 0}));
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_PUNCH, 0, kPunch | KEY_FORWARD), (check_result{1, 0x5B, false, 0}));
  // Punch is no longer held, so the strike fires at level 2, and the level is then reset to 0.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_PUNCH, 0, kKick), (check_result{1, 0x80064, false, 0}))
      << "Punch let go at level 2";
  EXPECT_EQ(f.level(), 0);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_KICK, 0), (check_result{1, 0x80062, false, 0})) << "level 0";
  f.set_level(1);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_SLASH, 0), (check_result{1, 0x80067, false, 0})) << "level 1";
  f.set_level(5);
  // A stored level of 5 is answered like level 2, as the level-2 Punch strike was.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_SLASH, 0), (check_result{1, 0x80068, false, 0})) << "5 reads as 2";
  // Pressing High Slash cancels the stance whatever is held, and it stores JY_CODE_CANCEL in the
  // act variable.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", JY_CODE_PUNCH, kHighSlash, kPunch), (check_result{1, 0xAB, false, 0}));
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actwork), JY_CODE_CANCEL);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck", 0x44, 0, kPunch), (check_result{1, 0xAB, false, 0})) << "a stray code";
}

TEST(JYChecks, TheEXStanceUsesALevelAStrike) {
  // In the EX kind each strike is on a press, and it spends one level: 2 → 1 → 0. At level 0 it
  // answers the level-0 strike and the level stays at 0.
  jy_fight f(KIND_EX);
  f.set_level(2);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_PUNCH, kKick), (check_result{1, 0x80065, false, 0}));
  EXPECT_EQ(f.level(), 1);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_KICK, kKick), (check_result{1, 0x80065, false, 0}));
  EXPECT_EQ(f.level(), 0);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_KICK, kKick), (check_result{1, 0x80062, false, 0}));
  EXPECT_EQ(f.level(), 0);
  // With Slash, Kick and Punch pressed together, Slash takes precedence.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_KICK, kSlash | kKick | kPunch), (check_result{1, 0x8005D, false, 0}))
      << "Slash first";
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_KICK, kPunch, kPunch), (check_result{1, 0x8005C, false, 0}));
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_KICK, 0, kKick), kNothing) << "held is no press";
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX", JY_CODE_KICK, 0, KEY_BACK), (check_result{1, 0x61, false, 0}));
  // The second EX check answers nothing for Back, where the first EX check answered the walk.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX2", JY_CODE_KICK, 0, KEY_BACK), kNothing) << "no walks from a walk";
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX2", JY_CODE_KICK, kHighSlash | kKick), (check_result{1, 0xAB, false, 0}));
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheckEX2", 0xAB, kKick), (check_result{1, 0xAB, false, 0})) << "a cancelled code";
}

TEST(JYChecks, TheStanceStartAndTheHW7Check) {
  jy_fight f;
  // The stance start with its remembered Punch pressed answers nothing and keeps the code. High
  // Slash instead switches the code to the cancel value.
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck2", JY_CODE_PUNCH, kPunch), kNothing);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actwork), JY_CODE_PUNCH);
  EXPECT_EQ(stance(f, "JYSP2ExCommandCheck2", JY_CODE_PUNCH, kHighSlash), kNothing);
  EXPECT_EQ(f.c.ld(f.jy(), CharacterWork::actwork), JY_CODE_CANCEL);
  // The HW7 check answers 0 as its first field yet still names its act, so callers must read the
  // act as well as that field.
  EXPECT_EQ(stance(f, "JY_HW7_CmdChk", 0, kSlash), (check_result{0, 0x900A8, false, 0})) << "answers 0 all the same";
  EXPECT_EQ(stance(f, "JY_HW7_CmdChk", 0, 0, kSlash), kNothing);
}

// The stance's marker of the level reached (none at 0) and the level bar, one each; a full pool makes
// none, and the next call makes them.
TEST(JYChecks, TheLevelMarkerAndBar) {
  // The lambda counts the live works of JY's effect kind that stand in the given act.
  auto made = [](jy_fight& f, int32_t act) {
    uint32_t n = 0;
    for (uint32_t w : f.alive()) n += f.c.ld(w, CharacterWork::idno) == JY_KIND_EFFECT && f.c.ld(w, CharacterWork::actno) == act;
    return n;
  };
  // Level 3 shows the clamp: JYGetIaiLevel answers 2 for it, and it gets the level-2 marker.
  for (int16_t level : {0, 1, 2, 3}) {
    jy_fight f;
    f.set_level(level);
    EXPECT_EQ(JYGetIaiLevel(f.c, f.jy()), level > 2 ? 2 : level);
    // Calling the level check twice must still leave one marker and one bar, so a second call
    // creates no duplicates.
    HW1_LevelChk(f.c, f.jy());
    HW1_LevelChk(f.c, f.jy());
    EXPECT_EQ(made(f, JY_ACT_MARKER1), level == 1 ? 1u : 0u) << level;
    EXPECT_EQ(made(f, JY_ACT_MARKER2), level >= 2 ? 1u : 0u) << level;
    EXPECT_EQ(made(f, JY_ACT_BAR), 1u) << level;
  }
  jy_fight f;
  f.set_level(1);
  // Every effect work is marked alive, so the pool has no free slot and the next call can create
  // nothing.
  for (uint32_t i = 0; i < EFFECT_WORKS; ++i) f.c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, STATUS_ALIVE);
  HW1_LevelChk(f.c, f.jy());
  EXPECT_EQ(made(f, JY_ACT_MARKER1) + made(f, JY_ACT_BAR), 0u) << "a full pool";
  // Freeing two works leaves exactly enough slots for the marker and the bar.
  f.c.st(battle_kit::work(battle_kit::kEffects, 5), CharacterWork::status, 0u);
  f.c.st(battle_kit::work(battle_kit::kEffects, 9), CharacterWork::status, 0u);
  HW1_LevelChk(f.c, f.jy());
  EXPECT_EQ(made(f, JY_ACT_MARKER1), 1u);
  EXPECT_EQ(made(f, JY_ACT_BAR), 1u);
}

}  // namespace jy_checks_test
