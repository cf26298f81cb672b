// KY's objects through the engine's object pass: the boss variant's multi-hit rule and act 4's
// endless slowdown, leaving the stage, the shrinking piece, and the spiral pieces' placement worked by
// hand.
#include <gtest/gtest.h>

#include "game/battle/hits.h"
#include "game/battle/rows/effects.h"
#include "game/chars/ky_kit.h"
#include "game/draw/sine.h"

namespace ky_objects_test {

using ky_kit::ky_fight;

// The KYSE table the tests give kinds 41 and 86 (the game's own comes with its data).
struct se_fight : ky_fight {
  explicit se_fight(int32_t boss = 0) : ky_fight(0, boss) {
    kind_acts(brc_sym_ActTb_41, {{1, "KYSEAct_Fly"}, {2, "KYSEAct_Hit"}, {4, "KYSEAct_CS"}, {6, "KYSEAct_Fly"},
                                 {26, "KYSEAct_RTLDisappear"}, {27, "KYSEAct_RTLS"}, {36, "KYSEAct_Fly"},
                                 {41, "KYSEAct_CS"}});
    for (int16_t n : {1, 2, 4, 6, 26, 27, 36, 41}) anime(0, n, {{60}});  // none ends during a test
  }
  uint32_t piece(uint16_t act, int32_t x = 0, int32_t y = 0) {
    const uint32_t w = object_of(0, 0, ky_kit::kKindSE, act, x, y);
    c.st(w, CharacterWork::status, c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
    return w;
  }
};

struct after_contact {
  int32_t act, hitcount, xspeed, yspeed, damage;
  bool operator==(const after_contact&) const = default;
};
std::ostream& operator<<(std::ostream& o, const after_contact& a) {
  return o << "{act " << a.act << ", hits " << a.hitcount << ", x speed " << a.xspeed << ", y speed " << a.yspeed
           << ", damage " << a.damage << "}";
}

TEST(KYObjects, ContactsByBossWordAndAct) {
  struct contact_case {
    const char* what;
    int32_t boss;
    uint16_t act;
    uint8_t limit;  // 0: what the act's first field leaves
    std::vector<after_contact> after;
  };
  // 0.7 in single precision, truncated: 1,000 -> 699 -> 489 -> 342 -> 239. A new act's animation
  // starts its hits and damage afresh (the kit's animations carry no damage).
  const contact_case cases[] = {
      {"boss flies on twice", 1, 1, 0, {{1, 1, 699, 1000, 20}, {1, 2, 489, 1000, 10}, {2, 0, 0, 1000, 0}}},
      {"no boss: the hit act at once", 0, 1, 0, {{2, 0, 0, 1000, 0}}},
      {"boss word 2: the hit act at once", 2, 1, 0, {{2, 0, 0, 1000, 0}}},
      {"act 6 slows both ways", 1, 6, 0, {{6, 1, 699, 699, 20}, {6, 2, 489, 489, 10}, {2, 0, 0, 489, 0}}},
      {"act 36 without the boss", 0, 36, 0, {{2, 0, 0, 1000, 0}}},
      {"act 4, boss: endless", 1, 4, 2,
       {{4, 0, 699, 1000, 40}, {4, 0, 489, 1000, 40}, {4, 0, 342, 1000, 40}, {4, 0, 239, 1000, 40}}},
      {"act 4 out of hits", 0, 4, 2, {{4, 1, 699, 1000, 40}, {41, 0, 699, 1000, 0}}},
  };
  for (const contact_case& k : cases) {
    se_fight f(k.boss);
    const uint32_t w = f.piece(k.act, 0, -30000);
    f.step();  // the first field
    if (k.limit != 0) f.c.st(w, CharacterWork::hitlimit, k.limit);
    f.c.st(w, CharacterWork::xspeed, 1000);
    f.c.st(w, CharacterWork::yspeed, 1000);
    f.c.st(w, CharacterWork::gravity, 0);
    f.c.st(w, CharacterWork::damage, uint8_t(40));
    std::vector<after_contact> got;
    for (size_t n = 0; n < k.after.size(); ++n) {
      f.c.st(w, CharacterWork::animeflags, HIT_NO_STOP);  // no hit stop, so the slowdown is felt
      f.c.st(w, CharacterWork::hitflag, int8_t(-1));
      f.step();
      got.push_back({f.c.ld(w, CharacterWork::actno), f.c.ld(w, CharacterWork::hitcount), f.c.ld(w, CharacterWork::xspeed),
                     f.c.ld(w, CharacterWork::yspeed), f.c.ld(w, CharacterWork::damage)});
      if (got.back().act == k.act && k.act != 4) {
        EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_NO_ATTACK, 0u) << k.what << ": the attack is renewed";
      }
    }
    EXPECT_EQ(got, k.after) << k.what;
    if (k.act == 4 && k.boss == 0) {
      EXPECT_EQ(f.c.ld(w, CharacterWork::actword), 0x10029) << "keeping its x speed";
    }
  }
}

TEST(KYObjects, Kind86SharesKind41sActsAndReaction) {
  se_fight f;
  const uint32_t w = f.object_of(0, 0, 86, 1, 0, -30000);
  f.c.st(w, CharacterWork::status, f.c.ld(w, CharacterWork::status) | STATUS_AIRBORNE);
  f.step();
  EXPECT_NE(f.c.ld(f.data(0), PlayerData::objflags) & 1, 0) << "its flying act ran";
  f.c.st(w, CharacterWork::hitflag, int8_t(-1));
  f.step();
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 2) << "the reaction took it to the hit act";
}

TEST(KYObjects, NoMarkNoReaction) {
  se_fight f(1);
  const uint32_t w = f.piece(1, 0, -30000);
  f.step();
  f.c.st(w, CharacterWork::xspeed, 1000);
  f.c.st(w, CharacterWork::hitcount, uint8_t(1));
  f.step();
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 1000);
  EXPECT_EQ(f.c.ld(w, CharacterWork::actno), 1);
  // Struck by something (the other mark) counts as a contact too.
  f.c.st(w, CharacterWork::damageflag, uint8_t(1));
  f.c.st(w, CharacterWork::animeflags, HIT_NO_STOP);
  f.step();
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), 699);
}

TEST(KYObjects, TheProjectileLeavesTheStageAt95000) {
  struct edge_case {
    int32_t x, xspeed;
    bool alive;
  };
  const edge_case cases[] = {{94000, 1000, false}, {93999, 1000, true}, {-94000, -1000, false}, {-93999, -1000, true}};
  for (const edge_case& k : cases) {
    se_fight f;
    const uint32_t w = f.piece(1, k.x, -30000);
    f.c.st(w, CharacterWork::xspeed, k.xspeed);
    f.step();
    EXPECT_EQ((f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0, k.alive) << k.x << " moving " << k.xspeed;
    EXPECT_NE(f.c.ld(f.data(0), PlayerData::objflags) & 1, 0) << "the flying piece marks KY's object flag";
  }
}

TEST(KYObjects, TheDisappearingPieceShrinksAndGoesOnItsNineteenthField) {
  se_fight f;
  const uint32_t w = f.piece(26);
  std::vector<int32_t> scales;
  for (int k = 0; k < 18; ++k) {
    f.step();
    ASSERT_NE(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u) << "field " << k;
    scales.push_back(f.c.ld(w, CharacterWork::scalex));
  }
  std::vector<int32_t> want;
  for (int32_t s = 950; s >= 100; s -= 50) want.push_back(s);
  EXPECT_EQ(scales, want);
  f.step();
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u) << "gone on field 19";
}

TEST(KYObjects, SpiralPiecesInHitStopAreWorkedByHand) {
  // Radius 110 (the first field's), angle 0 (hit stop keeps both): the piece stands 110 pixels from
  // the centre, at the phase's angle, the centre `linkx`/`linky` pixels from KY.
  struct spiral_case {
    int16_t phase;
    uint8_t dir;
    int16_t linkx, linky;
    int32_t ky_x, ky_y;
    int32_t x, y;
  };
  const spiral_case cases[] = {
      {4, 1, 0, 0, 10000, 0, 21000, 0},       // a quarter turn: all sine
      {0, 1, 0, 0, 10000, 0, 10000, 11000},   // no turn: all cosine
      {4, 0, 0, 0, 10000, 0, -1000, 0},       // facing back: the other way
      {0, 1, 10, 20, 10000, -3000, 9000, 10000},
      {0, 0, 10, 0, 10000, 0, 11000, 11000},
      {8, 1, 0, 0, 0, 0, 0, -11000},          // half a turn
  };
  se_fight f;
  SinMake(f.c);
  for (const spiral_case& k : cases) {
    f.place(0, k.ky_x, k.ky_y);
    const uint32_t w = f.piece(27);
    f.c.st(w, CharacterWork::actvalue2, 0);
    f.c.st(w, CharacterWork::actwork, k.phase);
    f.c.st(w, CharacterWork::direction, k.dir);
    f.c.st(w, CharacterWork::linkx, k.linkx);
    f.c.st(w, CharacterWork::linky, k.linky);
    f.c.st(w, CharacterWork::hitstop, uint8_t(5));
    f.step();
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << "phase " << k.phase << " dir " << int(k.dir);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.y) << "phase " << k.phase << " dir " << int(k.dir);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), 0) << "the angle kept";
    EXPECT_EQ(f.c.ld(w, CharacterWork::slidex), 110) << "the radius kept";
  }
}

TEST(KYObjects, SpiralPiecesTurnFastAtFullScaleAndSlowBelow800) {
  struct turn_case {
    int16_t scale;
    int32_t angle, radius;
  };
  // The first field (its animation starts unscaled) turns slowly from angle 0 and radius 110 to 768
  // and 115; the second at the scale given.
  const turn_case cases[] = {{1000, 2304, 135}, {800, 2304, 135}, {799, 1536, 120}, {0, 1536, 120}};
  for (const turn_case& k : cases) {
    se_fight f;
    const uint32_t w = f.piece(27);
    f.step();
    f.c.st(w, CharacterWork::scalex, k.scale);
    f.step();
    EXPECT_EQ(f.c.ld(w, CharacterWork::actvalue2), k.angle) << k.scale;
    EXPECT_EQ(f.c.ld(w, CharacterWork::slidex), k.radius) << k.scale;
  }
}

}  // namespace ky_objects_test
