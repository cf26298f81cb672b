// Movement frame commands, run through the real interpreter by the frame-command kit: the speeds
// and positions each mode leaves by facing and hit stop, the polar launch off the sine table, the
// one random draw, the kind's faster speeds and placement by the enemy.
#include "game/battle/af_movement.h"

#include <gtest/gtest.h>

#include "game/battle/af_kit.h"
#include "game/battle/common_attacks.h"
#include "game/battle/random.h"
#include "game/system/rows/jobs.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace af_movement_test {

using af_kit::command;
using battle_kit::fight;

constexpr uint8_t kSpeedX = 10, kSpeedY = 11, kPosByEnemy = 12, kGravity = 13, kReverse = 14, kDrawNormal = 15,
                  kDrawReverse = 16, kJumpControl = 17, kNothing = 18, kParentX = 19, kParentY = 20,
                  kIndependence = 21;

class AfMovement : public ::testing::Test {
 protected:
  fight f;
  Core& c = f.c;
  af_kit::frames k{f};

  void SetUp() override {
    k.name(kSpeedX, af_SETXSPEED);
    k.name(kSpeedY, af_SETYSPEED);
    k.name(kPosByEnemy, af_POSBYENEMY, 8);
    k.name(kGravity, af_SETGRAVITY);
    k.name(kReverse, af_REVERSE);
    k.name(kDrawNormal, af_DRAW_NORMAL);
    k.name(kDrawReverse, af_DRAW_REVERSE);
    k.name(kJumpControl, af_JUMPCONTROL);
    k.name(kParentX, af_PARENT_OFFSET_POS_X);
    k.name(kParentY, af_PARENT_OFFSET_POS_Y);
    k.name(kIndependence, af_INDEPENDENCE);
  }
  uint32_t seed() { return k.seed(); }
};

// Side 0 starts each case at x 1000, xspeed 200, inertia 400.
TEST_F(AfMovement, XSpeedModesByFacingAndHitStop) {
  struct row {
    uint8_t mode;
    int16_t v;
    uint8_t dir;
    uint8_t hitstop;
    int32_t xspeed, x, inertia;
  };
  const row rows[] = {
      {0, 300, 0, 0, -300, 1000, 400},  {0, 300, 1, 4, 300, 1000, 400},   {11, 300, 0, 0, -300, 1000, 400},
      {255, -40, 1, 0, -40, 1000, 400}, {1, 100, 1, 0, 300, 1000, 400},   {1, 100, 0, 0, 100, 1000, 400},
      {1, 100, 1, 4, 200, 1000, 400},   {2, 300, 0, 0, 200, 700, 400},    {2, 300, 1, 4, 200, 1300, 400},
      {3, 150, 1, 0, 300, 1000, 400},   {3, -50, 0, 0, -100, 1000, 400},  {3, 150, 1, 4, 200, 1000, 400},
      {4, 500, 1, 0, 500, 1000, 400},   {4, 100, 1, 0, 200, 1000, 400},   {4, 500, 0, 0, -500, 1000, 400},
      {4, 500, 1, 4, 200, 1000, 400},   {5, 100, 1, 0, 100, 1000, 400},   {5, 100, 0, 0, 200, 1000, 400},
      {5, 100, 1, 4, 200, 1000, 400},   {6, 12, 0, 4, 200, 1200, 400},    {6, -3, 1, 0, 200, -300, 400},
      {9, 50, 1, 0, 200, 1000, 200},    {9, 50, 1, 4, 200, 1000, 400},    {10, 301, 0, 4, -301, 1000, 400},
  };
  const uint32_t w = fight::player(0);
  for (const row& r : rows) {
    f.face(0, r.dir);
    f.place(0, 1000);
    f.speed(0, 200);
    c.st(fight::data(0), PlayerData::inertia, 400);
    c.st(w, CharacterWork::hitstop, r.hitstop);
    k.once(w, {command(kSpeedX, r.mode, r.v)});
    SCOPED_TRACE("mode " + std::to_string(r.mode) + " v " + std::to_string(r.v) + " dir " + std::to_string(r.dir) +
                 " hit stop " + std::to_string(r.hitstop));
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), r.xspeed);
    EXPECT_EQ(c.ld(w, CharacterWork::posx), r.x);
    EXPECT_EQ(c.ld(fight::data(0), PlayerData::inertia), r.inertia);
  }
}

// Angle 0 launches straight down at v; a quarter turn straight forward; the angle is read
// unsigned, so -16384 is three quarters (forward speed -v). The sine is taken as a single over
// 16,384 and the product truncated.
TEST_F(AfMovement, PolarLaunchTakesSineAndCosineOfTheAngle) {
  const auto sine = [&](uint32_t i, int32_t v) { c.st(brc_sym_SinTable, SinTable::entry.at(i), v); };
  sine(0, 0);
  sine(8192, 11585);
  sine(16384, 16384);
  sine(24576, 11585);
  sine(32768, 0);
  sine(49152, -16384);
  struct row {
    int16_t angle;
    uint8_t dir;
    int16_t v;
    int32_t xspeed, yspeed;
  };
  const row rows[] = {
      {0, 1, 300, 0, 300},         {16384, 1, 300, 300, 0},   {16384, 0, 300, -300, 0}, {-16384, 1, 300, -300, 0},
      {8192, 0, 300, -212, 212},   {8192, 1, -300, -212, -212}, {8192, 1, 32767, 23169, 23169},
  };
  const uint32_t w = fight::player(0);
  for (const row& r : rows) {
    f.face(0, r.dir);
    f.speed(0, 55, 66);
    c.st(w, CharacterWork::angle, r.angle);
    c.st(w, CharacterWork::hitstop, uint8_t(3));  // a launch is not held by hit stop
    k.once(w, {command(kSpeedX, 7, r.v)});
    SCOPED_TRACE("angle " + std::to_string(r.angle) + " v " + std::to_string(r.v));
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), r.xspeed);
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), r.yspeed);
  }
}

TEST_F(AfMovement, RandomSpeedsDrawOnce) {
  const uint32_t w = fight::player(0);
  c.st_u32(core_addr(c, brc_sym_RandomSeed), 0x2468ACE1u);
  for (const uint8_t dir : {uint8_t(0), uint8_t(1)}) {
    f.face(0, dir);
    f.speed(0, 200, -100);
    auto [r, after] = k.peek_random();
    k.once(w, {command(kSpeedX, 8, 0x0FF0)});
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), 200 + (dir ? 1 : -1) * (r & 0x0FF0)) << "dir " << int(dir);
    EXPECT_EQ(seed(), after) << "one draw";
    std::tie(r, after) = k.peek_random();
    k.once(w, {command(kSpeedY, 8, -256)});
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), -100 + (r & 0xFF00)) << "the mask keeps the value's sign bits";
    EXPECT_EQ(seed(), after);
  }
}

// Mode 10 runs a fifth faster (truncated toward zero) for a side whose kind byte has bit 0.
TEST_F(AfMovement, KindBitSpeedsUpModeTen) {
  struct row {
    uint32_t side;
    uint8_t kind0, kind1;
    int16_t v;
    int32_t xspeed;
  };
  const row rows[] = {
      {0, 1, 0, 301, -361}, {0, 1, 0, -301, 361}, {0, 2, 0, 301, -301}, {1, 1, 0, 301, -301}, {1, 0, 3, 301, -361},
  };
  for (const row& r : rows) {
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(0), r.kind0);
    c.st(brc_sym_userinfo, UserInfo::character_kind.at(1), r.kind1);
    f.face(r.side, 0);
    k.once(fight::player(r.side), {command(kSpeedX, 10, r.v)});
    EXPECT_EQ(c.ld(fight::player(r.side), CharacterWork::xspeed), r.xspeed)
        << "side " << r.side << " kinds " << int(r.kind0) << "/" << int(r.kind1) << " v " << r.v;
  }
}

// Start: yspeed 200, y 500.
TEST_F(AfMovement, YSpeedModes) {
  struct row {
    uint8_t mode;
    int16_t v;
    uint8_t hitstop;
    int32_t yspeed, y;
  };
  const row rows[] = {
      {0, -400, 4, -400, 500}, {1, 100, 0, 300, 500}, {1, 100, 4, 200, 500}, {2, -50, 4, 200, 450},
      {3, 50, 0, 100, 500},    {3, 50, 4, 200, 500},  {6, 7, 0, 200, 700},   {4, 900, 0, 200, 500},
      {5, 900, 0, 200, 500},   {7, 900, 0, 200, 500}, {9, 900, 0, 200, 500}, {200, 900, 0, 200, 500},
  };
  const uint32_t w = fight::player(0);
  for (const row& r : rows) {
    f.face(0, 0);
    f.place(0, 1000, 500);
    f.speed(0, 123, 200);
    c.st(w, CharacterWork::hitstop, r.hitstop);
    const uint32_t before = seed();
    k.once(w, {command(kSpeedY, r.mode, r.v)});
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), r.yspeed);
    EXPECT_EQ(c.ld(w, CharacterWork::posy), r.y);
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), 123) << "x untouched";
    EXPECT_EQ(c.ld(w, CharacterWork::posx), 1000);
    EXPECT_EQ(seed(), before) << "no draw";
  }
}

// A fighter's PlayerData takes the command's own address; an object has none, and the command
// leaves every record as a frame without it does.
TEST_F(AfMovement, PlacementByEnemyOnlyForAFighter) {
  const uint32_t anime = k.animation(fight::player(0), 1, {{command(kPosByEnemy, 0, 40, {0x10, 0, 1, 0})}});
  k.run(fight::player(0), 1);
  EXPECT_EQ(c.ld(fight::data(0), PlayerData::posbyenemy), anime + AnimeHeader::bytes + AnimeFrame::bytes);

  for (uint32_t side = 0; side < 2; ++side) c.st(fight::data(side), PlayerData::posbyenemy, 0x1234u);
  const uint32_t w = f.make_object(0, 40, 0, fight::player(0));
  k.blank(kNothing, 8);
  k.animation(w, 1, {{command(kNothing, 0, 40, {0x10, 0, 1, 0})}});
  k.run(w, 1);
  const auto without = battle_kit::bytes(c, w, CharacterWork::bytes);
  k.animation(w, 1, {{command(kPosByEnemy, 0, 40, {0x10, 0, 1, 0})}});
  k.run(w, 1);
  const auto with = battle_kit::bytes(c, w, CharacterWork::bytes);
  for (const uint32_t at : battle_kit::differ(with, without)) {
    const bool script_word = (at >= CharacterWork::anime.off && at < CharacterWork::anime.off + 4) ||
                             (at >= CharacterWork::frame.off && at < CharacterWork::frame.off + 4);
    EXPECT_TRUE(script_word) << "byte " << at << " of the object changed";
  }
  for (uint32_t side = 0; side < 2; ++side) EXPECT_EQ(c.ld(fight::data(side), PlayerData::posbyenemy), 0x1234u);
  EXPECT_EQ(c.ld_u32(PlayerData::posbyenemy.in(0)), 0u) << "nothing written through a null PlayerData";
}

// Facing commands and gravity, in and out of hit stop alike.
TEST_F(AfMovement, FacingAndGravity) {
  struct row {
    uint8_t id;
    uint8_t dir_before, dir_after;
  };
  const row rows[] = {{kReverse, 0, 1}, {kReverse, 1, 0}, {kReverse, 7, 0}, {kDrawNormal, 1, 0},
                      {kDrawNormal, 0, 0}, {kDrawReverse, 0, 1}, {kDrawReverse, 5, 1}};
  const uint32_t w = fight::player(1);
  for (const row& r : rows) {
    f.face(1, r.dir_before);
    k.once(w, {command(r.id, 0, 0)});
    EXPECT_EQ(c.ld(w, CharacterWork::direction), r.dir_after) << "id " << int(r.id) << " from " << int(r.dir_before);
  }
  k.once(w, {command(kGravity, 9, -85)});
  EXPECT_EQ(c.ld(w, CharacterWork::gravity), -85);
}

// A nonzero word hands the landing to the jump-landing act; zero only turns jump control on.
TEST_F(AfMovement, JumpControlByWord) {
  const uint32_t w = fight::player(0);
  f.status(0, 0, STATUS_JUMP_CONTROL);
  c.st(w, CharacterWork::landact, 5);
  k.once(w, {command(kJumpControl, 0, 0)});
  EXPECT_NE(c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
  EXPECT_EQ(c.ld(w, CharacterWork::landact), -1);
  f.status(0, 0, STATUS_JUMP_CONTROL);
  k.once(w, {command(kJumpControl, 0, int16_t(0x8000))});
  EXPECT_NE(c.ld(w, CharacterWork::status) & STATUS_JUMP_CONTROL, 0u);
  EXPECT_EQ(c.ld(w, CharacterWork::landact), ACT_JUMP_LAND);
}

// The offsets are signed pixels from the parent, x mirrored by the parent's facing (here +x, so
// a negative offset lies ahead); leaving the parent keeps only the hit-stop link.
TEST_F(AfMovement, ParentOffsetsAndIndependence) {
  f.face(0, 1);
  f.place(0, 1000, -600);
  const uint32_t w = f.make_object(0, 40, 0, fight::player(0), LINK_FOLLOW | LINK_HITSTOP | LINK_KILL_ON_ACT);
  k.once(w, {command(kParentX, 0, -30), command(kParentY, 0, 25), command(kIndependence, 0, 0)});
  EXPECT_EQ(c.ld(w, CharacterWork::linkx), -30);
  EXPECT_EQ(c.ld(w, CharacterWork::posx), 4000);
  EXPECT_EQ(c.ld(w, CharacterWork::linky), 25);
  EXPECT_EQ(c.ld(w, CharacterWork::posy), 1900);
  EXPECT_EQ(c.ld(w, CharacterWork::linkflags), LINK_HITSTOP);
}

}  // namespace af_movement_test
