// Movement's jump step and hit-back speed, proved by the words they leave in the records.
#include "game/battle/movement.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/draw/play_param.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"

namespace {

using battle_kit::work;

// Fixture for JumpControlMain and SetHitBackXSpeed: each test gets freshly placed rows and pools,
// and pd(s) gives side s's PlayerData address inside the g_info symbol.
class Movement : public ::testing::Test {
 protected:
  // Runs before every TEST_F, so no test sees another's stores to the rows or pools.
  void SetUp() override {
    battle_kit::place_rows(t);
    battle_kit::place_pools(c);
  }
  // The tests pair side 0's work with pd(0) and side 1's work with pd(1).
  static uint32_t pd(uint32_t s) { return GameInfo::players.at(s).in(brc_sym_g_info); }

  brc_test::test_core t;
  // c binds to t's core, and this works only because t is declared first: members are initialised
  // in declaration order.
  Core& c = t.c;
};

// One field of jump control from a fixed start: gravity 50, xspeed -7, cancelflags 0x8000.
TEST_F(Movement, JumpControlMainFallsLandsAndHangs) {
  // Inputs come first, then the values expected after one call. airkeep is the hang count and
  // glide the glide count in PlayerData.
  struct Case {
    const char* what;
    uint16_t idno;
    uint32_t status;
    uint8_t hitstop;
    int32_t posy, yspeed;
    uint16_t guardflags;
    uint8_t airkeep, glide, jumpflags;
    // after
    bool airborne;
    // posy and yspeed are checked after the field. xspeed changes only in the hang's last field,
    // where -7 halves toward zero to -3.
    int32_t posy_after, yspeed_after, xspeed_after;
    uint32_t cancel_after;
    uint8_t airkeep_after, glide_after;
  };
  // Traces: posy moves by the old yspeed before the speed changes, so -5000 with -100 gives -5100.
  // Gravity then adds 50, turning -100 into -50. A glide turns -100 into -88 and steps airkeep 5→4
  // and glide 3→2. Landing from -30 at 40 passes the floor, so posy is clamped to 0, the airborne
  // bit is dropped and 0x40 is or-ed into cancelflags. An air guard (guardflags 0x4) adds 0x3 as
  // well. An object with STATUS_NO_LANDING ends at posy 10 with yspeed 90.
  const Case cases[] = {
      {"a glide keeps 7/8 of a rising speed", 3, 0, 0, -5000, -100, 0, 5, 3, 0, true, -5100, -88, -7, 0x8000, 4, 2},
      {"a glide on a falling speed stops it", 3, 0, 0, -5000, 40, 0, 5, 3, 0, true, -4960, 0, -7, 0x8000, 4, 0},
      {"the hang's last field halves x", 3, 0, 0, -5000, -100, 0, 1, 0, 0, true, -5100, 0, -3, 0x8000, 0, 0},
      {"hovering, the hang never runs out", 3, 0, 0, -5000, -100, 0, 1, 0, JUMP_HOVER, true, -5100, 0, -7, 0x8000, 1, 0},
      {"hovering without a hang: no gravity", 3, 0, 0, -5000, -100, 0, 0, 0, JUMP_HOVER, true, -5100, -100, -7, 0x8000,
       0, 0},
      {"gravity", 3, 0, 0, -5000, -100, 0, 0, 0, 0, true, -5100, -50, -7, 0x8000, 0, 0},
      {"on the floor without a falling speed: still airborne", 3, 0, 0, 0, 0, 0, 0, 0, 0, true, 0, 50, -7, 0x8000, 0,
       0},
      {"landing", 3, 0, 0, -30, 40, 0, 0, 0, 0, false, 0, 40, -7, 0x8040, 0, 0},
      {"landing in an air guard", 3, 0, 0, -30, 40, 0x4, 0, 0, 0, false, 0, 40, -7, 0x8043, 0, 0},
      {"a player lands whatever its status", 3, STATUS_NO_LANDING, 0, -30, 40, 0, 0, 0, 0, false, 0, 40, -7, 0x8040, 0,
       0},
      {"an object that never lands", 40, STATUS_NO_LANDING, 0, -30, 40, 0, 0, 0, 0, true, 10, 90, -7, 0x8000, 0, 0},
      {"an object lands", 40, 0, 0, -30, 40, 0, 0, 0, 0, false, 0, 40, -7, 0x8040, 0, 0},
      {"an object takes gravity, never a hang", 40, 0, 0, -5000, -100, 0, 5, 3, 0, true, -5100, -50, -7, 0x8000, 5, 3},
      {"hit-stop: only the airborne mark", 3, 0, 2, -5000, -100, 0, 5, 3, 0, true, -5000, -100, -7, 0x8000, 5, 3},
  };
  // One work and one player record are reused by every case, and each case wipes both first.
  const uint32_t w = work(battle_kit::kPlayers, 0), p = pd(0);
  for (const Case& k : cases) {
    // In these cases an idno below 32 is a player. Other idnos get a null player pointer, so the
    // hang and glide fields are never read for them.
    const bool player = k.idno < 32;
    // Zeroing both records keeps a case's airkeep, glide or flags from leaking into the next one.
    c.fill(w, 0, CharacterWork::bytes);
    c.fill(p, 0, PlayerData::bytes);
    c.st(w, CharacterWork::idno, k.idno);
    c.st(w, CharacterWork::player, player ? p : 0u);
    // STATUS_ALIVE is always set. The check below expects every status bit kept except the
    // airborne bit, which each case names.
    c.st(w, CharacterWork::status, STATUS_ALIVE | k.status);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::posy, k.posy);
    c.st(w, CharacterWork::yspeed, k.yspeed);
    c.st(w, CharacterWork::xspeed, -7);
    c.st(w, CharacterWork::gravity, 50);
    c.st(w, CharacterWork::cancelflags, 0x8000u);
    c.st(w, CharacterWork::guardflags, k.guardflags);
    c.st(p, PlayerData::airkeep, k.airkeep);
    c.st(p, PlayerData::glide, k.glide);
    c.st(p, PlayerData::jumpflags, k.jumpflags);
    // Exactly one field of jump control is run per case.
    JumpControlMain(c, w);
    EXPECT_EQ(c.ld(w, CharacterWork::status), STATUS_ALIVE | k.status | (k.airborne ? STATUS_AIRBORNE : 0u)) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::posy), k.posy_after) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::yspeed), k.yspeed_after) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::xspeed), k.xspeed_after) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::cancelflags), k.cancel_after) << k.what;
    EXPECT_EQ(c.ld(p, PlayerData::airkeep), k.airkeep_after) << k.what;
    EXPECT_EQ(c.ld(p, PlayerData::glide), k.glide_after) << k.what;
  }
}

// The growth count raises the factor: from 840 2.0, 600 1.7, 420 1.4, 300 1.2, else 1.0; the product
// is truncated, kept to 16 bits and turned by facing.
TEST_F(Movement, SetHitBackXSpeedGrowsWithTheCount) {
  // growth is PlayerData::damagetime, and actvalue2 is the word SetHitBackXSpeed is expected to
  // leave.
  struct Case {
    uint16_t growth;
    int32_t speed;
    uint8_t direction;
    int32_t actvalue2;
  };
  // Traces: 7 × 1.7 = 11.9 truncates to 11, and 7 × 1.4 = 9.8 to 9. -7 × 1.2 = -8.4 truncates
  // toward zero to -8. For 839, -7, facing 0: -11.9 gives -11, which the facing negates to 11.
  // 65535 is past 840, so 3 × 2.0 = 6. 20000 × 2.0 = 40000 does not fit 16 bits, so it is read as
  // 40000 − 65536 = -25536, and facing left negates that to 25536.
  const Case cases[] = {
      {840, 1000, 1, 2000}, {839, 1000, 1, 1700},  {600, 7, 1, 11},   {599, 7, 1, 9},
      {420, 7, 1, 9},       {419, 7, 1, 8},        {300, -7, 1, -8},  {299, 7, 1, 7},
      {0, 7, 0, -7},        {839, -7, 0, 11},      {65535, 3, 1, 6},  {840, 20000, 1, -25536},
      {840, 20000, 0, 25536},
  };
  // Side 1 is used here, so the player pointer is stored once, before the loop.
  const uint32_t w = work(battle_kit::kPlayers, 1), p = pd(1);
  c.st(w, CharacterWork::player, p);
  for (const Case& k : cases) {
    c.st(p, PlayerData::damagetime, k.growth);
    c.st(w, CharacterWork::direction, k.direction);
    // 12345 is a marker that every case is expected to overwrite.
    c.st(w, CharacterWork::actvalue2, 12345);
    // The call builds a frame on the emulated stack. sp is sampled per case, so a single
    // unbalanced case shows up by itself.
    const uint32_t sp = c.sp;
    SetHitBackXSpeed(c, w, k.speed);
    EXPECT_EQ(c.ld(w, CharacterWork::actvalue2), k.actvalue2) << k.growth << " " << k.speed;
    EXPECT_EQ(c.sp, sp) << "the soft double's frame is given back";
  }
  // A record without a player record keeps its word.
  const uint32_t obj = work(battle_kit::kObjects, 0);
  // 55 is the marker. The object work has no player record, so the call is expected to leave the
  // word as it is.
  c.st(obj, CharacterWork::actvalue2, 55);
  SetHitBackXSpeed(c, obj, 1000);
  EXPECT_EQ(c.ld(obj, CharacterWork::actvalue2), 55);
}

}  // namespace

// The rest of movement on a fight in progress ----------------------------------------------------

namespace movement_test {

using battle_kit::fight;

// Both constants are built from raw bit patterns. The tests below expect 300 to become 450 with
// kOneAndHalf, and -99 to become -49 with kHalf.
constexpr ee_f32 kOneAndHalf{0x3FC00000u};
constexpr ee_f32 kHalf{0x3F000000u};

TEST(Inertia, DecaysOnTheGroundMovesAlwaysAndEndsNearZero) {
  // Traces: decay comes before the move, so 55 loses a tenth to 50 and posx goes 1000→1050. 50
  // loses 5 to 45, moves, and then falls under 50 and is zeroed. With the strong bit, -60 loses 12
  // to -48 (posx 952) and is zeroed. Off the ground there is no decay but the move still happens,
  // and an airborne -49 is ended along with its flags. An xspeed of opposite sign zeroes inertia
  // with no move, while a same-sign xspeed does not stop the decay.
  struct Case {
    const char* what;
    int32_t inertia, xspeed;
    uint32_t status;
    uint8_t flags, jumpflags, level;
    // Only inertia moves posx here. xspeed is not added, as "a speed with it" shows: 1000 + 270 =
    // 1270.
    int32_t moved;  // posx afterwards, from 1000
    int32_t inertia_after;
    uint8_t flags_after, level_after;
  } cases[] = {
      {"a tenth off", 55, 0, 0, 0, 0, 9, 1050, 50, 0, 0},
      {"a tenth off, then too small", 50, 0, 0, 0, 0, 0, 1045, 0, 0, 0},
      {"a fifth off with the strong bit, then too small", -60, 0, 0, INERTIA_STRONG, 0, 0, 952, 0, 0, 0},
      {"a fifth off", -500, -3, 0, INERTIA_STRONG | 0x80, 0, 0, 600, -400, INERTIA_STRONG | 0x80, 0},
      {"airborne: no decay", 55, 0, STATUS_AIRBORNE, 0, 0, 7, 1055, 55, 0, 7},
      {"airborne and small: ended", -49, 0, STATUS_AIRBORNE, 0x3, 0, 7, 951, 0, 0, 7},
      {"a speed against it ends it", 300, -1, 0, 0, 0, 0, 1000, 0, 0, 0},
      {"a speed against it, airborne", -300, 1, STATUS_AIRBORNE, 0x1, 0, 0, 1000, 0, 0, 0},
      {"a speed with it", 300, 1, 0, 0, 0, 0, 1270, 270, 0, 0},
      {"frozen on the ground: nothing", 300, 0, 0, 0, JUMP_FREEZE_X, 4, 1000, 300, 0, 4},
      {"frozen, but a speed against it", 300, -5, 0, 0, JUMP_FREEZE_X, 4, 1000, 0, 0, 4},
      {"one field skipped, counted", 300, 0, 0, INERTIA_SKIP_ONE | INERTIA_STRONG, 0, 4, 1000, 300, INERTIA_STRONG, 5},
      {"the count stops at 128", 300, 0, 0, INERTIA_SKIP_ONE, 0, 128, 1000, 300, 0, 128},
      {"the count from 127", 300, 0, 0, INERTIA_SKIP_ONE, 0, 127, 1000, 300, 0, 128},
  };
  // A fresh fight per case. f.place sets posx to 1000, and the case's fields go into side 0's
  // PlayerData.
  for (const Case& k : cases) {
    fight f;
    const uint32_t p = fight::data(0);
    f.place(0, 1000);
    f.speed(0, k.xspeed);
    f.status(0, k.status);
    f.c.st(p, PlayerData::inertia, k.inertia);
    f.c.st(p, PlayerData::inertiaflags, k.flags);
    f.c.st(p, PlayerData::jumpflags, k.jumpflags);
    f.c.st(p, PlayerData::inertialevel, k.level);
    // The work is passed, and the inertia fields are read from and written to the player record
    // the work points to.
    InertiaExe(f.c, fight::player(0));
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::posx), k.moved) << k.what;
    EXPECT_EQ(f.c.ld(p, PlayerData::inertia), k.inertia_after) << k.what;
    EXPECT_EQ(f.c.ld(p, PlayerData::inertiaflags), k.flags_after) << k.what;
    EXPECT_EQ(f.c.ld(p, PlayerData::inertialevel), k.level_after) << k.what;
  }
}

// The act functions' jump step from posy, yspeed with gravity 30; cancelflags start at 0x100.
TEST(JumpStep, MovesWhileRisingOrAboveTheFloorAndLandsAtOnce) {
  // Unlike JumpControlMain, a fall that passes the floor is not clamped here: -50 at 100 ends at
  // posy 50 with yspeed 130, still airborne, and only 0x40 in cancelflags marks it. Standing on or
  // below the floor with no rising speed lands at once: posy is set to 0, the airborne bit is
  // dropped and 0x40 goes into status.
  struct Case {
    const char* what;
    uint16_t idno;
    int32_t posy, yspeed;
    uint8_t hitstop, airkeep, glide;
    int32_t posy_after, yspeed_after;
    uint32_t status_after;  // of airborne and the landed value, from alive
    uint32_t cancel_after;
    uint8_t airkeep_after, glide_after;
  } cases[] = {
      {"rising", 3, 0, -100, 0, 0, 0, -100, -70, STATUS_AIRBORNE, 0x100, 0, 0},
      {"falling above the floor", 3, -500, 100, 0, 0, 0, -400, 130, STATUS_AIRBORNE, 0x100, 0, 0},
      {"falling onto the floor marks the landing", 3, -50, 100, 0, 0, 0, 50, 130, STATUS_AIRBORNE, 0x140, 0, 0},
      {"on the floor with no speed lands at once", 3, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x100, 0, 0},
      {"below the floor, falling, lands", 3, 70, 5, 0, 0, 0, 0, 5, 0x40, 0x100, 0, 0},
      {"a glide while rising", 3, -500, -100, 0, 3, 2, -600, -88, STATUS_AIRBORNE, 0x100, 2, 1},
      {"a glide while falling", 3, -500, 100, 0, 3, 2, -400, 0, STATUS_AIRBORNE, 0x100, 2, 1},
      {"a hang without a glide", 3, -500, -100, 0, 3, 0, -600, 0, STATUS_AIRBORNE, 0x100, 2, 0},
      {"an object takes gravity", 40, -500, -100, 0, 3, 2, -600, -70, STATUS_AIRBORNE, 0x100, 3, 2},
      {"hit stop: only the airborne mark", 3, -500, -100, 1, 3, 2, -500, -100, STATUS_AIRBORNE, 0x100, 3, 2},
  };
  for (const Case& k : cases) {
    fight f;
    const uint32_t w = fight::player(0);
    f.c.st(w, CharacterWork::idno, k.idno);
    f.c.st(w, CharacterWork::status, STATUS_ALIVE);
    f.c.st(w, CharacterWork::cancelflags, 0x100u);
    f.c.st(w, CharacterWork::gravity, 30);
    f.c.st(w, CharacterWork::hitstop, k.hitstop);
    // x is 0 and only posy varies. Gravity 30 takes rising -100 to -70 and falling 100 to 130.
    f.place(0, 0, k.posy);
    f.speed(0, 0, k.yspeed);
    f.c.st(fight::data(0), PlayerData::airkeep, k.airkeep);
    f.c.st(fight::data(0), PlayerData::glide, k.glide);
    // A glide steps airkeep and glide down by one each. It keeps 7/8 of a rising speed (-100→-88)
    // and stops a falling one. A hang without a glide stops yspeed either way.
    JumpControl(f.c, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.posy_after) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed_after) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::status), STATUS_ALIVE | k.status_after) << k.what;
    EXPECT_EQ(f.c.ld(w, CharacterWork::cancelflags), k.cancel_after) << k.what;
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::airkeep), k.airkeep_after) << k.what;
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::glide), k.glide_after) << k.what;
  }
}

// Homing on side 0 toward side 1: the sine table holds only the entries these angles read (16,384 is
// 1.0), the gains and divisor are the side's rows.
class Homing : public ::testing::Test {
 protected:
  // Only the table entries each test needs are written, and later tests store their own.
  void SetUp() override {
    c.st(brc_sym_SinTable, SinTable::entry.at(49152), -16384);  // sin of three quarters of a turn
    f.set_param(PLAY_PARAM_HOMING_X_GAIN, 0, 300);
    f.set_param(PLAY_PARAM_HOMING_Y_GAIN, 0, -400);
    f.set_param(PLAY_PARAM_HOMING_FRICTION, 0, 8);
    // The target is the opponent's position shifted by this offset in y. With side 1 at the
    // origin, the target sits at y -20000.
    f.set_param(PLAY_PARAM_HOMING_Y_OFFSET, 0, -20000);
    // The chase count starts at 5, and one step counts it down to 4.
    c.st(fight::data(0), PlayerData::chase, 5);
    f.place(1, 0, 0);
  }
  // Read helpers for side 0's chase count and its (xspeed, yspeed) pair.
  int32_t chase() const { return c.ld(fight::data(0), PlayerData::chase); }
  std::pair<int32_t, int32_t> speeds() const {
    return {c.ld(fight::player(0), CharacterWork::xspeed), c.ld(fight::player(0), CharacterWork::yspeed)};
  }
  fight f;
  // c binds to f's core, and f must be declared first for that.
  Core& c = f.c;
};

// Expected x: 100 + (-300) = -200, less -200/4 = -50, giving -150. Expected y: gain × cos 0 adds
// nothing, then -1000 less -1000/100 = -990. The y divisor is 100 in every homing test.
TEST_F(Homing, StraightAtTheOpponentAcrossTheAngleWrap) {
  // The opponent 5,000 to the left, level with the target: atan2(-5,000, 0) is -16,384, read as
  // 49,152: sin -1.0, cos 0.0. vx = -300; close, so the divisor 8 halves to 4.
  f.place(0, 5000, -20000);
  f.speed(0, 100, -1000);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds(), (std::pair<int32_t, int32_t>{-200 - (-200 / 4), -1000 - (-1000 / 100)}));
  EXPECT_EQ(chase(), 4);
  EXPECT_EQ(f.notes, std::vector<std::string>{});
}

// dy is -10000 and dx is 0, so the angle is half a turn.
TEST_F(Homing, TheUpwardPullStopsAtFifty) {
  // The target straight above: atan2(0, -10,000) is half a turn: sin 0, cos -1.0, so vy = 400,
  // taken as 50. Far: the divisor stays 8.
  f.place(0, 0, -10000);
  f.set_param(PLAY_PARAM_HOMING_Y_OFFSET, 0, -20000);
  f.place(1, 0, 0);
  // The half-turn sine entry is set so the x pull is 0.
  c.st(brc_sym_SinTable, SinTable::entry.at(32768), 0);
  f.speed(0, 160, -1000);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds(), (std::pair<int32_t, int32_t>{160 - 160 / 4, -950 - (-950 / 100)}));
  // With gain -40 the pull is 40, under the cap of 50, so -1000 + 40 = -960, less -960/100 = -9.
  f.set_param(PLAY_PARAM_HOMING_Y_GAIN, 0, -40);  // vy 40: below the limit
  f.speed(0, 0, -1000);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds().second, -960 - (-960 / 100));
}

// The angle matches the first test, so the x pull is -300. 2000 − 300 = 1700, less 1700/1000 = 1,
// gives 1699, which is clamped to 800. -2300 is clamped to -800.
TEST_F(Homing, SpeedsAreClampedAndADivisorOfZeroMeansNoFriction) {
  f.place(0, 25000, -20000);  // far: the divisor is not halved
  f.set_param(PLAY_PARAM_HOMING_FRICTION, 0, 1000);
  f.speed(0, 2000, 0);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds().first, 800) << "1,700 - 1 clamped";
  f.speed(0, -2000, 0);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds().first, -800);
  EXPECT_EQ(f.notes, std::vector<std::string>{});
  // A divisor of 1 far away takes everything; close, it halves to 0: no friction, a note.
  f.set_param(PLAY_PARAM_HOMING_FRICTION, 0, 1);
  f.speed(0, 500, 0);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds().first, 0);
  // At 5000 away the divisor 1 halves to 0, so 500 − 300 = 200 stands and one note is logged.
  f.place(0, 5000, -20000);
  f.speed(0, 500, 0);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(speeds().first, 200);
  EXPECT_EQ(f.notes,
            std::vector<std::string>{"HomingExecute: side 0 idno 1 has a friction divisor of 0: no friction"});
}

// With homingfacing 0 the chase ends (0) once side 0 is left of the opponent; with 1 it ends once
// side 0 is right. In every other case, including level x, it only counts down from 5 to 4.
TEST_F(Homing, PassingTheOpponentEndsTheChase) {
  struct Case {
    uint8_t facing;
    int32_t x;  // side 0's; the opponent at 0
    int32_t chase_after;
  } cases[] = {{0, -5000, 0}, {0, 5000, 4}, {1, 5000, 0}, {1, -5000, 4}, {0, 0, 4}, {1, 0, 4}};
  for (const Case& k : cases) {
    c.st(fight::data(0), PlayerData::chase, 5);
    c.st(fight::data(0), PlayerData::homingfacing, k.facing);
    f.place(0, k.x, -20000);
    // Each case sets the quarter-turn entry to 1.0, since the ±5000 offsets read both quarter-turn
    // angles.
    c.st(brc_sym_SinTable, SinTable::entry.at(16384), 16384);
    HomingExecute(c, fight::player(0));
    EXPECT_EQ(chase(), k.chase_after) << int(k.facing) << " " << k.x;
  }
  // In hit stop nothing moves and the chase waits.
  c.st(fight::player(0), CharacterWork::hitstop, uint8_t(2));
  // Speeds and the chase count from the last case must survive the hit-stop call untouched.
  f.speed(0, 123, 456);
  HomingExecute(c, fight::player(0));
  EXPECT_EQ(chase(), 4);
  EXPECT_EQ(speeds(), (std::pair<int32_t, int32_t>{123, 456}));
}

// From a standing start the first call only sets the start speed, signed by facing. Once at or
// past the start, each call adds the accel row and then takes off speed / friction: 360 − 36 =
// 324.
TEST(Dash, RampsToWhereAccelerationAndFrictionBalance) {
  for (uint8_t direction : {uint8_t(1), uint8_t(0)}) {
    fight f;
    f.face(0, direction);
    f.set_param(PLAY_PARAM_DASH_ACCEL, 0, 60);
    f.set_param(PLAY_PARAM_DASH_FRICTION, 0, 10);
    const int32_t sign = direction ? 1 : -1;
    SetDashXSpeed(f.c, fight::player(0), 300);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::xspeed), 300 * sign) << "the start";
    SetDashXSpeed(f.c, fight::player(0), 300);
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::xspeed), 324 * sign) << "360 less a tenth";
    for (int i = 0; i < 100; ++i) SetDashXSpeed(f.c, fight::player(0), 300);
    // (x + 60) less a tenth equals x from 540 on: the tenth of 600 is the 60 gained.
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::xspeed), 540 * sign);
    EXPECT_EQ(f.notes, std::vector<std::string>{});
  }
  fight f;
  f.set_param(PLAY_PARAM_DASH_ACCEL, 1, 60);
  f.set_param(PLAY_PARAM_DASH_FRICTION, 1, 0);
  // -500 is forward for side 1, and past the 300 start, so the accel is added straight away: -500
  // − 60 = -560.
  f.speed(1, -500);
  SetDashXSpeed(f.c, fight::player(1), 300);  // side 1 faces left
  EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::xspeed), -560) << "no friction";
  EXPECT_EQ(f.notes,
            std::vector<std::string>{"SetDashXSpeed: side 1 idno 2 has a friction divisor of 0: no friction"});
}

// The small operations, on side 0's fighter with xspeed 300, yspeed -200, posx 1000, posy -50.
TEST(Motion, SpeedAndPositionOperationsByFacing) {
  // Each case starts from the same speeds and position, and lists the four values expected
  // afterwards.
  struct Case {
    const char* what;
    // Each captureless lambda converts to this function pointer and binds its own argument.
    void (*op)(Core&, uint32_t);
    uint8_t direction, hitstop;
    int32_t xspeed, yspeed, posx, posy;
  } cases[] = {
      {"AddXSpeed", [](Core& c, uint32_t w) { AddXSpeed(c, w, 100); }, 1, 0, 400, -200, 1000, -50},
      {"AddXSpeed left", [](Core& c, uint32_t w) { AddXSpeed(c, w, 100); }, 0, 0, 200, -200, 1000, -50},
      {"AddXSpeed in hit stop", [](Core& c, uint32_t w) { AddXSpeed(c, w, 100); }, 1, 1, 300, -200, 1000, -50},
      {"AddYSpeed", [](Core& c, uint32_t w) { AddYSpeed(c, w, 70); }, 0, 0, 300, -130, 1000, -50},
      {"AddYSpeed in hit stop", [](Core& c, uint32_t w) { AddYSpeed(c, w, 70); }, 0, 1, 300, -200, 1000, -50},
      {"AddXSpeedCmp half way", [](Core& c, uint32_t w) { AddXSpeedCmp(c, w, 1000, 50); }, 1, 0, 650, -200, 1000, -50},
      {"AddXSpeedCmp half way left", [](Core& c, uint32_t w) { AddXSpeedCmp(c, w, 1000, 50); }, 0, 0, -350, -200,
       1000, -50},
      {"AddXSpeedCmp, the target kept to 16 bits", [](Core& c, uint32_t w) { AddXSpeedCmp(c, w, 40000, 50); }, 1, 0,
       300 + 50 * (-25536 - 300) / 100, -200, 1000, -50},
      {"AddXSpeedCmp in hit stop", [](Core& c, uint32_t w) { AddXSpeedCmp(c, w, 1000, 50); }, 1, 1, 300, -200, 1000,
       -50},
      {"SetXSpeed left, even in hit stop", [](Core& c, uint32_t w) { SetXSpeed(c, w, 90); }, 0, 1, -90, -200, 1000,
       -50},
      {"ParXSpeed", [](Core& c, uint32_t w) { ParXSpeed(c, w, kOneAndHalf); }, 1, 0, 450, -200, 1000, -50},
      {"ParYSpeed truncates", [](Core& c, uint32_t w) { ParYSpeed(c, w, kOneAndHalf); }, 1, 0, 300, -300, 1000, -50},
      {"ParXSpeed in hit stop", [](Core& c, uint32_t w) { ParXSpeed(c, w, kHalf); }, 1, 2, 300, -200, 1000, -50},
      {"MinXSpeed raises", [](Core& c, uint32_t w) { MinXSpeed(c, w, 500); }, 1, 0, 500, -200, 1000, -50},
      {"MinXSpeed keeps", [](Core& c, uint32_t w) { MinXSpeed(c, w, 200); }, 1, 0, 300, -200, 1000, -50},
      {"MinXSpeed left: backward speed raised forward", [](Core& c, uint32_t w) { MinXSpeed(c, w, 200); }, 0, 0, -200,
       -200, 1000, -50},
      {"MaxXSpeed lowers", [](Core& c, uint32_t w) { MaxXSpeed(c, w, 200); }, 1, 0, 200, -200, 1000, -50},
      {"MaxXSpeed left keeps a backward speed", [](Core& c, uint32_t w) { MaxXSpeed(c, w, 200); }, 0, 0, 300, -200,
       1000, -50},
      {"MaxXSpeed in hit stop", [](Core& c, uint32_t w) { MaxXSpeed(c, w, 200); }, 1, 1, 300, -200, 1000, -50},
      {"MovePosX left", [](Core& c, uint32_t w) { MovePosX(c, w, 40); }, 0, 0, 300, -200, 960, -50},
      {"MovePosY", [](Core& c, uint32_t w) { MovePosY(c, w, -40); }, 0, 0, 300, -200, 1000, -90},
  };
  // Traces: AddXSpeedCmp moves percent of the way to the facing-signed target, 300 + 50% × (1000 −
  // 300) = 650. Facing left the target is -1000, which gives -350. MinXSpeed and MaxXSpeed compare
  // the forward speed: facing left, 300 is forward -300, so MinXSpeed raises it to forward 200
  // (-200) and MaxXSpeed keeps it.
  for (const Case& k : cases) {
    fight f;
    f.face(0, k.direction);
    f.c.st(fight::player(0), CharacterWork::hitstop, k.hitstop);
    f.speed(0, 300, -200);
    f.place(0, 1000, -50);
    k.op(f.c, fight::player(0));
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::xspeed), k.xspeed) << k.what;
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::yspeed), k.yspeed) << k.what;
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::posx), k.posx) << k.what;
    EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::posy), k.posy) << k.what;
  }
  // A backward speed is kept by MaxXSpeed facing right too.
  fight f;
  // -300 is a backward speed, well under 200 forward, so MaxXSpeed leaves it as it is.
  f.speed(0, -300);
  MaxXSpeed(f.c, fight::player(0), 200);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::xspeed), -300);
}

TEST(Motion, InertiaSlideAndShakeOff) {
  fight f;
  f.c.st(fight::data(0), PlayerData::inertia, -99);
  // -99 × 0.5 = -49.5 truncates toward zero to -49.
  ParInertia(f.c, fight::player(0), kHalf);
  EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::inertia), -49);
  f.face(0, 0);
  // This writes slidex rather than xspeed, and facing left negates 700.
  SetADHitBackXSpeed(f.c, fight::player(0), 700);
  EXPECT_EQ(f.c.ld(fight::player(0), CharacterWork::slidex), -700);
  struct Case {
    uint8_t direction, pushtime;
    int32_t offset;
  } cases[] = {{0, 0, -100}, {1, 0, 100}, {0, 1, 100}, {1, 1, -100}, {1, 0xFE, 100}};
  // The offset is +100 facing right and -100 facing left. Bit 0 of pushtime flips it, so 0xFE,
  // with bit 0 clear, is not flipped.
  for (const Case& k : cases) {
    f.face(0, k.direction);
    f.c.st(fight::data(0), PlayerData::pushtime, k.pushtime);
    SetShakeoffX(f.c, fight::player(0));
    EXPECT_EQ(f.c.ld(fight::data(0), PlayerData::drawoffsetx), k.offset) << int(k.direction) << " " << int(k.pushtime);
  }
}

// The low three bits of jumpkind choose the speed: 0 and 4 give 0; 1, 2, 5 and 6 take the forward,
// back, high-forward and high-back rows, negated because side 1 faces left; 3 and 7 keep the
// xspeed of 77. Any bit of 0x24 in the kind or-s 0x1 into stateflags, as 4, 0x20, 0x2F and 0xF6
// show.
TEST(Motion, JumpSpeedsAndCountsFromTheSidesRows) {
  fight f;
  // Side 1 (facing left) has its own rows; side 0's must not be read.
  const uint32_t rows[] = {PLAY_PARAM_JUMP_FORWARD_X, PLAY_PARAM_JUMP_BACK_X, PLAY_PARAM_HIGH_JUMP_FORWARD_X,
                           PLAY_PARAM_HIGH_JUMP_BACK_X};
  for (uint32_t i = 0; i < 4; ++i) {
    // Side 0's rows hold 9999, so reading the wrong side would show at once.
    f.set_param(rows[i], 1, int16_t(310 + i));
    f.set_param(rows[i], 0, 9999);
  }
  struct Case {
    uint8_t kind;
    int32_t xspeed;
    int16_t marked;
  } cases[] = {
      {0, 0, 0},        {1, -310, 0},     {2, -311, 0},     {3, 77, 0},       {4, 0, 1},       {5, -312, 1},
      {6, -313, 1},     {7, 77, 1},       {0x11, -310, 0},  {0x20, 0, 1},     {0x2F, 77, 1},   {0xF6, -313, 1},
  };
  // Each case resets xspeed to 77 and stateflags to 0x100, so a mark can only come from this call.
  for (const Case& k : cases) {
    f.speed(1, 77);
    f.c.st(fight::data(1), PlayerData::stateflags, int16_t(0x100));
    f.c.st(fight::data(1), PlayerData::jumpkind, k.kind);
    SetPlJumpSpeed(f.c, fight::player(1));
    EXPECT_EQ(f.c.ld(fight::player(1), CharacterWork::xspeed), k.xspeed) << int(k.kind);
    EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::stateflags), 0x100 | k.marked) << int(k.kind);
  }
  // Only the low byte is taken. 0x03 gives 3 air jumps, and 0xFF is read signed as -1 air actions.
  f.set_param(PLAY_PARAM_AIR_JUMPS, 1, 0x0203);
  f.set_param(PLAY_PARAM_AIR_DASHES, 1, 0x01FF);
  SetSkyJumpCount(f.c, fight::player(1));
  SetSkyDashCount(f.c, fight::player(1));
  EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::airjumps), 3) << "the low byte";
  EXPECT_EQ(f.c.ld(fight::data(1), PlayerData::airactions), -1);
}

// Acts outside the table (23, 37 and 0) clear chainflags to 0 rather than leave -1. With idno 8,
// not the 7 both sides play, act 112 gives 0 as well.
TEST(Motion, ChainFlagsFromTheSidesTableByAct) {
  fight f(7, 7);  // both sides play character 7; the kit's chain words are 0x1000 (side + 1) + entry
  struct Case {
    uint32_t side;
    uint16_t act;
    uint16_t idno;
    int32_t flags;
  } cases[] = {
      {0, 24, 7, 0x1000},  {0, 62, 7, 0x1001}, {1, 25, 7, 0x2002},  {1, 65, 7, 0x2006}, {0, 36, 7, 0x100F},
      {1, 64, 7, 0x2009},  {0, 23, 7, 0},      {0, 37, 7, 0},       {0, 112, 7, 0x1011}, {1, 112, 7, 0x2011},
      {0, 112, 8, 0},      {0, 0, 7, 0},
  };
  for (const Case& k : cases) {
    const uint32_t w = fight::player(k.side);
    f.c.st(w, CharacterWork::actno, k.act);
    f.c.st(w, CharacterWork::idno, k.idno);
    // -1 is a marker that every case is expected to overwrite.
    f.c.st(fight::data(k.side), PlayerData::chainflags, -1);
    SetChainFlag(f.c, w);
    EXPECT_EQ(f.c.ld(fight::data(k.side), PlayerData::chainflags), k.flags) << k.side << " " << k.act;
  }
}

// Only the side being faced counts. Facing right, a work is deleted at x ≥ 30000 (32000 − 2000);
// facing left, at x ≤ -30000. A direction of 2 is never deleted.
TEST(Motion, AWorkReachingTheScreenSideItFacesIsDeleted) {
  // The kit's screen runs from -32,000 to 32,000; the margin is 2,000.
  struct Case {
    uint8_t direction;
    int32_t x;
    bool deleted;
  } cases[] = {{1, 30000, true}, {1, 29999, false}, {1, -31000, false}, {0, -30000, true},
               {0, -29999, false}, {0, 31000, false}, {2, 31000, false}};
  for (const Case& k : cases) {
    fight f;
    f.face(0, k.direction);
    f.place(0, k.x);
    ScreenSideEliminate(f.c, fight::player(0));
    // Only the STATUS_DELETE bit is checked, so any other status change goes unseen.
    EXPECT_EQ((f.c.ld(fight::player(0), CharacterWork::status) & STATUS_DELETE) != 0, k.deleted)
        << int(k.direction) << " " << k.x;
  }
}

}  // namespace movement_test
