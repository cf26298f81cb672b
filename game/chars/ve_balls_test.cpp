// VE's balls on works of a fight: the formations' targets by VE's facing, the struck ball's speeds and
// damage from its angle, speed and flags worked in EE single precision, its landing and top bounces,
// the homing step's distances, the held ball turning into a charged ball (and waiting while the pool
// is full), the charged ball's levels and life, the kill ball's speed and turn through the object
// pass, the kinds' collision callbacks, the ring broken into eight shot balls at the enemy, and the
// laser part's two rings in the draw trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/round.h"
#include "game/battle/screen.h"
#include "game/chars/object_checks.h"
#include "game/chars/ve_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/effects/poly_kit.h"
#include "game/menus/rows/title_menu.h"
#include "testing/draw_trace.h"

namespace ve_balls_test {

using ve_kit::ve_fight;

// VE on side 0 at -10,000 facing +x, SL at 10,000; the kinds' tables the tests give (the game's come
// with its data); the module's tables written; the sine table made.
struct balls : ve_fight {
  balls() {
    brc_test::write_data(c, brc_data_ve_balls);
    SinMake(c);
    kind_acts(brc_sym_ActTb_34, {{0, "VEBLAct_0"}, {1, "VEBLAct_1"}, {4, "VeKitPose"}, {28, "VeKitPose"}});
    kind_acts(brc_sym_ActTb_49, {{0, "VETBAct_0"}, {2, "VETBAct_2"}, {5, "VETBAct_5"}});
    kind_acts(brc_sym_ActTb_50, {{11, "VeKitPose"}, {12, "VeKitPose"}, {13, "VeKitPose"}, {14, "VeKitPose"},
                                 {15, "VeKitPose"}, {16, "VeKitPose"}, {17, "VeKitPose"}, {18, "VeKitPose"},
                                 {19, "VEBLAct_ITShot"}, {20, "VEBLAct_ITShot"}, {21, "VeKitPose"},
                                 {22, "VeKitPose"}, {23, "VeKitPose"}, {24, "VeKitPose"}, {25, "VeKitPose"},
                                 {26, "VeKitPose"}});
  }
  uint32_t ball(uint32_t i, uint16_t idno, uint16_t act, int32_t x = 0, int32_t y = 0) {
    const uint32_t w = object_of(0, i, idno, act, x, y);
    c.st(w, CharacterWork::parent, ve());
    return w;
  }
  // An effect of side s in pool slot i.
  uint32_t effect(uint32_t i, uint16_t idno, uint16_t act, uint8_t s = 0) {
    const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
    battle_kit::put_kind(c, w, idno, act, s, STATUS_ALIVE | (s == 0 ? STATUS_SIDE0 : STATUS_SIDE1));
    c.st(w, CharacterWork::parent, player(s));
    c.st(w, CharacterWork::nextact, -1);
    c.st(w, CharacterWork::landact, -1);
    give_animes(w, 0);
    return w;
  }
  bool deleted(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_DELETE) != 0; }
  void charge(uint8_t n) { c.st(data(0), VE_BALL_CHARGE, n); }
  uint32_t formation(uint32_t k) const { return VEFormations::formation.at(k).in(brc_sym_VEFormations); }
  std::vector<uint32_t> alive_of(uint16_t idno) const {
    std::vector<uint32_t> out;
    for (uint32_t w : alive())
      if (c.ld(w, CharacterWork::idno) == idno && !deleted(w)) out.push_back(w);
    return out;
  }
};

TEST(VEBalls, EveryNameIsRegisteredWithItsTypeAndTheTablesStand) {
  const auto fns = brc_fns_ve_balls;
  for (const char* name :
       {"SetVEItigekiBallTarget", "SetVallSpeed", "SetItigekiVallSpeed", "VEBLHoming", "VEBLSetPosition",
        "VEBL_ColliCheck", "VEBLAct_0", "VEBLAct_1", "VEBLAct_Throw", "VEBLAct_IT", "VEBLAct_ITShot",
        "VEBLAct_ITNearHand", "VEBLAct_ITNearHandShot", "VEBLAct_ITNearHandKillShot", "VEBLAct_5", "VEBLAct_Def",
        "VEBLAct_Del", "VEBLAct_LaserParts", "VEBL_LaserPartsDraw", "VETB_ColliCheck", "VETBAct_0", "VETBAct_1",
        "VETBAct_2", "VETBAct_5", "VETBAct_Def", "VETBAct_Del", "VEMC_ColliCheck", "VEMCAct_0", "VEMCAct_1",
        "VEMCAct_2", "VEMCAct_3", "VEKTAct_Def", "VEKT_ColliCheck", "VEBB_ColliCheck", "VEBBAct_0", "VEBBAct_1"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
  EXPECT_TRUE((char_kit::registered_as<void(uint32_t, uint32_t)>(fns, "SetVEBallTarget")));
  EXPECT_EQ(fns.size(), 37u);
  balls f;
  const uint32_t ring = brc_sym_VERing;
  EXPECT_EQ(f.c.ld(VERing::ball.at(0).in(ring), VEPoint::x), 6400);
  EXPECT_EQ(f.c.ld(VERing::ball.at(5).in(ring), VEPoint::y), -1600);
  EXPECT_EQ(f.c.ld(VERing::ball.at(7).in(ring), VEPoint::x), -6400);
  EXPECT_EQ(f.c.ld(VEFormation::ball.at(3).in(f.formation(2)), VEPoint::x), 30000);
  EXPECT_EQ(f.c.ld(VEFormation::ball.at(1).in(f.formation(1)), VEPoint::y), -26000);
  const uint32_t sparkles[] = {3, 4, 5, 6, 7, 3, 4, 5};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(f.c.ld(brc_sym_VESparkleActs, VESparkleActs::act.at(k)), sparkles[k]);
  EXPECT_EQ(f.c.ld(brc_sym_VEStartAngles, VEStartAngles::angle.at(0)), 0x8000);
  EXPECT_EQ(f.c.ld(brc_sym_VEStartAngles, VEStartAngles::angle.at(3)), 0xC000);
  EXPECT_EQ(f.c.ld_u8(brc_sym_HomeStages), 0) << "the last angle's high byte is the home stages' first";
}

// The formation's balls of VE's side, by act; a slot without a ball is left alone, and the other
// side's ball in that act is not VE's.
TEST(VEBalls, TheFormationsTargetsStandByVEsFacing) {
  for (uint8_t facing : {uint8_t(0), uint8_t(1)}) {
    balls f;
    f.face(0, facing);
    f.place(0, -10000, -2000);
    const uint32_t b6 = f.ball(0, VE_KIND_BALL, 6);
    const uint32_t b8 = f.ball(1, VE_KIND_BALL, 8);
    const uint32_t foreign = f.object_of(1, 2, VE_KIND_BALL, 7);
    f.c.st(foreign, VE_TARGET_X, 123);
    SetVEBallTarget(f.c, f.ve(), f.formation(0));
    const int32_t sign = facing == 1 ? 1 : -1;
    EXPECT_EQ(f.c.ld(b6, VE_TARGET_X), -10000 + sign * 12000) << int(facing);
    EXPECT_EQ(f.c.ld(b6, VE_TARGET_Y), -12000);
    EXPECT_EQ(f.c.ld(b8, VE_TARGET_X), -10000 + sign * 36000);
    EXPECT_EQ(f.c.ld(b8, VE_TARGET_Y), -22000);
    EXPECT_EQ(f.c.ld(foreign, VE_TARGET_X), 123);
  }
}

// Normal flight: cos and sin of the angle byte x speed x 100 in EE single, truncated; the x speed
// mirrored facing -x; the damage by the flags (quarter wins over half).
TEST(VEBalls, FlightSpeedsAndDamage) {
  struct flight_case {
    int16_t angle;
    int16_t speed;
    uint8_t facing;
    uint32_t flags;
    int32_t xspeed, yspeed;
    uint8_t damage;
  };
  const flight_case cases[] = {
      {0x20, 10, 1, 0, 707, 707, 30},      {0x20, 10, 0, 0, -707, 707, 30},   {0x120, 10, 1, 0, 707, 707, 30},
      {0xE0, 10, 1, 0, 707, -707, 30},     {0x20, 10, 1, 2, 707, 707, 21},    {0x20, 10, 1, 6, 707, 707, 22},
      {0x00, 7, 1, 4, 700, 0, 21},         {0x40, 13, 1, 2, 0, 1300, 22},     {0x80, 9, 1, 0, -900, 0, 29},
  };
  balls f;
  for (const flight_case& k : cases) {
    const uint32_t w = f.ball(0, VE_KIND_BALL, 1);
    f.c.st(w, VE_BALL_ANGLE, k.angle);
    f.c.st(w, VE_BALL_SPEED, k.speed);
    f.c.st(w, CharacterWork::direction, k.facing);
    f.c.st(w, VE_BALL_FLAGS, k.flags);
    f.c.st(w, CharacterWork::gravity, 90);
    SetVallSpeed(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << std::hex << k.angle << " " << int(k.facing);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << std::hex << k.angle;
    EXPECT_EQ(f.c.ld(w, CharacterWork::damage), k.damage) << k.flags;
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0);
  }
}

// A struck ball that lands while falling is mirrored (0x30 to 0xD0) with its sound; one with the top
// bounce bit is mirrored once above the screen's top while rising, then leaves the screen.
TEST(VEBalls, TheStruckBallBouncesOffTheGroundAndOnceOffTheTop) {
  struct bounce_case {
    const char* what;
    int32_t y, yspeed;
    uint32_t flags;
    int16_t angle;
    uint32_t flags_after;
    size_t sounds;
  };
  const bounce_case cases[] = {
      {"landing", 0, 500, 0, 0xD0, 0, 1},
      {"below the ground", 300, 200, 0, 0xD0, 0, 1},
      {"rising from the ground", 0, -500, 0, 0x30, 0, 0},
      {"falling in the air", -100, 500, 0, 0x30, 0, 0},
      {"above the top, rising, with the bit", -100000, -500, 1, 0xD0, 0, 1},
      {"above the top, rising, without it", -100000, -500, 0, 0x30, 0, 0},
      {"above the top, falling", -100000, 500, 1, 0x30, 1, 0},
      {"below the top, rising", -1000, -500, 1, 0x30, 1, 0},
  };
  balls f;
  f.c.st(battle_kit::fight::kScreenWork, ScreenWork::scale_y, EE_F32_ONE);  // the camera's zoom 1.0
  battle_kit::sound_rig sounds(f.t);
  for (const bounce_case& k : cases) {
    const uint32_t w = f.ball(0, VE_KIND_BALL, 1, 0, k.y);
    f.c.st(w, VE_BALL_ANGLE, int16_t(0x30));
    f.c.st(w, VE_BALL_SPEED, int16_t(10));
    f.c.st(w, VE_BALL_FLAGS, k.flags);
    f.c.st(w, CharacterWork::yspeed, k.yspeed);
    f.c.st(w, CharacterWork::acttime, int16_t(1));  // no dust
    VEBLAct_1(f.c, w);
    EXPECT_EQ(f.c.ld(w, VE_BALL_ANGLE), k.angle) << k.what;
    EXPECT_EQ(f.c.ld(w, VE_BALL_FLAGS), k.flags_after) << k.what;
    EXPECT_EQ(sounds.sent().size(), k.sounds) << k.what;
  }
}

// The struck ball raises dust every fourth field near the ground, stops with the time, and waits in
// act 4 after 300 fields.
TEST(VEBalls, TheStruckBallsDustTimeStopAndEnd) {
  balls f;
  f.t.place(brc_sym_BattleTimeStopFlag);
  const uint32_t w = f.ball(0, VE_KIND_BALL, 1, 2000, -5000);
  f.c.st(w, VE_BALL_SPEED, int16_t(1));
  std::vector<int64_t> dust_fields;
  for (int16_t t : {0, 1, 4, 6, 8}) {
    const std::vector<uint32_t> before = f.alive();
    f.c.st(w, CharacterWork::acttime, t);
    f.c.st(w, CharacterWork::posy, -5000);
    VEBLAct_1(f.c, w);
    for (uint32_t e : f.alive())
      if (std::find(before.begin(), before.end(), e) == before.end()) {
        EXPECT_EQ(f.c.ld(e, CharacterWork::idno), EFFECT_DUST);
        EXPECT_EQ(f.c.ld(e, CharacterWork::posy), 0);
        dust_fields.push_back(t);
      }
  }
  EXPECT_EQ(dust_fields, (std::vector<int64_t>{0, 4, 8}));
  f.c.st(w, CharacterWork::posy, -10001);
  f.c.st(w, CharacterWork::acttime, int16_t(12));
  const size_t n = f.alive().size();
  VEBLAct_1(f.c, w);
  EXPECT_EQ(f.alive().size(), n) << "no dust above 100 pixels";
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  f.c.st(w, CharacterWork::acttime, int16_t(300));
  VEBLAct_1(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 4);
  f.c.st(w, CharacterWork::nextact, -1);
  f.c.st(w, CharacterWork::acttime, int16_t(13));
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 1);
  VEBLAct_1(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 4);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_NO_ATTACK, 0u);
}

// One homing step toward the target by the distance, in EE single: (3,000, 4,000) away at speed 100
// gives speed 160 and (95, 127), where IEEE arithmetic would give (96, 128).
TEST(VEBalls, HomingByDistance) {
  struct homing_case {
    int32_t dx, dy;
    int16_t speed;
    int16_t speed_after;
    int32_t xspeed, yspeed;
  };
  const homing_case cases[] = {
      {3000, 4000, 100, 160, 95, 127}, {299, 0, 500, 0, 0, 0},       {300, 0, 500, 400, 400, 0},
      {-1599, 0, 500, 400, -400, 0},   {0, 300, 50, 0, 0, 0},        {1600, 0, 500, 560, 560, 0},
      {0, -1600, 840, 900, 0, -900},   {1600, 0, 870, 900, 900, 0},  {0, 0, 500, 0, 0, 0},
  };
  balls f;
  for (const homing_case& k : cases) {
    const uint32_t w = f.ball(0, VE_KIND_BALL, 6, 1000, -2000);
    f.c.st(w, VE_TARGET_X, 1000 + k.dx);
    f.c.st(w, VE_TARGET_Y, -2000 + k.dy);
    f.c.st(w, VE_BALL_SPEED, k.speed);
    f.c.st(w, CharacterWork::xspeed, 77);
    VEBLHoming(f.c, w);
    EXPECT_EQ(f.c.ld(w, VE_BALL_SPEED), k.speed_after) << k.dx << ", " << k.dy;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << k.dx << ", " << k.dy;
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << k.dx << ", " << k.dy;
  }
}

// The band beside VE: 80 to 160 pixels ahead of him by his facing.
TEST(VEBalls, TheBandBesideVE) {
  struct band_case {
    uint8_t facing;
    int32_t x, want;
  };
  const band_case cases[] = {{1, 20000, 6000}, {1, -5000, -2000}, {1, 0, 0},
                             {0, 0, -18000}, {0, -30000, -26000}, {0, -20000, -20000}};
  balls f;
  for (const band_case& k : cases) {
    f.face(0, k.facing);
    const uint32_t w = f.ball(0, VE_KIND_BALL, 0, k.x);
    VEBLSetPosition(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.want) << int(k.facing) << " " << k.x;
  }
}

// The held ball: a charge above 12 makes a charged ball and the held ball goes; while the pool is
// full it stays and tries again; its parent struck, it goes; after 128 fields it waits in act 4.
TEST(VEBalls, TheHeldBallTurnsIntoAChargedBall) {
  balls f;
  const uint32_t w = f.ball(0, VE_KIND_BALL, 0, 0);
  f.charge(12);
  VEBLAct_0(f.c, w);
  EXPECT_FALSE(f.deleted(w));
  EXPECT_TRUE(f.alive_of(VE_KIND_CHARGED).empty());
  EXPECT_NE(f.c.ld(w, CharacterWork::attackflags) & 0x8000u, 0u);
  // A full pool: the held ball stays.
  for (uint32_t i = 1; i < OBJECT_WORKS; ++i) f.make_object(i, 99, 1);
  f.charge(13);
  VEBLAct_0(f.c, w);
  EXPECT_FALSE(f.deleted(w));
  f.c.st(battle_kit::fight::object(7), CharacterWork::status, 0u);
  VEBLAct_0(f.c, w);
  EXPECT_TRUE(f.deleted(w));
  const auto charged = f.alive_of(VE_KIND_CHARGED);
  ASSERT_EQ(charged.size(), 1u);
  EXPECT_EQ(charged[0], battle_kit::fight::object(7));
  // A wrapped charge of 0x80 counts as 128.
  balls g;
  const uint32_t v = g.ball(0, VE_KIND_BALL, 0, 0);
  g.charge(0x80);
  VEBLAct_0(g.c, v);
  EXPECT_TRUE(g.deleted(v));
  // Struck parent; the long wait.
  balls h;
  const uint32_t u = h.ball(0, VE_KIND_BALL, 0, 0);
  h.status(0, STATUS_DAMAGED);
  h.charge(20);
  VEBLAct_0(h.c, u);
  EXPECT_TRUE(h.deleted(u));
  EXPECT_TRUE(h.alive_of(VE_KIND_CHARGED).empty());
  h.status(0, 0, STATUS_DAMAGED);
  h.c.st(u, CharacterWork::status, h.c.ld(u, CharacterWork::status) & ~STATUS_DELETE);
  h.charge(0);
  h.c.st(u, CharacterWork::acttime, int16_t(128));
  VEBLAct_0(h.c, u);
  EXPECT_EQ(h.c.ld(u, CharacterWork::nextact), -1);
  h.c.st(u, CharacterWork::acttime, int16_t(129));
  VEBLAct_0(h.c, u);
  EXPECT_EQ(h.c.ld(u, CharacterWork::nextact), 0x10004);
}

// The charged ball's levels (act 2 above 32, act 5 above 64) and its life (64 fields in acts 0 and 2,
// 128 in act 5, none once the time stops).
TEST(VEBalls, TheChargedBallsLevelsAndLife) {
  struct level_case {
    uint16_t act;
    uint8_t charge;
    int16_t acttime;
    uint16_t act_after;
    bool gone;
  };
  const level_case cases[] = {
      {0, 32, 0, 0, false},  {0, 33, 0, 2, false},   {2, 64, 0, 2, false},   {2, 65, 0, 5, false},
      {0, 0x80, 0, 2, false}, {5, 255, 0, 5, false},  {0, 0, 63, 0, false},   {0, 0, 64, 0, true},
      {2, 0, 64, 2, true},   {5, 0, 127, 5, false},  {5, 0, 128, 5, true},
  };
  balls f;
  for (const level_case& k : cases) {
    const uint32_t w = f.ball(0, VE_KIND_CHARGED, k.act, 0);
    f.charge(k.charge);
    f.c.st(w, CharacterWork::acttime, k.acttime);
    call_indirect<ActFn>(f.c, f.addr(k.act == 0 ? "VETBAct_0" : k.act == 2 ? "VETBAct_2" : "VETBAct_5"), w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.act_after) << k.act << " " << int(k.charge);
    EXPECT_EQ(f.deleted(w), k.gone) << k.act << " at " << k.acttime;
  }
  f.t.place(brc_sym_BattleTimeStopFlag);
  f.charge(0);
  const uint32_t w = f.ball(0, VE_KIND_CHARGED, 0, 0);
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 2);
  VETBAct_0(f.c, w);
  EXPECT_TRUE(f.deleted(w)) << "the time stopped";
}

// A kill ball in act 19, straight above the enemy: it starts at angle 0x8000 (straight down) with
// 4,000, slows by a tenth a field (in double) while above 200 up to act time 30, then gains 200 a
// field up to 4,000 while it points within 0x500 of the enemy.
TEST(VEBalls, TheKillBallsSpeedThroughThePass) {
  balls f;
  f.place(1, 10000, 0);
  const uint32_t w = f.ball(0, VE_KIND_KILL, VE_SHOT_FIRST_ACT, 10000, -300000);
  f.c.st(w, CharacterWork::direction, uint8_t(0));
  std::vector<int64_t> speeds, angles;
  for (int field = 0; field < 52; ++field) {
    f.step();
    speeds.push_back(f.c.ld(w, VE_KILL_SPEED));
    angles.push_back(uint16_t(f.c.ld(w, VE_BALL_ANGLE)));
  }
  EXPECT_EQ(angles, std::vector<int64_t>(52, 0x8000));
  EXPECT_EQ(speeds[0], 3600);
  EXPECT_EQ(speeds[1], 3240);
  EXPECT_EQ(speeds[27], 205);
  EXPECT_EQ(speeds[28], 184);
  EXPECT_EQ(speeds[29], 184) << "no slower than 200 before act time 30";
  EXPECT_EQ(speeds[30], 384) << "act time 30";
  EXPECT_EQ(speeds[31], 584);
  EXPECT_EQ(speeds[48], 3984);
  EXPECT_EQ(speeds[49], 4000);
  EXPECT_EQ(speeds[51], 4000);
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 4000);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 0);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & 0x100000u, 0u);
}

// A kill ball pointing away turns one way only, 0x400 a field, and does not speed up.
TEST(VEBalls, AKillBallPointingAwayTurns) {
  balls f;
  f.place(1, 10000, 0);
  const uint32_t w = f.ball(0, VE_KIND_KILL, VE_SHOT_FIRST_ACT + 1, 10000, -300000);
  f.c.st(w, CharacterWork::direction, uint8_t(0));
  std::vector<int64_t> angles;
  for (int field = 0; field < 3; ++field) {
    f.step();
    angles.push_back(uint16_t(f.c.ld(w, VE_BALL_ANGLE)));
  }
  EXPECT_EQ(angles, (std::vector<int64_t>{0xA400, 0xA800, 0xAC00}));
  EXPECT_EQ(f.c.ld(w, VE_KILL_SPEED), 2916);
}

// Kind 34's collisions by act.
TEST(VEBalls, TheBallsCollisions) {
  struct colli_case {
    const char* what;
    uint16_t act;
    bool bounce_bit;
    int8_t hit;
    uint8_t struck;
    uint16_t act_after;
    int32_t xspeed_after;
    size_t sounds;
    bool gone;
  };
  const colli_case cases[] = {
      {"bounce bit clear, hit", 6, false, 1, 0, 4, -250, 0, false},
      {"bounce bit clear, struck", 6, false, 0, 1, 4, -250, 0, false},
      {"bounce bit clear, neither", 6, false, 0, 0, 6, 1001, 0, false},
      {"bounce bit set, struck", 6, true, 0, 1, 1, 0, 1, false},
      {"bounce bit set, hit", 6, true, 1, 0, 6, 1001, 0, false},
      {"caught, struck", 26, true, 0, 1, 27, 0, 1, false},
      {"caught, hit", 26, true, 1, 0, 26, 1001, 0, false},
      {"near hand, hit", 29, true, 1, 0, 29, 1001, 0, true},
  };
  balls f;
  battle_kit::sound_rig sounds(f.t);
  const uint32_t bounce = f.t.place(brc_sym_VEBounce);
  for (const colli_case& k : cases) {
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i) f.c.st(battle_kit::fight::object(i), CharacterWork::status, 0u);
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) f.c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, 0u);
    f.c.fill(bounce, 0, VEBounce::bytes);
    if (k.bounce_bit) f.c.st(bounce, VEBounce::bits.at(k.act >> 3), uint8_t(1u << (k.act & 7)));
    const uint32_t w = f.ball(0, VE_KIND_BALL, k.act);
    f.c.st(w, CharacterWork::xspeed, 1001);
    f.c.st(w, CharacterWork::hitflag, k.hit);
    f.c.st(w, CharacterWork::damageflag, k.struck);
    const size_t before = f.alive().size();
    VEBL_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.act_after) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed_after) << k.what;
    EXPECT_EQ(sounds.sent().size(), k.sounds) << k.what;
    EXPECT_EQ(f.deleted(w), k.gone) << k.what;
    EXPECT_EQ(f.alive().size() - before, k.gone ? 2u : 0u) << k.what << ": the bursts";
  }
  // The caught ball's hit marks it and turns it.
  const uint32_t w = f.ball(0, VE_KIND_BALL, 27);
  f.c.st(w, CharacterWork::hitflag, int8_t(1));
  VEBL_ColliCheck(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 1);
  EXPECT_EQ(f.c.ld(w, VE_BALL_ANGLE), 0xC0);
}

// Kind 49's collisions: struck at its level it flies (0, 2, 5 to 1, 3, 6); in flight, once it has
// hit its most, its hit stop ends and it goes to 4 (from 1 and 3) or 7 (from 6).
TEST(VEBalls, TheChargedBallsCollisions) {
  struct colli_case {
    uint16_t act;
    int8_t hit;
    uint8_t struck;
    uint8_t hits;
    uint16_t act_after;
    uint8_t hitstop_after;
  };
  const colli_case cases[] = {
      {0, 0, 1, 0, 1, 5}, {2, 0, 1, 0, 3, 5}, {5, 0, 1, 0, 6, 5}, {0, 1, 0, 0, 0, 5},
      {1, 1, 0, 3, 4, 0}, {3, 1, 0, 3, 4, 0}, {6, 1, 0, 3, 7, 0}, {1, 1, 0, 2, 1, 5}, {1, 0, 1, 3, 1, 5},
  };
  balls f;
  for (const colli_case& k : cases) {
    const uint32_t w = f.ball(0, VE_KIND_CHARGED, k.act);
    f.c.st(w, CharacterWork::hitflag, k.hit);
    f.c.st(w, CharacterWork::damageflag, k.struck);
    f.c.st(w, CharacterWork::hitcount, k.hits);
    f.c.st(w, CharacterWork::hitlimit, uint8_t(3));
    f.c.st(w, CharacterWork::hitstop, uint8_t(5));
    VETB_ColliCheck(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.act_after) << k.act << " hit " << int(k.hit);
    EXPECT_EQ(f.c.ld(w, CharacterWork::hitstop), k.hitstop_after) << k.act;
  }
}

// A ring ball struck by the finishing shot, through the object pass: the whole ring of VE's side goes
// (the effects and the struck object itself), the other side's ring stays, and eight shot balls
// appear at the enemy in acts 19-26.
TEST(VEBalls, TheStruckRingBecomesEightShotBalls) {
  balls f;
  char_kit::char_fight::act_list poses;
  for (uint16_t act = 11; act <= 26; ++act) poses.emplace_back(act, "VeKitPose");
  f.kind_acts(brc_sym_ActTb_50, poses);
  f.place(1, 12000, -3000);
  const uint32_t ring = f.ball(0, VE_KIND_KILL, VE_RING_FIRST_ACT, 9000, -3000);
  for (uint32_t i = 0; i < 7; ++i) f.effect(10 + i, VE_KIND_KILL, uint16_t(VE_RING_FIRST_ACT + 1 + i));
  const uint32_t other = f.effect(30, VE_KIND_KILL, 13, 1);
  f.c.st(ring, CharacterWork::damageflag, uint8_t(1));
  const auto spawned = f.spawn_log(1);
  std::vector<char_kit::spawn> want;
  for (uint16_t act = 19; act <= 26; ++act) want.push_back({0, false, VE_KIND_KILL, act, 12000, -3000, 0});
  EXPECT_EQ(spawned, want);
  std::vector<uint32_t> ring_left;
  for (uint32_t w : f.alive_of(VE_KIND_KILL))
    if (f.c.ld(w, CharacterWork::actno) <= 18) ring_left.push_back(w);
  EXPECT_EQ(ring_left, std::vector<uint32_t>{other});
  // A shot ball that hits is spent.
  ASSERT_FALSE(spawned.empty());
  const uint32_t shot = spawned[0].work;
  VEMC_ColliCheck(f.c, shot);
  EXPECT_FALSE(f.deleted(shot));
  f.c.st(shot, CharacterWork::hitflag, int8_t(1));
  VEMC_ColliCheck(f.c, shot);
  EXPECT_TRUE(f.deleted(shot));
}

// A ring ball already on its way out, or not struck, breaks nothing.
TEST(VEBalls, ARingBallGoingOrUnstruckBreaksNothing) {
  balls f;
  const uint32_t ring = f.ball(0, VE_KIND_KILL, VE_RING_FIRST_ACT + 2);
  const uint32_t piece = f.effect(10, VE_KIND_KILL, uint16_t(VE_RING_FIRST_ACT));
  const size_t n = f.alive().size();
  VEMC_ColliCheck(f.c, ring);
  f.c.st(ring, CharacterWork::damageflag, uint8_t(1));
  f.c.st(ring, CharacterWork::status, f.c.ld(ring, CharacterWork::status) | STATUS_DELETE);
  VEMC_ColliCheck(f.c, ring);
  EXPECT_EQ(f.alive().size(), n);
  EXPECT_FALSE(f.deleted(piece));
}

// The formation ball homes from its third field on; the time stopped or its animation over, it waits
// in act 4.
TEST(VEBalls, TheFormationBallHomesFromItsThirdField) {
  balls f;
  f.t.place(brc_sym_BattleTimeStopFlag);
  const uint32_t w = f.ball(0, VE_KIND_BALL, 6, 0, -5000);
  f.c.st(w, VE_TARGET_X, 5000);
  f.c.st(w, VE_TARGET_Y, -5000);
  f.c.st(w, VE_BALL_SPEED, int16_t(100));
  std::vector<int64_t> xspeeds;
  for (int16_t t : {0, 2, 3}) {
    f.c.st(w, CharacterWork::acttime, t);
    f.c.st(w, CharacterWork::xspeed, 0);
    VEBLAct_Throw(f.c, w);
    xspeeds.push_back(f.c.ld(w, CharacterWork::xspeed));
  }
  EXPECT_EQ(xspeeds, (std::vector<int64_t>{0, 0, 160}));
  EXPECT_NE(f.c.ld(w, CharacterWork::attackflags) & 0x8000u, 0u);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 1);
  VEBLAct_Throw(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 4);
  f.c.st_u32(core_addr(f.c, brc_sym_BattleTimeStopFlag), 0);
  f.c.st(w, CharacterWork::nextact, -1);
  f.c.st(w, CharacterWork::animestate, uint16_t(f.c.ld(w, CharacterWork::animestate) | ANIME_FINISHED));
  VEBLAct_Throw(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 4);
}

// The lift: on its first field the victim is held 100 pixels up, still; when its animation ends it
// goes, the victim falls again and two bursts face away from each other.
TEST(VEBalls, TheLiftHoldsTheVictimThenLetsItFall) {
  balls f;
  f.place(1, 7000, 0);
  f.speed(1, 300, -200);
  const uint32_t w = f.ball(0, VE_KIND_KILL, 0, 1000, -4000);
  VEMCAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 7000);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -10000);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::xspeed), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::yspeed), 0);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 0);
  f.place(1, 7000, -9000);
  VEMCAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::posy), -9000) << "held on the first field only";
  EXPECT_FALSE(f.deleted(w));
  const std::vector<uint32_t> before = f.alive();
  f.c.st(w, CharacterWork::animestate, uint16_t(f.c.ld(w, CharacterWork::animestate) | ANIME_FINISHED));
  VEMCAct_0(f.c, w);
  EXPECT_TRUE(f.deleted(w));
  EXPECT_EQ(f.c.ld(f.foe(), CharacterWork::gravity), 100);
  std::vector<uint32_t> bursts;
  for (uint32_t e : f.alive())
    if (std::find(before.begin(), before.end(), e) == before.end()) bursts.push_back(e);
  ASSERT_EQ(bursts.size(), 2u);
  for (uint32_t e : bursts) {
    EXPECT_EQ(f.c.ld(e, CharacterWork::idno), VE_KIND_KILL);
    EXPECT_EQ(f.c.ld(e, CharacterWork::actno), 20);
  }
  EXPECT_NE(f.c.ld(bursts[0], CharacterWork::direction), f.c.ld(bursts[1], CharacterWork::direction));
}

// The sparkle ball: a sparkle every field while fewer than 80 effects live, else on odd fields only;
// dust every 4 fields above 900 a field, every 8 above 400, none slower; pushed on while marked.
TEST(VEBalls, TheSparkleBallsSparklesDustAndPush) {
  struct sparkle_case {
    int32_t live;
    int16_t acttime;
    int32_t xspeed;
    uint8_t mark;
    size_t sparkles, dust;
    int32_t xspeed_after;
  };
  const sparkle_case cases[] = {
      {79, 2, 0, 0, 1, 0, 0},         {80, 2, 0, 0, 0, 0, 0},         {80, 3, 0, 0, 1, 0, 0},
      {0, 4, 901, 0, 1, 1, 901},      {0, 4, -901, 0, 1, 1, -901},    {0, 4, 900, 0, 1, 0, 900},
      {0, 8, 401, 0, 1, 1, 401},      {0, 12, 401, 0, 1, 0, 401},     {0, 8, 400, 0, 1, 0, 400},
      {80, 2, 100, 1, 0, 0, 110},
  };
  balls f;
  for (const sparkle_case& k : cases) {
    const uint32_t w = f.ball(0, VE_KIND_KILL, 1, 2000, -3000);
    VEMCAct_1(f.c, w);  // past the first field, whose new animation clears the mark
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) f.c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, 0u);
    f.c.st(w, CharacterWork::direction, uint8_t(1));
    f.c.st_u32(core_addr(f.c, brc_sym_EffectLiveCount), uint32_t(k.live));
    f.c.st(w, CharacterWork::acttime, k.acttime);
    f.c.st(w, CharacterWork::xspeed, k.xspeed);
    f.c.st(w, CharacterWork::actflags, k.mark);
    VEMCAct_1(f.c, w);
    size_t sparkles = 0, dust = 0;
    for (uint32_t e : f.alive()) {
      const uint16_t kind = f.c.ld(e, CharacterWork::idno), act = f.c.ld(e, CharacterWork::actno);
      if (kind == VE_KIND_KILL && act >= 3 && act <= 7) ++sparkles;
      if (kind == EFFECT_DUST) {
        ++dust;
        EXPECT_EQ(f.c.ld(e, CharacterWork::posx), 2000 + 6500);
      }
    }
    EXPECT_EQ(sparkles, k.sparkles) << k.live << " " << k.acttime;
    EXPECT_EQ(dust, k.dust) << k.acttime << " " << k.xspeed;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed_after) << int(k.mark);
  }
}

// In the game's replay mode the sparkle ball takes the recorded seed again every field before its draw,
// so a replayed field draws the recorded sparkle.
TEST(VEBalls, TheSparkleBallReseedsInAReplay) {
  balls f;
  f.replaying(0x2468);
  const uint32_t seed = core_addr(f.c, brc_sym_RandomSeed);
  const uint32_t w = f.ball(0, VE_KIND_KILL, 1, 2000, -3000);
  for (uint32_t junk : {0x1111u, 0x2222u}) {
    f.c.st_u32(seed, junk);
    f.c.st(w, CharacterWork::acttime, int16_t(1));
    VEMCAct_1(f.c, w);
    EXPECT_EQ(char_kit::char_fight::seed_steps(0x2468, f.c.ld_u32(seed)), 1) << std::hex << junk;
  }
}

// Marked for deletion, the sparkle ball takes its side's sparkles (effects of its kind in acts 3-7)
// with it and draws nothing.
TEST(VEBalls, TheSparkleBallTakesItsSparklesWithIt) {
  balls f;
  const uint32_t w = f.ball(0, VE_KIND_KILL, 1, 2000, -3000);
  const uint32_t sparkle = f.effect(5, VE_KIND_KILL, 5);
  const uint32_t ring = f.effect(6, VE_KIND_KILL, 12);
  const uint32_t theirs = f.effect(7, VE_KIND_KILL, 4, 1);
  f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_DELETE);
  const size_t n = f.alive().size();
  VEMCAct_1(f.c, w);
  EXPECT_EQ(f.alive().size(), n);
  EXPECT_TRUE(f.deleted(sparkle));
  EXPECT_FALSE(f.deleted(ring));
  EXPECT_FALSE(f.deleted(theirs));
}

// The bubble rises 10 pixels a field to its top, then tells its parent it arrived; by its mark it
// clears its parent's shown bit at once (bit 0) or at its animation's end, then goes once the parent
// shows again (bit 1).
TEST(VEBalls, TheBubble) {
  balls f;
  const uint32_t parent = f.object_of(0, 5, VE_KIND_BALL, 4);
  const uint32_t w = f.object_of(0, 6, 51, 0);
  f.c.st(w, CharacterWork::parent, parent);
  f.c.st(w, CharacterWork::linky, int16_t(-120));
  f.c.st(parent, CharacterWork::status, f.c.ld(parent, CharacterWork::status) | STATUS_VISIBLE);
  VEBBAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::linky), -130);
  EXPECT_EQ(f.c.ld(parent, CharacterWork::actwork), 0);
  VEBBAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::linky), -140);
  VEBBAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::linky), -140) << "at its top";
  EXPECT_EQ(f.c.ld(parent, CharacterWork::actwork), 1);
  EXPECT_NE(f.c.ld(parent, CharacterWork::status) & STATUS_VISIBLE, 0u);
  f.c.st(w, CharacterWork::actflags, uint8_t(1));
  VEBBAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(parent, CharacterWork::status) & STATUS_VISIBLE, 0u);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 0);
  f.c.st(w, CharacterWork::animestate, uint16_t(f.c.ld(w, CharacterWork::animestate) | ANIME_FINISHED));
  VEBBAct_0(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 2);
  VEBBAct_0(f.c, w);
  EXPECT_FALSE(f.deleted(w)) << "the parent still hidden";
  f.c.st(parent, CharacterWork::status, f.c.ld(parent, CharacterWork::status) | STATUS_VISIBLE);
  VEBBAct_0(f.c, w);
  EXPECT_TRUE(f.deleted(w));
}

// The near-hand shot ball counts its hits on from the first and drops past 60.
TEST(VEBalls, TheNearHandShotBallDropsPastSixtyCounts) {
  balls f;
  const uint32_t w = f.ball(0, VE_KIND_BALL, 28, 0, -5000);
  f.c.st(w, CharacterWork::hitstop, uint8_t(1));  // no trail
  VEBLAct_ITNearHandShot(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 0) << "no count before the first";
  f.c.st(w, CharacterWork::actflags, uint8_t(59));
  VEBLAct_ITNearHandShot(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actflags), 60);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1);
  VEBLAct_ITNearHandShot(f.c, w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 29);
}

// The laser part at zoom 1 and scale 500: a disc of 7 pixels from alpha 200 to 180 (nine tenths in
// double; single precision would give 179), then a ring out to 18 pixels fading to 0, in the colour
// state's grey on the red and blue channels.
TEST(VEBalls, TheLaserPartsTwoRings) {
  poly_kit::effect_draw f(brc_fns_ve_balls, &VEBL_LaserPartsDraw);
  f.c.st(f.w, CharacterWork::scalex, int16_t(500));
  f.c.st(f.w, CharacterWork::alpha, uint8_t(200));
  const uint32_t grey = f.c.ld(core_addr(f.c, brc_sym_ColorState), ColorState::current) & 0xFF;
  const auto drawn = f.draw();
  ASSERT_EQ(drawn.size(), 2u);
  const float cx = draw_trace::as_float(f.sx.bits), cy = draw_trace::as_float(f.sy.bits);
  const draw_trace::prim& disc = drawn[0];
  const draw_trace::prim& ring = drawn[1];
  ASSERT_EQ(disc.v.size(), 10u);
  ASSERT_EQ(ring.v.size(), 18u);
  EXPECT_TRUE(draw_trace::in_pixel(disc.v[0].y, cy));
  EXPECT_TRUE(draw_trace::in_pixel(disc.v[1].y, cy + 7));
  EXPECT_TRUE(draw_trace::in_pixel(disc.v[1].x, cx));
  EXPECT_TRUE(draw_trace::in_pixel(ring.v[0].y, cy + 7));
  EXPECT_TRUE(draw_trace::in_pixel(ring.v[1].y, cy + 18));
  const uint32_t g = grey * 0x10001;
  EXPECT_EQ(disc.v[0].rgba, rgb_conv2(200u << 24 | g));
  EXPECT_EQ(disc.v[1].rgba, rgb_conv2(180u << 24 | g));
  EXPECT_EQ(ring.v[0].rgba, rgb_conv2(180u << 24 | g));
  EXPECT_EQ(ring.v[1].rgba, rgb_conv2(g));
  EXPECT_EQ(disc.depth, float(poly_kit::effect_draw::kPriority + 1));
}

}  // namespace ve_balls_test
