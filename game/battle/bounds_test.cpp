// Body collision and stage bounds on a fight in progress: where the fighters end up, the edge marks,
// the touch word, and the throw distance handed on (the kit's call log).
#include "game/battle/bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/battle/gcl.h"
#include "game/battle/round.h"
#include "game/battle/rows/bounds.h"

namespace bounds_test {

using battle_kit::fight;

// The push-box case stores a list pointer in the table's word for image 11 and builds that list at
// kGcl + 0x100.
constexpr uint32_t kGcl = 0x880000;  // a GCL table of one image, its list after it

// Side 0 plays character 1, side 1 character 2; their bodies by stance.
class Bounds : public ::testing::Test {
 protected:
  // Rows 1 and 2 of each table are filled for sides 0 and 1. Standing extents of 1,000 and 1,500
  // make a standing overlap of 2,500.
  void SetUp() override {
    const uint32_t t = core_addr(c, brc_sym_BodyTables);
    const int16_t stand[] = {1000, 1500}, stand_h[] = {10000, 12000};
    const int16_t crouch[] = {1200, 1700}, crouch_h[] = {6000, 7000};
    const int16_t air[] = {800, 900}, air_h[] = {8000, 9000}, air_off[] = {-3000, -4000};
    for (uint32_t s = 0; s < 2; ++s) {
      c.st(t, BodyTables::stand_extent.at(s + 1), stand[s]);
      c.st(t, BodyTables::stand_height.at(s + 1), stand_h[s]);
      c.st(t, BodyTables::crouch_extent.at(s + 1), crouch[s]);
      c.st(t, BodyTables::crouch_height.at(s + 1), crouch_h[s]);
      c.st(t, BodyTables::air_extent.at(s + 1), air[s]);
      c.st(t, BodyTables::air_height.at(s + 1), air_h[s]);
      c.st(t, BodyTables::air_offset.at(s + 1), air_off[s]);
    }
  }
  int32_t x(uint32_t s) const { return c.ld(fight::player(s), CharacterWork::posx); }
  int32_t y(uint32_t s) const { return c.ld(fight::player(s), CharacterWork::posy); }
  uint32_t status(uint32_t s) const { return c.ld(fight::player(s), CharacterWork::status); }
  uint32_t touch() const { return c.ld_u32(core_addr(c, brc_sym_TouchWord)); }
  // The distance word is read signed because the distance is negative whenever the bodies overlap.
  int32_t throw_dist() const { return c.ld_s32(core_addr(c, brc_sym_ThrowDist)); }
  // Each push keeps the current heights. It resets the distance word to kUnset, so a missing
  // SetThrowDist store would show, and it clears the touch word, since CharPosCollisionExecute
  // only ORs TOUCH_BODIES in and never clears it.
  void push(int32_t x0, int32_t x1) {
    f.place(0, x0, y(0));
    f.place(1, x1, y(1));
    c.st_u32(core_addr(c, brc_sym_ThrowDist), uint32_t(kUnset));
    c.st_u32(core_addr(c, brc_sym_TouchWord), 0);
    CharPosCollisionExecute(c);
  }

  static constexpr int32_t kUnset = 0x5A5A5A5A;  // left in the distance word before each push
  // Each TEST_F gets a fresh fight, so statuses, facings and heights carry over only between the
  // cases of one test's loop.
  fight f;
  Core& c = f.c;
};

TEST_F(Bounds, EqualPositionsPutSideZeroOnTheLeft) {
  push(0, 0);
  // Left edge of side 0's body at 1,000, side 1's at -1,500: they meet in the middle, -250.
  EXPECT_EQ(throw_dist(), -2500);
  // The fighters are placed from the middle -250: -250 - 1,000 for the left, -250 + 1,500 for the
  // right.
  EXPECT_EQ(x(0), -1250);
  EXPECT_EQ(x(1), 1250);
  EXPECT_EQ(touch(), TOUCH_BODIES);
}

TEST_F(Bounds, TouchingIsNotOverlappingOneUnitIs) {
  // At 2,500 apart, el and er are both 1,000, so el <= er returns before any move or touch mark;
  // the distance 0 is already stored by then.
  push(0, 2500);
  EXPECT_EQ(throw_dist(), 0);
  EXPECT_EQ(x(0), 0);
  EXPECT_EQ(x(1), 2500);
  EXPECT_EQ(touch(), 0u);
  push(0, 2499);
  EXPECT_EQ(throw_dist(), -1);
  EXPECT_EQ(x(0), -1) << "the middle of 1,000 and 999 truncates to 999";
  EXPECT_EQ(x(1), 2499);
  EXPECT_EQ(touch(), TOUCH_BODIES);
  // The middle of a negative odd sum truncates toward zero: (-4,000 + -5,001) / 2 = -4,500.
  push(-5000, -3501);
  EXPECT_EQ(x(0), -5500);
  EXPECT_EQ(x(1), -3000);
  // Side 1 on the left: its extent faces right.
  push(4499, 2000);
  // Posx 2,000 < 4,499 swaps the roles. Side 1's extent reaches right to 3,500 and side 0's
  // reaches left to 3,499, so the middle 3,499 puts side 1 at 1,999 while side 0 stays at 4,499.
  EXPECT_EQ(throw_dist(), -1);
  EXPECT_EQ(x(1), 1999);
  EXPECT_EQ(x(0), 4499);
}

TEST_F(Bounds, TheBodyBySizeStanceAndPushBox) {
  struct Case {
    const char* what;
    uint32_t status0, status1;
    int32_t y0, y1;
    int32_t box;  // -1 none, else side 0's push box facing this way
    int32_t distance;
  } cases[] = {
      {"standing", 0, 0, 0, 0, -1, 10000 - 2500},
      {"side 0 crouching", STATUS_CROUCH, 0, 0, 0, -1, 10000 - 2700},
      {"side 1 airborne, high", 0, STATUS_AIRBORNE, 0, -50000, -1, 10000 - 1900},
      {"side 0 crouching and airborne: the airborne size", STATUS_CROUCH | STATUS_AIRBORNE, 0, -50000, 0, -1,
       10000 - 2300},
      {"full body whatever the stance", STATUS_CROUCH | STATUS_FULL_BODY, STATUS_AIRBORNE | STATUS_FULL_BODY, 0, 0,
       -1, 10000 - 2500},
      {"a push box toward the right (facing left)", 0, 0, 0, 0, 0, 10000 - 1800 - 1500},
      {"a push box facing right", 0, 0, 0, 0, 1, 10000 - 1200 - 1500},
  };
  // Each distance is 10,000 minus both extents. Crouching gives 1,200; airborne gives 800 for side
  // 0 or 900 for side 1. The airborne size wins over crouching because body_of checks it second,
  // and STATUS_FULL_BODY skips both.
  for (const Case& k : cases) {
    f.status(0, k.status0, ~STATUS_ALIVE);
    f.status(1, k.status1, ~STATUS_ALIVE);
    f.c.st(fight::player(0), CharacterWork::gcltable, k.box < 0 ? 0u : kGcl);
    // The box from x -12, 30 wide, has its far side at 18. As the left fighter, side 0 uses far *
    // 100 = 1,800 when its direction is 0 and -x * 100 = 1,200 when it is 1, in place of the table
    // extent.
    if (k.box >= 0) {
      // Image 11's list: one push box from x -12, 30 wide.
      c.st_u32(kGcl + 4 * 11, kGcl + 0x100);
      c.st(kGcl + 0x100, GclList::count, 1);
      const uint32_t e = GclList::entry.at(0).in(kGcl + 0x100);
      c.st(e, GclEntry::x, int16_t(-12));
      c.st(e, GclEntry::width, uint16_t(30));
      c.st(e, GclEntry::kind, GCL_PUSH);
      f.face(0, uint8_t(k.box));
    }
    f.place(0, 0, k.y0);
    f.place(1, 10000, k.y1);
    // At 10,000 apart there is no overlap, so positions stay and only the stored distance changes.
    push(0, 10000);
    EXPECT_EQ(x(0), 0) << k.what << ": apart";
    EXPECT_EQ(throw_dist(), k.distance) << k.what;
  }
}

TEST_F(Bounds, VerticalSpansThatTouchOverlap) {
  struct Case {
    const char* what;
    uint32_t status1;
    int32_t y1;
    bool pushed;
  } cases[] = {
      {"side 1's feet at side 0's head", 0, -10000, true},
      {"one unit higher", 0, -10001, false},
      // Airborne: side 1's span runs from -4,000 - posy for 9,000.
      {"airborne, its span's foot at side 0's head", STATUS_AIRBORNE, -14000, true},
      {"airborne, one unit higher", STATUS_AIRBORNE, -14001, false},
  };
  // A span runs from offset - posy to that plus the height. With side 0 at posy 0 its span is
  // 0..10,000, and side 1 at -10,000 spans 10,000..22,000. The check uses a strict >, so shared
  // ends overlap and -10,001 misses by one.
  for (const Case& k : cases) {
    f.status(1, k.status1, STATUS_AIRBORNE);
    f.place(1, 0, k.y1);
    // Here el is 1,000 and er is 500 - 1,500 = -1,000, so the bodies always overlap sideways and
    // only the vertical spans decide.
    push(0, 500);
    EXPECT_EQ(touch(), k.pushed ? TOUCH_BODIES : 0u) << k.what;
    EXPECT_EQ(x(0) != 0, k.pushed) << k.what;
  }
}

TEST_F(Bounds, TheDistanceIsStoredBeforeTheBlockingBitsStopThePush) {
  // SetThrowDist runs before the status check, so the distance (1,000 - 1,500) - 1,000 = -1,500 is
  // stored even though nobody moves and no touch is marked. Either bit on either side blocks the
  // push.
  for (uint32_t bit : {STATUS_NO_PUSH, STATUS_LOCKED}) {
    for (uint32_t s = 0; s < 2; ++s) {
      f.status(s, bit);
      push(0, 1000);
      EXPECT_EQ(throw_dist(), -1500) << bit << " " << s;
      EXPECT_EQ(x(0), 0) << bit << " " << s;
      EXPECT_EQ(x(1), 1000) << bit << " " << s;
      EXPECT_EQ(touch(), 0u);
      f.status(s, 0, bit);
    }
  }
}

// Who gives way when one or both stand at an edge: the mover goes the overlap (2,500) away from the
// other, on the stage centre's side.
TEST_F(Bounds, WhoMovesAtTheEdges) {
  struct Case {
    const char* what;
    int32_t lx, rx;  // side 0 is the left fighter
    uint32_t ls, rs;
    uint8_t ld, rd;
    int32_t lorder, rorder;
    bool right_moves;
  } cases[] = {
      {"only the left at an edge", -60000, -59000, STATUS_EDGE, 0, 1, 0, 0, 0, true},
      {"only the right at an edge", -60000, -59000, 0, STATUS_EDGE, 1, 0, 0, 0, false},
      {"facing apart, left of centre, the left facing right", -60000, -59000, STATUS_EDGE, STATUS_EDGE, 1, 0, 0, 0,
       true},
      {"left of centre, the left facing left", -60000, -59000, STATUS_EDGE, STATUS_EDGE, 0, 1, 0, 0, false},
      {"right of centre, the left facing left", 59000, 60000, STATUS_EDGE, STATUS_EDGE, 0, 1, 0, 0, true},
      {"right of centre, the left facing right", 59000, 60000, STATUS_EDGE, STATUS_EDGE, 1, 0, 0, 0, false},
      {"same facing, the left airborne", -60000, -59000, STATUS_EDGE | STATUS_AIRBORNE, STATUS_EDGE, 1, 1, 0, 0,
       false},
      {"same facing, the right airborne", -60000, -59000, STATUS_EDGE, STATUS_EDGE | STATUS_AIRBORNE, 1, 1, 0, 0,
       true},
      {"same facing, the left's order negative", -60000, -59000, STATUS_EDGE, STATUS_EDGE, 1, 1, -1, 0, true},
      {"same facing, the right's order set", -60000, -59000, STATUS_EDGE, STATUS_EDGE, 1, 1, 0, 5, true},
      {"same facing, no order", -60000, -59000, STATUS_EDGE, STATUS_EDGE, 1, 1, 0, 0, false},
      {"same facing, the left's order positive", -60000, -59000, STATUS_EDGE, STATUS_EDGE, 0, 0, 3, 0, false},
      {"both airborne, the right's order set", -60000, -59000, STATUS_EDGE | STATUS_AIRBORNE,
       STATUS_EDGE | STATUS_AIRBORNE, 1, 1, 0, -2, true},
  };
  // With one fighter at an edge, that fighter stays and the other moves. With both at edges,
  // right_moves decides: differing facings go by the left's posx sign and facing, same facings by
  // which one is airborne, and then by push order (left negative or right nonzero).
  for (const Case& k : cases) {
    // Full bodies keep the standing sizes whatever the stance, so the overlap stays 2,500.
    f.status(0, k.ls | STATUS_FULL_BODY, ~STATUS_ALIVE);
    f.status(1, k.rs | STATUS_FULL_BODY, ~STATUS_ALIVE);
    f.face(0, k.ld);
    f.face(1, k.rd);
    c.st(fight::data(0), PlayerData::pushorder, k.lorder);
    c.st(fight::data(1), PlayerData::pushorder, k.rorder);
    f.place(0, k.lx, 0);
    f.place(1, k.rx, 0);
    push(k.lx, k.rx);
    // The mover lands the overlap away from the other, on the side its own posx sign picks: a
    // negative posx adds 2,500, any other subtracts it. For example, only the left at an edge
    // sends the right to -60,000 + 2,500 = -57,500.
    const int32_t toward_centre = k.lx < 0 ? 2500 : -2500;
    if (k.right_moves) {
      EXPECT_EQ(x(0), k.lx) << k.what;
      EXPECT_EQ(x(1), k.lx + toward_centre) << k.what;
    } else {
      EXPECT_EQ(x(0), k.rx + toward_centre) << k.what;
      EXPECT_EQ(x(1), k.rx) << k.what;
    }
  }
}

TEST_F(Bounds, TheWorldHoldsPositionsAndMarksTheEdge) {
  struct Case {
    int32_t x, y;
    int32_t x_after, y_after;
    bool edge;
  } cases[] = {
      {74000, 0, 74000, 0, true},       {73999, 0, 73999, 0, false},     {90000, 0, 74000, 0, true},
      {-74000, 0, -74000, 0, true},     {-73999, 0, -73999, 0, false},   {-80000, -5, -74000, -5, true},
      {0, 1, 0, 0, false},              {0, -240000, 0, -240000, false}, {0, -239999, 0, -239999, false},
      {0, -300000, 0, -240000, false},
  };
  // Both limits are inclusive: posx at exactly ±74,000 is rewritten to itself and marked. Posy
  // above 0 becomes 0, and posy at or below -240,000 becomes -240,000 without any mark.
  for (const Case& k : cases) {
    f.status(0, STATUS_EDGE);  // cleared unless at an edge
    f.place(0, k.x, k.y);
    Char2WorldCollision(c, fight::player(0));
    EXPECT_EQ(x(0), k.x_after) << k.x << "," << k.y;
    EXPECT_EQ(y(0), k.y_after) << k.x << "," << k.y;
    EXPECT_EQ((status(0) & STATUS_EDGE) != 0, k.edge) << k.x << "," << k.y;
  }
}

TEST_F(Bounds, TheScreenHoldsPositionsAndMarksItsEdge) {
  // The kit's screen: left -32,000, 64,000 wide; the bounds lie 1,700 inside.
  struct Case {
    int32_t x, x_after;
    bool edge;
  } cases[] = {{-30300, -30300, true}, {-30299, -30299, false}, {-40000, -30300, true},
               {30300, 30300, true},   {30299, 30299, false},   {31000, 30300, true}};
  // The bounds come to -32,000 + 1,700 = -30,300 and -32,000 + 64,000 - 1,700 = 30,300, both
  // inclusive. Posy is never changed by the screen bound.
  for (const Case& k : cases) {
    f.status(1, STATUS_SCREEN_EDGE);
    f.place(1, k.x, -7);
    Char2ScreenCollision(c, fight::player(1));
    EXPECT_EQ(x(1), k.x_after) << k.x;
    EXPECT_EQ(y(1), -7) << k.x;
    EXPECT_EQ((status(1) & STATUS_SCREEN_EDGE) != 0, k.edge) << k.x;
  }
}

TEST_F(Bounds, ALockedFighterDragsItsOpponentByTheCorrection) {
  // hold_at moves a locked work's opponent by the same correction. Going from 74,300 to 74,000 is
  // -300, so 70,000 becomes 69,700; going from -31,000 to -30,300 is +700, so -29,000 becomes
  // -28,300.
  f.status(0, STATUS_LOCKED);
  f.place(1, 70000);
  f.place(0, 74300);
  Char2WorldCollision(c, fight::player(0));
  EXPECT_EQ(x(0), 74000);
  EXPECT_EQ(x(1), 69700);
  f.place(0, -31000);
  f.place(1, -29000);
  Char2ScreenCollision(c, fight::player(0));
  EXPECT_EQ(x(0), -30300);
  EXPECT_EQ(x(1), -28300);
  // Without the lock the opponent stays.
  f.status(0, 0, STATUS_LOCKED);
  f.place(0, -80000);
  Char2WorldCollision(c, fight::player(0));
  EXPECT_EQ(x(1), -28300);
}

TEST_F(Bounds, TheBoundsLeaveExemptWorksAlone) {
  struct Case {
    const char* what;
    int32_t camera;
    uint32_t drawflags;
    int16_t stateflags;
    bool world, screen;  // whether each bound still holds
  } cases[] = {
      {"none", 0, 0, 0, true, true},
      {"the camera's world flag", SCREEN_NO_WORLD_BOUNDS, 0, 0, false, true},
      {"the camera's screen flag", SCREEN_NO_SCREEN_BOUNDS, 0, 0, true, false},
      {"drawn on the screen", 0, DRAW_SCREEN, 0, false, false},
      {"the fighter's state", 0, 0, PLAYER_STATE_NO_BOUNDS, false, false},
  };
  for (const Case& k : cases) {
    f.camera_flags(k.camera);
    c.st(fight::player(0), CharacterWork::drawflags, k.drawflags);
    c.st(fight::data(0), PlayerData::stateflags, k.stateflags);
    f.status(0, STATUS_EDGE | STATUS_SCREEN_EDGE);
    f.place(0, 80000, 100);
    // The world call also pulls posy 100 up to 0, so y shows whether the world bound ran. The
    // screen call then starts again from 80,000, past the screen's right bound of 30,300.
    Char2WorldCollision(c, fight::player(0));
    EXPECT_EQ(x(0), k.world ? 74000 : 80000) << k.what;
    EXPECT_EQ(y(0), k.world ? 0 : 100) << k.what;
    f.place(0, 80000, 100);
    Char2ScreenCollision(c, fight::player(0));
    EXPECT_EQ(x(0), k.screen ? 30300 : 80000) << k.what;
    EXPECT_EQ((status(0) & STATUS_SCREEN_EDGE) != 0, true) << k.what << ": set again, or left";
  }
}

TEST_F(Bounds, ACorneredFightersHitBackGoesToItsOpponent) {
  struct Case {
    const char* what;
    uint32_t side;
    uint32_t status;
    uint8_t hitstop;
    bool passed;
  } cases[] = {
      {"damaged at an edge", 0, STATUS_EDGE | STATUS_DAMAGED, 0, true},
      {"guarding at an edge", 1, STATUS_EDGE | STATUS_GUARDING, 0, true},
      {"at an edge only", 0, STATUS_EDGE, 0, false},
      {"damaged, not at an edge", 1, STATUS_DAMAGED, 0, false},
      {"in hit stop", 0, STATUS_EDGE | STATUS_DAMAGED, 3, false},
  };
  for (const Case& k : cases) {
    const uint32_t w = fight::player(k.side);
    const uint32_t other = fight::player(k.side ^ 1);
    c.st(w, CharacterWork::status, k.status);
    c.st(w, CharacterWork::hitstop, k.hitstop);
    c.st(w, CharacterWork::actvalue2, -640);
    c.st(other, CharacterWork::pushx, 11);
    c.st(w, CharacterWork::pushx, 0);
    // The cornered work's actvalue2 goes into the opponent's pushx only with hitstop 0,
    // STATUS_EDGE, and either STATUS_DAMAGED or STATUS_GUARDING; otherwise the opponent keeps 11.
    // The work's own pushx is never written.
    CheckHitBack(c, w);
    EXPECT_EQ(c.ld(other, CharacterWork::pushx), k.passed ? -640 : 11) << k.what;
    EXPECT_EQ(c.ld(w, CharacterWork::pushx), 0) << k.what;
  }
}

}  // namespace bounds_test
