// VE's acts through the characters' kit: the charge held through the players' pass until the charge
// wraps, the boss version's kept charge, the air super's charge while rising, the formations' targets,
// the warp, the TG strike's follow-up, and the instant kill: its hit callback on the victim by
// character, the step back, the kill point, the finishing shot once the victim has arrived, and the
// victim's damage callback.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/battle/hits.h"
#include "game/battle/player_main.h"
#include "game/battle/rows/player_main.h"
#include "game/battle/throws.h"
#include "game/chars/ve_actions.h"
#include "game/chars/ve_kit.h"

namespace ve_acts_test {

using ve_kit::ve_fight;
using namespace ve_kit;  // the button bits

void run(ve_fight& f, const char* act, uint32_t w = 0) { call_indirect<ActFn>(f.c, f.addr(act), w == 0 ? f.ve() : w); }
// Puts VE into `act` and runs its first field.
void start(ve_fight& f, int32_t act, const char* name) {
  f.enter(0, act);
  run(f, name);
}
void ended(ve_fight& f, bool yes = true) {
  const uint16_t s = f.c.ld(f.ve(), CharacterWork::animestate);
  f.c.st(f.ve(), CharacterWork::animestate, uint16_t(yes ? s | ANIME_FINISHED : s & ~ANIME_FINISHED));
}
int32_t next(ve_fight& f, uint32_t w = 0) { return f.c.ld(w == 0 ? f.ve() : w, CharacterWork::nextact); }
uint8_t charge(ve_fight& f) { return f.c.ld(f.data(0), VE_BALL_CHARGE); }

TEST(VEActs, EveryNameIsRegisteredWithItsTypeAndTheTablesStand) {
  const auto& fns = brc_fns_ve_acts;
  for (const auto& [act, name] : ve_kit::acts()) EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, "VEAct_Lose"));
  EXPECT_TRUE(char_kit::registered_as<CheckFn>(fns, "VE_ITIGEKI_InterruptProc"));
  EXPECT_TRUE(char_kit::registered_as<OnDamageFn>(fns, "VEItigekiDamageInterrupt"));
  EXPECT_EQ(fns.size(), 49u);
  const auto names = core_data_ref_names(brc_data_ve_acts, brc_sym_ActDirectory, ActDirectory::table.count);
  ASSERT_NE(names[CHR_VE], nullptr);
  EXPECT_STREQ(names[CHR_VE], "VEActionTable");
  ve_fight f;
  brc_test::write_data(f.c, brc_data_ve_acts);
  EXPECT_EQ(f.c.ld(brc_sym_VEKillActs, VEKillActs::act.at(CHR_SL)), 0xC0);
  EXPECT_EQ(f.c.ld(brc_sym_VEKillActs, VEKillActs::act.at(CHR_VE)), 0xA2);
  EXPECT_EQ(f.c.ld(brc_sym_VEKillActs, VEKillActs::act.at(CHR_JS)), 0x93);
}

// The charge through the players' pass with Slash held: nothing until the animation has ended, then
// one a field; the 128th raise reads -128 as a signed byte, and the next field releases to the shot.
TEST(VEActs, AChargeHeldTooLongWrapsAndReleases) {
  ve_fight f;
  f.anime(0, 96, {{6}});
  f.c.st(f.data(0), VE_BALL_CHARGE, uint8_t(77));
  f.enter(0, 0x60);
  std::vector<int64_t> charges;
  int32_t released_at = -1;
  for (int field = 0; field < 200 && released_at < 0; ++field) {
    f.keys(0, kSlash);
    f.step();
    charges.push_back(charge(f));
    if (f.c.ld(f.ve(), CharacterWork::actno) == 0x6D) released_at = field;
  }
  ASSERT_GE(charges.size(), 8u);
  EXPECT_EQ(charges[0], 0) << "a fresh charge";
  const auto first = std::find(charges.begin(), charges.end(), 1);
  ASSERT_NE(first, charges.end());
  const int64_t from = first - charges.begin();
  EXPECT_GE(from, 5) << "not before the animation ends";
  EXPECT_EQ(charges[size_t(from + 127)], 0x80);
  EXPECT_EQ(released_at, from + 129) << "released the field after the wrap";
  EXPECT_EQ(charge(f), 0x80) << "the balls read 128";
}

// A charge let go: to the shot at once; the High Slash charge holds on High Slash alone.
TEST(VEActs, AChargeLetGoShoots) {
  ve_fight f;
  start(f, 0x60, "VEAct_HW2_TUKI");
  ended(f);
  f.keys(0, kSlash);
  run(f, "VEAct_HW2_TUKI");
  EXPECT_EQ(charge(f), 1);
  EXPECT_EQ(next(f), -1);
  f.keys(0, 0);
  run(f, "VEAct_HW2_TUKI");
  EXPECT_EQ(next(f), 0x6D);
  EXPECT_EQ(charge(f), 1) << "the normal version keeps it for the balls";
  start(f, 0x97, "VEAct_HW2_TUKI2");
  ended(f);
  f.keys(0, kSlash);
  run(f, "VEAct_HW2_TUKI2");
  EXPECT_EQ(next(f), 0x98);
  start(f, 0x97, "VEAct_HW2_TUKI2");
  ended(f);
  f.keys(0, kHighSlash);
  run(f, "VEAct_HW2_TUKI2");
  EXPECT_EQ(next(f), -1);
  EXPECT_EQ(charge(f), 1);
}

// The boss version: the charge is kept when the charge act starts, and cleared at the release and on
// every field of the shot.
TEST(VEActs, TheBossVersionKeepsItsChargeUntilTheRelease) {
  ve_fight f(0, 1);
  f.c.st(f.data(0), VE_BALL_CHARGE, uint8_t(40));
  start(f, 0x60, "VEAct_HW2_TUKI");
  EXPECT_EQ(charge(f), 40);
  ended(f);
  f.keys(0, 0);
  run(f, "VEAct_HW2_TUKI");
  EXPECT_EQ(charge(f), 0);
  EXPECT_EQ(next(f), 0x6D);
  start(f, 0x6D, "VEAct_HW2_TUKISHOOT");
  f.c.st(f.data(0), VE_BALL_CHARGE, uint8_t(9));
  run(f, "VEAct_HW2_TUKISHOOT");
  EXPECT_EQ(charge(f), 0);
  ve_fight g;
  g.c.st(g.data(0), VE_BALL_CHARGE, uint8_t(9));
  start(g, 0x6D, "VEAct_HW2_TUKISHOOT");
  EXPECT_EQ(g.c.ld(g.data(0), VE_BALL_CHARGE), 9) << "the normal version's shot leaves it";
}

// The air super: the boss version's balls charge to 48 while VE rises, 0 once he falls; the normal
// version's charge is 0 throughout.
TEST(VEActs, TheAirSuperChargesWhileRising) {
  for (int32_t boss : {0, 1}) {
    ve_fight f(0, boss);
    f.status(0, STATUS_AIRBORNE);
    f.place(0, 0, -20000);
    f.speed(0, 0, -500);
    f.c.st(f.data(0), VE_BALL_CHARGE, uint8_t(7));
    start(f, 0xA6, "VEAct_SHW2_SKYSHOT");
    EXPECT_EQ(charge(f), boss == 1 ? 48 : 0) << boss;
    f.speed(0, 0, 0);
    run(f, "VEAct_SHW2_SKYSHOT");
    EXPECT_EQ(charge(f), 0) << boss;
    f.speed(0, 0, -1);
    run(f, "VEAct_SHW2_SKYSHOT");
    EXPECT_EQ(charge(f), boss == 1 ? 48 : 0) << boss;
    EXPECT_EQ(f.c.ld(f.ve(), CharacterWork::landact), 0xA7);
  }
}

// Each formation act sets the act-6 ball's target from its own formation, by VE's facing.
TEST(VEActs, TheFormationActsSetTheirBallsTargets) {
  struct formation_case {
    int32_t act;
    const char* name;
    int32_t x, y;
  };
  const formation_case cases[] = {{0x5A, "VEAct_HW1_BALLTHROW", 12000, -10000},
                                  {0x65, "VEAct_HW1_BALLTHROW2", 10000, -18000},
                                  {0x66, "VEAct_HW1_BALLTHROW3", 8000, -10000},
                                  {0x67, "VEAct_HW1_BALLTHROW4", 12000, -30000}};
  ve_fight f;
  brc_test::write_data(f.c, brc_data_ve_balls);
  f.face(0, 0);
  f.place(0, 5000, 0);
  const uint32_t ball = f.object_of(0, 0, VE_KIND_BALL, 6);
  for (const formation_case& k : cases) {
    start(f, k.act, k.name);
    EXPECT_EQ(f.c.ld(ball, VE_TARGET_X), 5000 - k.x) << k.name;
    EXPECT_EQ(f.c.ld(ball, VE_TARGET_Y), k.y) << k.name;
  }
}

// The warp: VE appears at his side's ball, or 300 pixels above where he stood.
TEST(VEActs, TheWarpAppearsAtTheBallOrHighUp) {
  ve_fight f;
  f.place(0, -10000, 0);
  start(f, 0x68, "VEAct_HW5_APPEAR");
  EXPECT_EQ(f.c.ld(f.ve(), CharacterWork::posy), -30000);
  EXPECT_EQ(f.c.ld(f.ve(), CharacterWork::posx), -10000);
  ve_fight g;
  const uint32_t ball = g.object_of(0, 3, VE_KIND_BALL, 6, 4000, -7000);
  g.c.st(ball, CharacterWork::attackflags, ATTACK_BALL);
  start(g, 0x68, "VEAct_HW5_APPEAR");
  EXPECT_EQ(g.c.ld(g.ve(), CharacterWork::posx), 4000);
  EXPECT_EQ(g.c.ld(g.ve(), CharacterWork::posy), -7000);
}

// The TG strike: with the mark set and the enemy within 17,999, the follow-up at once.
TEST(VEActs, TheTgStrikesFollowUpByDistance) {
  struct tg_case {
    uint8_t mark;
    int32_t distance;
    int32_t next;
  };
  const tg_case cases[] = {{1, 17999, 99}, {1, 18000, -1}, {0, 100, -1}};
  for (const tg_case& k : cases) {
    ve_fight f;
    start(f, 0x62, "VEAct_HW6_TG_2");
    f.c.st(f.ve(), CharacterWork::actflags, k.mark);
    SetThrowDist(f.c, k.distance);
    run(f, "VEAct_HW6_TG_2");
    EXPECT_EQ(next(f), k.next) << int(k.mark) << " " << k.distance;
  }
}

// The instant kill: its first field sets the mode and clears the hit code; once connected (with the
// mark clear) it goes on to 0xA1; its hit callback puts the victim in its reaction by character.
TEST(VEActs, TheInstantKillsHit) {
  for (int16_t victim : {int16_t(CHR_SL), int16_t(CHR_JS)}) {
    ve_fight f;
    brc_test::write_data(f.c, brc_data_ve_acts);
    f.c.st(f.foe(), CharacterWork::idno, uint16_t(victim));
    f.c.st(f.ve(), CharacterWork::stopkind, uint8_t(3));
    start(f, 0x6C, "VEAct_ITIGEKI");
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::itigekimode), 2);
    EXPECT_EQ(f.c.ld(f.ve(), CharacterWork::stopkind), 0);
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::hitcallback), f.addr("VE_ITIGEKI_InterruptProc"));
    f.c.st(f.ve(), CharacterWork::attackflags, 0x80000u);
    f.c.st(f.ve(), CharacterWork::actflags, uint8_t(1));
    run(f, "VEAct_ITIGEKI");
    EXPECT_EQ(next(f), -1) << "marked";
    f.c.st(f.ve(), CharacterWork::actflags, uint8_t(0));
    run(f, "VEAct_ITIGEKI");
    EXPECT_EQ(next(f), 0xA1);
    f.c.st(f.foe(), CharacterWork::damageflag, uint8_t(1));
    f.c.st(f.foe(), CharacterWork::actwork, int16_t(5));
    EXPECT_EQ(call_indirect<CheckFn>(f.c, f.addr("VE_ITIGEKI_InterruptProc"), f.ve()), 0);
    EXPECT_EQ(next(f, f.foe()), victim == CHR_SL ? 0xC0 : 0x93);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::invincible), 10);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::damageflag), 0);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::actwork), 0);
    EXPECT_NE(f.c.ld(f.foe(), CharacterWork::status) & 0x20000u, 0u);
  }
}

// After the hit: from beyond 320 pixels out (by VE's facing) the step back wins over the wait.
TEST(VEActs, AfterTheHitVEStepsBackFromFarOut) {
  struct back_case {
    int32_t x;
    uint8_t facing;
    int32_t next;
  };
  const back_case cases[] = {{-40000, 0, 0x6A}, {-20000, 0, 0x6B}, {-32000, 0, 0x6B},
                             {40000, 1, 0x6A},  {-40000, 1, 0x6B}, {40000, 0, 0x6B}};
  for (const back_case& k : cases) {
    ve_fight f;
    f.face(0, k.facing);
    f.place(0, k.x);
    start(f, 0xA1, "VEAct_ITIGEKI2");
    EXPECT_EQ(next(f), -1);
    ended(f);
    run(f, "VEAct_ITIGEKI2");
    EXPECT_EQ(next(f), k.next) << k.x << " facing " << int(k.facing);
  }
}

// The wait: the kill point 400 pixels ahead and 150 up from VE, in pixels; the victim's down timer
// held; 0xA5 once the animation has ended and the victim stands still with its act variable set.
TEST(VEActs, TheWaitNamesTheKillPointAndFiresOnceTheVictimArrives) {
  for (uint8_t facing : {uint8_t(1), uint8_t(0)}) {
    ve_fight f;
    f.face(0, facing);
    f.place(0, 0, 0);
    start(f, 0x6B, "VEAct_ITIGEKI_Wait");
    EXPECT_EQ(f.c.ld(f.data(0), VE_KILL_X), facing == 1 ? 400 : -400);
    EXPECT_EQ(f.c.ld(f.data(0), VE_KILL_Y), -150);
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), -1);
  }
  ve_fight f;
  f.place(0, -1050, -2099);
  start(f, 0x6B, "VEAct_ITIGEKI_Wait");
  EXPECT_EQ(f.c.ld(f.data(0), VE_KILL_X), 389) << "(-1,050 + 40,000) / 100, toward zero";
  EXPECT_EQ(f.c.ld(f.data(0), VE_KILL_Y), -170);
  struct wait_case {
    bool ended;
    int32_t xspeed, yspeed;
    int16_t actwork;
    int32_t next;
  };
  const wait_case cases[] = {{true, 0, 0, 1, 0xA5}, {false, 0, 0, 1, -1}, {true, 10, 0, 1, -1},
                             {true, 0, -10, 1, -1}, {true, 0, 0, 0, -1}};
  for (const wait_case& k : cases) {
    ended(f, k.ended);
    f.speed(1, k.xspeed, k.yspeed);
    f.c.st(f.foe(), CharacterWork::actwork, k.actwork);
    f.c.st(f.ve(), CharacterWork::nextact, -1);
    run(f, "VEAct_ITIGEKI_Wait");
    EXPECT_EQ(next(f), k.next) << k.ended << " " << k.xspeed << " " << k.yspeed << " " << k.actwork;
  }
}

// The victim's damage callback: the record's damage dealt; a blow that knocks out answers 0 (the
// engine's hit goes on) and shows nothing; any other shows the hit on the callback's slot and answers
// 1, with no reaction of its own: level 1's slash marks (acts 3, 4, 4) at slot 2's contact point.
TEST(VEActs, TheVictimsDamageCallback) {
  struct damage_case {
    int16_t health;
    int32_t answer;
    int16_t health_after;
    std::vector<std::string> marks;
  };
  const damage_case cases[] = {{420, 1, 419, {"3@700,-2200", "4@700,-2200", "4@700,-2200"}}, {1, 0, 0, {}}};
  for (const damage_case& k : cases) {
    ve_fight f;
    f.c.st(f.foe(), CharacterWork::damageworks.at(2), f.ve());
    f.c.st(f.foe(), CharacterWork::hitpos.at(4), 700);
    f.c.st(f.foe(), CharacterWork::hitpos.at(5), -2200);
    f.c.st(f.foe(), CharacterWork::vital, k.health);
    const uint32_t record = CharacterWork::hitrec.at(0).in(f.foe());
    f.c.st(record, AttackAttr::animeflags, 0u);
    f.c.st(record, AttackAttr::animeparam, 0x000A0001u);  // damage 10, level 1
    EXPECT_EQ(call_indirect<OnDamageFn>(f.c, f.addr("VEItigekiDamageInterrupt"), f.foe(), record, 2), k.answer);
    EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::vital), k.health_after);
    EXPECT_EQ(next(f, f.foe()), -1);
    std::vector<std::string> marks;
    for (uint32_t w : pool_works(battle_kit::kEffects, EFFECT_WORKS))
      if ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0 && f.c.ld(w, CharacterWork::idno) == 103)
        marks.push_back(std::to_string(f.c.ld(w, CharacterWork::actno)) + "@" +
                        std::to_string(f.c.ld(w, CharacterWork::posx)) + "," +
                        std::to_string(f.c.ld(w, CharacterWork::posy)));
    EXPECT_EQ(marks, k.marks) << k.health;
  }
}

}  // namespace ve_acts_test
