// ML's objects MLKR and MLRS through the characters' kit: the scattering circle's creations, the
// pillar's life, the debris's slowing, the burst's 64 pieces and their speeds, the pieces that fly in
// at the opponent, the instant kill's hitter and the mash loop's piece.
#include <gtest/gtest.h>

#include "game/battle/rows/effects.h"
#include "game/chars/ml_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sine.h"
#include "testing/draw_trace.h"

namespace ml_objects_kr_test {

using ml_kit::ml_fight;

// Kind 46's acts in the test's table.
constexpr uint16_t kHitter = 1, kCircle1 = 2, kPillar = 3, kDebris = 8, kBurst = 9, kFly21 = 12, kFly22 = 13;

// ML on side 0 at x 1,000 facing +x, the opponent at x 9,000; the MLKR kind's table (46), the burst
// pieces' act (kind 52, act 23) and MLRS's acts in kind 33's table; the Core's burst tables.
struct kr : ml_fight {
  kr() {
    brc_test::write_data(c, brc_data_ml_objects_kr);
    SinMake(c);
    face(0, 1);
    place(0, 1000);
    place(1, 9000, -3000);
    c.st(data(0), PlayerData::enemy, player(1));
    kind_acts(brc_sym_ActTb_46, {{kHitter, "MLKRAct_1"}, {kCircle1, "MLKRAct_Circle1"}, {kPillar, "MLKRAct_Pillar"},
                                 {4, "MLTestObj_Pose"}, {5, "MLTestObj_Pose"}, {6, "MLTestObj_Pose"},
                                 {7, "MLTestObj_Pose"}, {kDebris, "MLKRAct_HW4"}, {kBurst, "MLKRAct_23"},
                                 {10, "MLTestObj_Pose"}, {11, "MLTestObj_Pose"}, {kFly21, "MLKRAct_21"},
                                 {kFly22, "MLKRAct_22"}, {18, "MLTestObj_Pose"}});
    kind_acts(brc_sym_ActTb_52, {{23, "MLKRAct_KILL"}});
    kind_acts(brc_sym_ActTb_33, {{0, "MLRSAct_0"}, {1, "MLRSAct_1"}, {2, "MLRSAct_2"}, {3, "MLRSAct_3"}});
  }
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  // Every object and effect record alive but the ones given.
  void fill_pools(uint32_t keep) {
    for (uint32_t i = 0; i < OBJECT_WORKS; ++i)
      if (object(i) != keep) c.st(object(i), CharacterWork::status, STATUS_ALIVE | STATUS_RUN);
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i)
      c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, STATUS_ALIVE | STATUS_RUN);
  }
};

uint32_t next_seed(uint32_t s) { return s * RANDOM_MULTIPLIER + RANDOM_INCREMENT; }

// On the phases 0, 2, 4, 6 of 8 fields: an object in act 6, an effect in act 4, an object in act 7,
// an effect in act 5, each moved by (Random mod 100) x 200 - 10,000 from the circle.
TEST(MLKRObjects, TheScatteringCircleMakesFourWorksEvery8Fields) {
  kr f;
  f.anime(0, kCircle1, {{120}});
  const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kCircle1, 2000, -500);
  f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), 0x0BADF00D);
  uint32_t s = f.seed();
  std::vector<char_kit::spawn> want;
  const uint16_t acts[] = {6, 4, 7, 5};
  for (uint32_t field = 0; field < 16; field += 2) {
    s = next_seed(s);
    const int32_t x = 2000 + int32_t((s & 0xFFFF) % 100) * 200 - 10000;
    want.push_back({field, (field / 2) % 2 == 1, ML_KIND_KR, acts[(field / 2) % 4], x, -500, 0});
  }
  EXPECT_EQ(f.spawn_log(16), want);
  EXPECT_EQ(f.seed(), s) << "one random value for each work made";
  for (const char_kit::spawn& e : f.spawn_log(1)) EXPECT_EQ(f.c.ld(e.work, CharacterWork::parent), f.player(0));
  (void)w;
}

TEST(MLKRObjects, TheScatteringCircleDrawsNothingWithFullPoolsOrInHitStop) {
  for (bool full : {true, false}) {
    kr f;
    f.anime(0, kCircle1, {{120}});
    const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kCircle1, 2000);
    if (full) f.fill_pools(w);
    else f.c.st(w, CharacterWork::hitstop, uint8_t(20));
    const uint32_t s = f.seed();
    EXPECT_TRUE(f.spawn_log(8).empty()) << full;
    EXPECT_EQ(f.seed(), s) << full;
  }
}

// The pillar: half width 4 and growing 100 a field to 1,000 for 10 fields, the table's widths for
// 10, 160 and opaque to field 69, then halving and 10 less alpha a field, gone on field 80.
TEST(MLKRObjects, ThePillarGrowsWidensAndFades) {
  kr f;
  const uint32_t widths = f.t.place(brc_sym_MLPillarWidths);
  for (uint32_t i = 0; i < 10; ++i) f.c.st_u8(widths + i, uint8_t(50 + i));
  f.anime(0, kPillar, {{250}});
  const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kPillar);
  std::vector<int32_t> half, height, alpha;
  for (int field = 0; field < 81 && (f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; ++field) {
    f.step();
    half.push_back(f.c.ld(w, CharacterWork::actwork));
    height.push_back(int32_t(f.c.ld(w, ML_PILLAR_HEIGHT)));
    alpha.push_back(f.c.ld(w, CharacterWork::alpha));
  }
  ASSERT_EQ(half.size(), 81u) << "deleted on field 80";
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u);
  for (int t = 0; t < 10; ++t) {
    EXPECT_EQ(half[t], 4) << t;
    EXPECT_EQ(height[t], 100 * (t + 1)) << t;
  }
  for (int t = 10; t < 20; ++t) {
    EXPECT_EQ(half[t], 40 + t) << t;
    EXPECT_EQ(height[t], 1000) << t;
  }
  for (int t = 20; t < 70; ++t) EXPECT_EQ(half[t], 160) << t;
  EXPECT_EQ(std::vector<int32_t>(half.begin() + 70, half.begin() + 80), (std::vector<int32_t>{80, 40, 20, 10, 5, 2, 1, 0, 0, 0}));
  EXPECT_EQ(alpha[69], 255);
  EXPECT_EQ(alpha[70], 245);
  EXPECT_EQ(alpha[79], 155);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), 0u) << "cleared with the work";
}

// The debris: a random animation every field (three draws on the first), speeds thrown forward and
// up, losing a tenth (toward zero, in double precision) each field.
TEST(MLKRObjects, TheDebrisLosesATenthOfItsSpeedsAField) {
  kr f;
  for (int16_t n = 0; n < 4; ++n) f.anime(0, n, {{100}});
  f.anime(0, kDebris, {{100}});
  const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kDebris, 0, -40000);
  f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), 0x12345678);
  uint32_t s = f.seed();
  uint32_t r[3];
  for (uint32_t& v : r) v = (s = next_seed(s)) & 0xFFFF;
  const char_kit::trace tr = f.act_trace(w, 3, {"seed", "xspeed", "yspeed", "anime"}, [&](uint32_t field) {
    if (field == 2) {
      f.c.st(w, CharacterWork::xspeed, 405);
      f.c.st(w, CharacterWork::yspeed, -405);
    }
  });
  EXPECT_EQ(tr["seed"], (std::vector<int64_t>{3, 1, 1}));
  EXPECT_EQ(tr["anime"][0], int64_t(r[0] & 3));
  const int32_t x = int32_t(r[1] & 255) + 400, y = -int32_t(r[2] & 1023);
  // v - v / 10 truncated toward zero is 9v / 10 truncated toward zero.
  EXPECT_EQ(tr["xspeed"][0], 9 * x / 10);
  EXPECT_EQ(tr["yspeed"][0], 9 * y / 10);
  EXPECT_EQ(tr["xspeed"][2], 364);
  EXPECT_EQ(tr["yspeed"][2], -364);
}

// The burst: 64 pieces (kind 52, act 23) by group, each group's angles 4,096 apart from 2,048 x group;
// each made piece keeps its group; the opponent cannot recover while it lives.
TEST(MLKRObjects, TheBurstMakes64PiecesByGroupAndAngle) {
  for (uint32_t free_effects : {160u, 10u}) {
    kr f;
    f.anime(0, kBurst, {{60}});
    f.anime(0, 23, {{60}});
    const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kBurst);
    for (uint32_t i = free_effects; i < EFFECT_WORKS; ++i)
      f.c.st(battle_kit::work(battle_kit::kEffects, i), CharacterWork::status, STATUS_ALIVE | STATUS_RUN);
    f.c.st(f.data(1), PlayerData::downtime, int16_t(0));
    std::vector<std::pair<int32_t, int32_t>> got, want;
    for (int32_t g = 0; g < 4; ++g)
      for (int32_t i = 0; i < 16; ++i) want.push_back({g, int16_t((g * 2048 + i * 4096) & 0xFFFF)});
    want.resize(std::min<size_t>(want.size(), free_effects));
    for (const char_kit::spawn& e : f.spawn_log(1)) {
      EXPECT_EQ(e.kind, ML_KIND_SPARKLE);
      EXPECT_EQ(e.act, 23);
      got.push_back({f.c.ld(e.work, CharacterWork::actvalue2), f.c.ld(e.work, CharacterWork::actwork)});
    }
    EXPECT_EQ(got, want) << free_effects;
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), 20);
    f.c.st(f.data(1), PlayerData::downtime, int16_t(0));
    f.step();
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), 20) << "every field";
    (void)w;
  }
}

// A piece's first field: speeds from the angle's sine and cosine at its group's start speed, then
// slowed by the group's divisor (8, 10, 12, 14).
TEST(MLKRObjects, BurstPiecesSlowByTheirGroupsDivisor) {
  kr f;
  f.anime(0, kBurst, {{60}});
  f.anime(0, 23, {{60}});
  f.object_of(0, 0, ML_KIND_KR, kBurst);
  const auto made = f.spawn_log(1);
  ASSERT_EQ(made.size(), 64u);
  struct piece_case {
    size_t index;  // group 16 + angle step
    int32_t xspeed, yspeed;
  };
  // Angle 16,384 of group 0 (sine 1), angle 0 of group 2 (cosine 1), angle 16,384 of group 2.
  const piece_case cases[] = {{4, 1800 - 225, 0}, {47, 0, 2400 - 200}, {32 + 3, 2400 - 200, 0}};
  for (const piece_case& k : cases) {
    EXPECT_EQ(f.c.ld(made[k.index].work, CharacterWork::xspeed), k.xspeed) << k.index;
    EXPECT_EQ(f.c.ld(made[k.index].work, CharacterWork::yspeed), k.yspeed) << k.index;
  }
  // A second field slows them again: 1575 - 1575 / 8 = 1378.125.
  f.step();
  EXPECT_EQ(f.c.ld(made[4].work, CharacterWork::xspeed), 1378);
  EXPECT_EQ(f.c.ld(made[47].work, CharacterWork::yspeed), 2016);  // 2200 - 183.33
}

// 21 and 22 stop the opponent's vertical motion and come from 100 pixels above it in 15 fields of
// flight, then go on to acts 10 and 11; only 21 keeps the opponent from recovering.
TEST(MLKRObjects, ThePiecesFlyInAtTheOpponent) {
  for (uint16_t act : {kFly21, kFly22}) {
    kr f;
    f.anime(0, int16_t(act), {{60}});
    f.c.st(f.player(1), CharacterWork::yspeed, -700);
    f.c.st(f.player(1), CharacterWork::gravity, 90);
    f.c.st(f.data(1), PlayerData::downtime, int16_t(0));
    const uint32_t w = f.object_of(0, 0, ML_KIND_KR, act);
    f.acts_only = true;
    f.step();
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::yspeed), 0);
    EXPECT_EQ(f.c.ld(f.player(1), CharacterWork::gravity), 0);
    EXPECT_EQ(f.c.ld(w, CharacterWork::angle), act == kFly21 ? 8192 : int16_t(0xE000));
    EXPECT_EQ(f.c.ld(f.data(1), PlayerData::downtime), act == kFly21 ? 20 : 0);
    int16_t arrived = -1;
    for (int field = 1; field < 20 && arrived < 0; ++field) {
      f.step();
      if (f.c.ld(w, CharacterWork::actno) != act) arrived = int16_t(field);
    }
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), act == kFly21 ? 10 : 11);
    EXPECT_EQ(arrived, 16) << "named on its field 15, entered on the next";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 9000) << act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -3000 - 10000) << act;
  }
}

// The hitter keeps ML in its kill act (clears ML's mark) and hands ML its hit with 30 fields of
// invincibility; outside the kill act it leaves ML alone.
TEST(MLKRObjects, TheHitterHoldsMLInItsKillAndPassesItsHit) {
  struct hitter_case {
    uint16_t ml_act;
    bool hit;
    uint8_t mark;
    uint32_t flags;
    uint8_t invincible;
  };
  const hitter_case cases[] = {{ML_ACT_ITIGEKI, true, 0, 0x80000, 30}, {ML_ACT_ITIGEKI, false, 0, 0, 0},
                               {0x72, true, 1, 0, 0}};
  for (const hitter_case& k : cases) {
    kr f;
    f.acts_only = true;
    f.anime(0, int16_t(k.ml_act), {{200}});
    f.anime(0, kHitter, {{60}});
    f.enter(0, k.ml_act);
    f.step();  // ML's first field (the kill act's mark set)
    f.c.st(f.player(0), CharacterWork::actflags, uint8_t(1));
    const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kHitter);
    if (k.hit) f.c.st(w, CharacterWork::attackflags, 0x80000u);
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::actflags), k.mark) << k.ml_act;
    EXPECT_EQ(f.c.ld(f.player(0), CharacterWork::attackflags) & 0x80000u, k.flags) << k.ml_act;
    EXPECT_EQ(f.c.ld(f.data(0), PlayerData::invincible), k.invincible) << k.ml_act;
  }
}

// MLRS lives only while ML runs its mash loop; at the end of each animation 1 goes to 2 while ML's
// mark is above 1, and 2 back to 1 while it is below 3.
TEST(MLKRObjects, TheMashPieceSwitchesByMLsMarkAndGoesWithTheLoop) {
  struct rs_case {
    uint16_t act;
    uint8_t mark;
    int32_t next;
  };
  const rs_case cases[] = {{1, 2, 2}, {1, 1, -1}, {2, 2, 1}, {2, 3, -1}};
  for (const rs_case& k : cases) {
    kr f;
    f.acts_only = true;
    f.anime(0, ML_ACT_HW2_LOOP, {{250}});
    f.anime(0, int16_t(k.act), {{2}});
    f.enter(0, ML_ACT_HW2_LOOP);
    f.step();
    const uint32_t w = f.object_of(0, 0, ML_KIND_RG, k.act);
    f.c.st(f.player(0), CharacterWork::actflags, k.mark);
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), -1) << "the animation runs";
    ObjectExecute(f.c);
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno) == k.act ? f.c.ld(w, CharacterWork::nextact) : int32_t(f.c.ld(w, CharacterWork::actno)),
              k.next) << k.act << " mark " << int(k.mark);
  }
  kr f;
  f.acts_only = true;
  f.anime(0, 1, {{60}});
  const uint32_t w = f.object_of(0, 0, ML_KIND_RG, 1);
  ObjectExecute(f.c);
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_ALIVE, 0u) << "ML is not in its loop: deleted";
}

// The pillar's drawer, read from the draw list: one strip of ten vertices, bottom then top of five
// columns at +w, +5/8 w, 0, -5/8 w, -w from the work's screen x (w the half width by the camera's
// scale), the height by the same scale, the depth the work's priority; transparent edges, the
// inner colour and white in the middle.
TEST(MLKRObjects, ThePillarDrawsOneStripOfFiveColumns) {
  kr f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  const uint32_t w = f.object_of(0, 0, ML_KIND_KR, kPillar, 2000, -1000);
  f.c.st(w, CharacterWork::actwork, int16_t(160));
  f.c.st(w, ML_PILLAR_HEIGHT, 1000u);
  f.c.st(w, CharacterWork::alpha, uint8_t(255));
  f.c.st(w, CharacterWork::priority, int16_t(40));
  f.c.st(f.kScreenWork, ScreenWork::scale_y, ee_f32{0x3F000000});  // 0.5
  SpriteInit(f.c);
  MLKRAct_PillarDraw(f.c, w);
  const std::vector<draw_trace::prim> drawn = draw_trace::trace(f.c);
  ASSERT_EQ(drawn.size(), 1u);
  const draw_trace::prim& p = drawn[0];
  EXPECT_EQ(p.k, draw_trace::kind::strip);
  EXPECT_EQ(p.slot, -1);
  EXPECT_EQ(p.depth, 40);
  ASSERT_EQ(p.v.size(), 10u);
  const float sx = p.v[4].x, sy = p.v[4].y;
  const float dx[5] = {80, 50, 0, -50, -80};  // 160 x 0.5, and 5/8 of it
  for (uint32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(p.v[k].x - sx, dx[k / 2]) << k;
    EXPECT_EQ(p.v[k].y - sy, k % 2 == 0 ? 0 : -500) << k;  // 1000 x 0.5
  }
  // GS order: R in the low byte; the edges keep alpha 0.
  const uint32_t rgb[5] = {0xFF4080, 0xFFC0E0, 0xFFFFFF, 0xFFC0E0, 0xFF4080};
  for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(p.v[k].rgba & 0xFFFFFF, rgb[k / 2]) << k;
  EXPECT_EQ(p.v[0].rgba >> 24, 0u);
  EXPECT_EQ(p.v[9].rgba >> 24, 0u);
  EXPECT_NE(p.v[4].rgba >> 24, 0u);
  EXPECT_EQ(p.v[4].rgba >> 24, p.v[2].rgba >> 24);
}

}  // namespace ml_objects_kr_test
