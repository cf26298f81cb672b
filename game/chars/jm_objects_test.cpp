// JM's objects: the sparkle's speeds by its draw, the converging particle back at its spawn point,
// the power icons' places and their going once the level is used up, the growing object's heights,
// the kill-scene picture's path and fade, and the letterbox bars closing with their two boxes.
#include <gtest/gtest.h>

#include "game/battle/rows/effects.h"
#include "game/chars/jm_kit.h"
#include "game/chars/object_checks.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "testing/draw_trace.h"

namespace jm_objects_test {

using jm_kit::jm_fight;

void run(jm_fight& f, const char* act, uint32_t w) { call_indirect<ActFn>(f.c, f.addr(act), w); }

TEST(JMObjects, EveryNameIsRegisteredWithItsType) {
  for (const core_fn_def& d : brc_fns_jm_objects)
    EXPECT_TRUE(char_kit::registered_as<ActFn>(brc_fns_jm_objects, d.name)) << d.name;
  EXPECT_EQ(brc_fns_jm_objects.size(), 34u);
  jm_fight f;
  const uint32_t w = f.object_of(0, 0, 37, 0);
  const auto before = battle_kit::bytes(f.c, w, CharacterWork::bytes);
  JMHS_ColliCheck(f.c, w);
  EXPECT_EQ(battle_kit::bytes(f.c, w, CharacterWork::bytes), before) << "the hit reaction does nothing";
}

// The sparkle's first field: a 256th of a turn from the generator's low byte, 40 along it (the EE's
// truncation), x by facing (1 faces +x), no gravity.
TEST(JMObjects, TheSparkleFliesAlongItsDrawnAngle) {
  struct sparkle_case {
    uint32_t draw;
    uint8_t facing;
    int32_t xspeed, yspeed;
  };
  const sparkle_case cases[] = {{0x20, 1, 28, 28}, {0x20, 0, -28, 28}, {0x40, 0, 0, 40}, {0x80, 1, -40, 0}};
  jm_fight f;
  f.t.place(brc_sym_SinTable);
  SinMake(f.c);
  uint32_t slot = 0;
  for (const sparkle_case& k : cases) {
    const uint32_t w = f.object_of(0, slot++, JM_KIND_SPARKLE, JM_SPARKLE_ACT);
    f.c.st(w, CharacterWork::direction, k.facing);
    f.c.st(w, CharacterWork::gravity, 90);
    f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), battle_kit::seed_before(0x1200 | k.draw));
    run(f, "JMFKAct_4", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << k.draw << "/" << int(k.facing);
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << k.draw << "/" << int(k.facing);
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0);
  }
}

// The converging particle starts 30 fields of its own speed back (a quarter of its parent's x scale
// along its angle) and so meets its spawn point after 30 fields.
TEST(JMObjects, TheConvergingParticleComesBackToItsSpawn) {
  jm_fight f;
  f.t.place(brc_sym_SinTable);
  SinMake(f.c);
  f.kind_acts(brc_sym_ActTb_47, {{9, "JMTMAct_2"}});
  f.anime(0, 9, {{200}});
  f.c.st(f.me(), CharacterWork::scalex, int16_t(1001));
  f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), battle_kit::seed_before(0x20));
  const uint32_t w = f.object_of(0, 0, 47, 9, 5000, -7000);
  f.c.st(w, CharacterWork::parent, f.me());
  f.c.st(w, CharacterWork::direction, uint8_t(0));
  run(f, "JMTMAct_2", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), -176) << "sin 45 degrees x 250, facing -x";
  EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 176);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 5000 + 30 * 176);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -7000 - 30 * 176);
  // 30 fields: the effect pass moves x, the act's jump control y.
  for (int k = 0; k < 30; ++k) {
    f.c.st(w, CharacterWork::posx, f.c.ld(w, CharacterWork::posx) + f.c.ld(w, CharacterWork::xspeed));
    run(f, "JMTMAct_2", w);
  }
  EXPECT_EQ(f.c.ld(w, CharacterWork::posx), 5000);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -7000);
}

// The icons stand by kind (a column each, 32 pixels apart), by level (8 pixels up each) and by side
// (mirrored about the centre), with the screen margin; one goes once its level is used up.
TEST(JMObjects, PowerIconsStandByKindLevelAndSide) {
  struct icon_case {
    uint16_t act;
    uint8_t side;
    int32_t x, y;
  };
  const icon_case cases[] = {
      {13, 0, 32000 - 30000, 44300}, {15, 0, 32000 - 30000, 44300 - 1600}, {16, 1, 32000 + 26800, 44300},
      {20, 0, 32000 - 23600, 44300 - 800}, {24, 1, 32000 + 20400, 44300 - 1600},
  };
  for (const icon_case& k : cases) {
    jm_fight f;
    f.c.st(brc_sym_userinfo, UserInfo::margin.at(1), 3);
    for (auto level : {JM_LEVEL_HS, JM_LEVEL_DK, JM_LEVEL_FK, JM_LEVEL_TK}) f.c.st(f.data(0), level, uint8_t(3));
    const uint32_t w = f.object_of(0, 0, JM_KIND_ICON, k.act);
    f.c.st(w, CharacterWork::side, k.side);
    f.c.st(w, CharacterWork::parent, f.me());
    run(f, "JMDSAct_Icon00", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.y) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.addr("JMCpObjFunc"));
    EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  }
  // Two DK charges, then a DK kick: the upper icon goes on the next field, the lower stays.
  jm_fight f;
  f.kind_acts(brc_sym_ActTb_48, {{16, "JMDSAct_Icon00"}, {17, "JMDSAct_Icon00"}, {18, "JMDSAct_Icon00"}});
  f.kind_acts(brc_sym_ActTb_38, {{JM_SPARKLE_ACT, "JMDSAct_1"}});  // the kick's sparkles only pose here
  f.acts_only = true;
  for (int charge = 0; charge < 2; ++charge) {
    f.enter(0, 0x56);
    f.anime(0, 86, {{2}});
    for (int field = 0; field < 4; ++field) f.step();
  }
  auto icons = [&] {
    std::vector<uint16_t> out;
    for (uint32_t w : f.alive())
      if (f.c.ld(w, CharacterWork::idno) == JM_KIND_ICON) out.push_back(f.c.ld(w, CharacterWork::actno));
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_EQ(icons(), (std::vector<uint16_t>{16, 17}));
  f.kind_acts(brc_sym_ActTb_38, {{JM_SPARKLE_ACT, "JMDSAct_1"}});
  f.enter(0, 0x69);
  f.step();
  EXPECT_EQ(f.c.ld(f.data(0), JM_LEVEL_DK), 1);
  f.step();
  EXPECT_EQ(icons(), std::vector<uint16_t>{16});
}

// The growing object: up to 2000 high, a pause, then back down to exactly 1000 (below 1010 snaps)
// while it widens faster once its count has passed 30, to full width, then its act 6.
TEST(JMObjects, TheGrowingObjectSnapsBackToFullHeight) {
  jm_fight f;
  const uint32_t w = f.object_of(0, 0, 47, 0);
  std::vector<int16_t> heights;
  int32_t fields = 0;
  while (f.c.ld(w, CharacterWork::nextact) == -1 && fields < 400) {
    run(f, "JMFEAct_0", w);
    heights.push_back(f.c.ld(w, CharacterWork::scaley));
    ++fields;
  }
  ASSERT_LT(fields, 400);
  EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), 6);
  EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), 1000);
  EXPECT_EQ(heights[0], 1100) << "the first field starts at 1000 and grows";
  EXPECT_EQ(*std::max_element(heights.begin(), heights.end()), 2100);
  EXPECT_EQ(heights.back(), 1000);
  // The ease: 2100 - 1100 x 0.15 = 1935, then 1935 - 935 x 0.15 = 1794.75 (truncated).
  const auto top = std::find(heights.begin(), heights.end(), 2100);
  const auto ease = std::find(top, heights.end(), 1935);
  ASSERT_NE(ease, heights.end());
  EXPECT_EQ(*(ease + 1), 1794);
  // A height just above 1010 next eases to below it and snaps.
  for (size_t i = 1; i < heights.size(); ++i)
    if (heights[i] < heights[i - 1] && heights[i] != 1000) {
      EXPECT_GE(heights[i], 1010) << i;
    }
  // In hit stop nothing grows.
  f.c.st(w, CharacterWork::hitstop, uint8_t(2));
  const int16_t x = f.c.ld(w, CharacterWork::scalex);
  run(f, "JMFEAct_0", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), x);
}

// The picture: at the centre, large, for 10 fields; 20 fields towards its resting place (the EE's
// single steps); then there. Once JM has left the scene it fades by 50 a field and goes at 24 or less.
TEST(JMObjects, TheKillScenePictureMovesThenFades) {
  jm_fight f;
  const uint32_t xs = f.t.place(brc_sym_JMPicX), ys = f.t.place(brc_sym_JMPicY);
  f.c.st_u32(xs + 4 * 3, 100);
  f.c.st_u32(ys + 4 * 3, 50);
  const uint32_t w = f.object_of(0, 0, JM_KIND_KILL_SCENE, 3);
  f.c.st(w, CharacterWork::parent, f.me());
  f.c.st(f.me(), CharacterWork::actno, uint16_t(JM_ACT_KILL_SCENE));
  struct at_case {
    int16_t t;
    int32_t x, y;
    int16_t scale;
  };
  // t 29: f = 19 / 20 = 0.95 (single): (-220 x 0.95 + 320) x 100 = 11099.999.. -> 11099 as the EE truncates.
  const ee_f32 f29 = ee_fpu_div(ee_fpu_cvt_s_w(19), ee_fpu_cvt_s_w(20));
  const int32_t x29 = ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_add(ee_fpu_mul(ee_fpu_cvt_s_w(-220), f29), ee_fpu_cvt_s_w(320)),
                                                ee_fpu_cvt_s_w(100)));
  const int32_t y29 = ee_fpu_cvt_w_s(ee_fpu_mul(ee_fpu_add(ee_fpu_mul(ee_fpu_cvt_s_w(-190), f29), ee_fpu_cvt_s_w(240)),
                                                ee_fpu_cvt_s_w(100)));
  const at_case cases[] = {{9, 32000, 24000, 3000}, {10, 32000, 24000, 3000}, {29, x29, y29, 1100}, {30, 10000, 5000, 1000}};
  for (const at_case& k : cases) {
    f.c.st(w, CharacterWork::acttime, k.t);
    f.c.st(w, CharacterWork::alpha, uint8_t(200));
    run(f, "JMFNAct", w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << k.t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.y) << k.t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::scalex), k.scale) << k.t;
    EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), k.t < 10 ? 255 : 200) << k.t << ": no fade in the scene";
  }
  // JM left the scene: the first fields still reset the alpha, later ones fade it out.
  f.c.st(f.me(), CharacterWork::actno, uint16_t(0));
  f.c.st(w, CharacterWork::acttime, int16_t(5));
  run(f, "JMFNAct", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::alpha), 205);
  std::vector<int> alphas;
  f.c.st(w, CharacterWork::acttime, int16_t(40));
  for (int k = 0; k < 5 && (f.c.ld(w, CharacterWork::status) & STATUS_DELETE) == 0; ++k) {
    run(f, "JMFNAct", w);
    alphas.push_back(f.c.ld(w, CharacterWork::alpha));
  }
  EXPECT_EQ(alphas, (std::vector<int>{155, 105, 55, 5, 211})) << "the last step still subtracts";
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
}

// The bars: 40 pixels while the scene runs, the battle display off; after it they close by 4 a field
// and are gone on the tenth, the display back from the first. Each field draws two black boxes.
TEST(JMObjects, TheLetterboxBarsClose) {
  jm_fight f;
  draw_kit::module_data(f.c);
  f.t.place(brc_sym_ColorState);
  const uint32_t w = f.object_of(0, 0, JM_KIND_KILL_SCENE, 11);
  f.c.st(w, CharacterWork::parent, f.me());
  f.c.st(f.me(), CharacterWork::actno, uint16_t(JM_ACT_KILL_FINISH));
  run(f, "JMSSAct", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), 40);
  EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.addr("JMSSDraw"));
  EXPECT_NE(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & GAME_FLAG_NO_HUD, 0u);
  SpriteInit(f.c);
  call_indirect<ActFn>(f.c, f.addr("JMSSDraw"), w);
  const auto drawn = draw_trace::trace(f.c);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].depth, 4);
  EXPECT_EQ(drawn[0].y0(), 0);
  EXPECT_EQ(drawn[0].y1(), 40);
  EXPECT_EQ(drawn[0].x1(), 640);
  EXPECT_EQ(drawn[1].y0(), 440);
  EXPECT_EQ(drawn[1].y1(), 480);

  f.c.st(f.me(), CharacterWork::actno, uint16_t(0));
  int fields = 0;
  while ((f.c.ld(w, CharacterWork::status) & STATUS_DELETE) == 0 && fields < 20) {
    run(f, "JMSSAct", w);
    ++fields;
    if (fields == 1) {
      EXPECT_EQ(f.c.ld(brc_sym_g_info, GameInfo::flag_word) & GAME_FLAG_NO_HUD, 0u);
    }
  }
  EXPECT_EQ(fields, 10);
}

// The win poses: a fall of 1600 a field onto the rest line (100 x its parent offset), then the next act
// (+1, or +3 for the second fall); the hop that comes back down to the line; the jump that goes once
// 640 pixels up.
TEST(JMObjects, WinPosesFallHopAndJump) {
  struct fall_case {
    const char* name;
    uint16_t act;
    int32_t then;
  };
  for (const fall_case& k : {fall_case{"JMDSAct_0", 0, 1}, fall_case{"JMDSAct_2ndFall", 6, 9}}) {
    jm_fight f;
    const uint32_t w = f.object_of(0, 0, JM_KIND_ICON, k.act, 0, -5000);
    f.c.st(w, CharacterWork::linky, int16_t(-10));  // the rest line at -1000
    std::vector<int32_t> ys;
    while (f.c.ld(w, CharacterWork::nextact) == -1 && ys.size() < 10) {
      run(f, k.name, w);
      ys.push_back(f.c.ld(w, CharacterWork::posy));
    }
    EXPECT_EQ(ys, (std::vector<int32_t>{-3400, -1800, -1000})) << k.name;
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), k.then) << k.name;
  }
  std::vector<int32_t> tops;
  for (const char* name : {"JMDSAct_End_2", "JMDSAct_End_3"}) {
    jm_fight f;
    const uint32_t w = f.object_of(0, 0, JM_KIND_ICON, 10, 0, -1000);
    f.c.st(w, CharacterWork::linky, int16_t(-10));
    run(f, name, w);
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 80) << name;
    int fields = 1;
    int32_t top = 0;
    while (f.c.ld(w, CharacterWork::gravity) != 0 && fields < 100) {
      run(f, name, w);
      top = std::min(top, f.c.ld(w, CharacterWork::posy));
      ++fields;
    }
    EXPECT_LT(fields, 100) << name;
    EXPECT_LT(top, -1000) << name << " rose";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -1000) << name << " back on its line";
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), 0) << name;
    tops.push_back(top);
  }
  EXPECT_LT(tops[1], tops[0]) << "the second hop starts twice as fast and rises higher";
  jm_fight f;
  const uint32_t w = f.object_of(0, 0, JM_KIND_ICON, 11, 0, -59000);
  run(f, "JMDSAct_Jump", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::posy), -61400);
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  run(f, "JMDSAct_Jump", w);
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "-63,800 is not yet the top";
  run(f, "JMDSAct_Jump", w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u) << "gone at -66,200";
}

// The emitters reached through the table: a sparkle on even fields, a sparkle every field, a spark
// (kind 47, act 8) every eighth field; none in hit stop.
TEST(JMObjects, TheEmittersPutOutSparklesAndSparks) {
  struct emitter_case {
    const char* name;
    uint16_t kind, act;
    std::vector<int16_t> fields;  // act timers that make one
  };
  const emitter_case cases[] = {
      {"JMkirakiraPut", 38, 4, {0, 2, 4, 6, 8}},
      {"JMHinokoPut", 38, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"JMFEHinokoPut", 47, 8, {0, 8}},
  };
  for (const emitter_case& k : cases) {
    for (uint8_t hitstop : {uint8_t(0), uint8_t(1)}) {
      jm_fight f;
      std::vector<int16_t> made;
      for (int16_t t = 0; t < 10; ++t) {
        f.c.st(f.me(), CharacterWork::acttime, t);
        f.c.st(f.me(), CharacterWork::hitstop, hitstop);
        const size_t before = f.alive().size();
        call_indirect<ActFn>(f.c, f.addr(k.name), f.me());
        if (f.alive().size() > before) made.push_back(t);
      }
      EXPECT_EQ(made, hitstop != 0 ? std::vector<int16_t>{} : k.fields) << k.name << " hit stop " << int(hitstop);
      for (uint32_t w : f.alive()) {
        EXPECT_EQ(f.c.ld(w, CharacterWork::idno), k.kind) << k.name;
        EXPECT_EQ(f.c.ld(w, CharacterWork::actno), k.act) << k.name;
      }
    }
  }
}

}  // namespace jm_objects_test
