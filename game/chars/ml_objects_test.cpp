// ML's objects MLRG and MLSBOWL through the characters' kit: the pieces' reaction to their first
// contact, their following ML in the EX kind's HW5 and their lengths; the bowl's legs by the
// recorded slots.
#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/rows/effects.h"
#include "game/battle/screen.h"
#include "game/chars/ml_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/draw/sine.h"
#include "game/draw/textures.h"
#include "testing/draw_trace.h"

namespace ml_objects_test {

using ml_kit::ml_fight;

// ML on side 0 facing +x, with the MLRG kind's table and, in kind 46's table, the bowl's acts
// (13 its start, 14 a leg, 15 the break), the bowl's speed rows 100 x code + 1 forward and
// -(100 x code + 2) up.
struct objects : ml_fight {
  explicit objects(uint8_t kind = 0) : ml_fight(kind) {
    face(0, 1);
    kind_acts(brc_sym_ActTb_33, {{0, "MLRGAct_0"},    {1, "MLRGAct_1"},    {2, "MLRGAct_2"},
                                 {3, "MLRGAct_0S"},   {4, "MLRGAct_1S"},   {5, "MLRGAct_2S"},
                                 {6, "MLTestObj_Pose"}, {7, "MLTestObj_Pose"}, {8, "MLTestObj_Pose"},
                                 {9, "MLTestObj_Pose"}, {10, "MLTestObj_Pose"}, {11, "MLTestObj_Pose"},
                                 {16, "MLRGAct_0K"},  {17, "MLRGAct_1K"},  {18, "MLRGAct_2K"},
                                 {19, "MLRGAct_0K2"}, {20, "MLRGAct_1K2"}, {21, "MLRGAct_2K2"},
                                 {22, "MLRGAct_0K3"}, {23, "MLRGAct_1K3"}, {24, "MLRGAct_2K3"}});
    kind_acts(brc_sym_ActTb_46, {{13, "MLSBOWL"}, {14, "MLSBOWLMove"}, {15, "MLSBOWLBreak"}});
    const uint32_t speeds = t.place(brc_sym_MLBowlSpeeds);
    for (int32_t code = 0; code <= 8; ++code) {
      c.st_u32(speeds + 8 * uint32_t(code), uint32_t(100 * code + 1));
      c.st_u32(speeds + 8 * uint32_t(code) + 4, uint32_t(-(100 * code + 2)));
    }
  }
};

TEST(MLObjects, EveryObjectFunctionIsRegisteredAsAnAct) {
  for (const core_fn_def& def : brc_fns_ml_objects)
    EXPECT_TRUE(char_kit::registered_as<ActFn>(ml_kit::functions(), def.name)) << def.name;
}

// A contact (its attack connected or it was struck) sends a piece in an active act into the act after
// it; other acts ignore contacts.
TEST(MLObjects, APieceFadesAtItsFirstContactInAnActiveAct) {
  const uint16_t reacting[] = {1, 4, 7, 10, 17, 20, 23};
  for (uint16_t act : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 16, 17, 18, 19, 20, 22, 23, 24}) {
    for (bool struck : {false, true}) {
      objects f;
      f.anime(0, int16_t(act), {{60}});
      const uint32_t w = f.object_of(0, 0, ML_KIND_RG, act);
      f.step();  // its first field
      const bool reacts = std::find(std::begin(reacting), std::end(reacting), act) != std::end(reacting);
      if (struck) f.c.st(w, CharacterWork::damageflag, uint8_t(1));
      else f.c.st(w, CharacterWork::hitflag, int8_t(1));
      f.step();
      EXPECT_EQ(f.c.ld(w, CharacterWork::actno), reacts ? act + 1 : act) << act << (struck ? " struck" : " hit");
    }
  }
}

TEST(MLObjects, PiecesFollowMLOnlyInTheEXKindsHW5) {
  struct follow_case {
    uint8_t kind;
    uint16_t ml_act;
    bool follows;
  };
  const follow_case cases[] = {{KIND_EX, ML_ACT_HW5, true}, {0, ML_ACT_HW5, false}, {KIND_EX, 0x59, false},
                               {KIND_EX | KIND_BC, ML_ACT_HW5, true}};
  for (const follow_case& k : cases) {
    for (uint16_t act : {uint16_t(0), uint16_t(17), uint16_t(2)}) {
      objects f(k.kind);
      f.acts_only = true;
      f.anime(0, int16_t(k.ml_act), {{60}});
      f.anime(0, int16_t(act), {{60}});
      f.place(0, 5000, -20000);
      f.status(0, STATUS_AIRBORNE);
      f.enter(0, k.ml_act);
      const uint32_t w = f.object_of(0, 0, ML_KIND_RG, act, -3000, -100);
      f.step();
      EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.follows ? 5000 : -3000) << int(k.kind) << " act " << act;
      EXPECT_EQ(f.c.ld(f.data(0), PlayerData::objflags) & 1, 1) << "every act flags ML's object";
    }
  }
}

// The active acts' lengths: the plain and S acts by the `actflags` their animation sets, the K acts
// until acttime 21.
TEST(MLObjects, ActivePiecesEndByTheirLength) {
  struct length_case {
    uint16_t act;
    uint8_t mark;  // what the animation leaves in actflags from the second field
    int32_t next;
    int16_t at;
  };
  const length_case cases[] = {{1, 7, 2, 7}, {4, 12, 5, 12}, {17, 0, 18, 21}, {20, 0, 21, 21}, {23, 0, 24, 21}};
  for (const length_case& k : cases) {
    objects f;
    f.anime(0, int16_t(k.act), {{120}});
    const uint32_t w = f.object_of(0, 0, ML_KIND_RG, k.act);
    int16_t named = -1;
    for (int field = 0; field < 40 && named < 0; ++field) {
      if (field == 1 && k.mark != 0) f.c.st(w, CharacterWork::actflags, k.mark);
      const int16_t t = f.c.ld(w, CharacterWork::acttime);
      f.step();
      if (f.c.ld(w, CharacterWork::nextact) == k.next || f.c.ld(w, CharacterWork::actno) == k.next) named = t;
    }
    EXPECT_EQ(named, k.at) << k.act;
  }
}

// The bowl: a first leg with code 3, then one leg for each recorded slot; an empty slot flies row 0
// as the last leg, and after the fifth it breaks.
TEST(MLObjects, TheBowlFliesALegForEachRecordedDirection) {
  struct bowl_case {
    std::array<uint8_t, 4> slots;
    std::vector<int32_t> legs;  // the codes of the legs flown
  };
  const bowl_case cases[] = {{{0, 0, 0, 0}, {3, 0}}, {{1, 2, 0, 0}, {3, 1, 2, 0}}, {{1, 2, 4, 8}, {3, 1, 2, 4, 8}}};
  for (const bowl_case& k : cases) {
    objects f;
    for (uint32_t s = 0; s < 4; ++s) f.c.st(f.data(0), ML_SLOTS.at(s), k.slots[s]);
    f.anime(0, 13, {{2}});
    f.anime(0, 14, {{3}});
    f.anime(0, 15, {{2}});
    const uint32_t w = f.object_of(0, 0, ML_KIND_KR, 13, 0, -30000);
    std::vector<int32_t> legs;
    bool broke = false;
    int16_t angle = 0;
    for (int field = 0; field < 40 && (f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; ++field) {
      f.step();
      if (f.c.ld(w, CharacterWork::actno) == 14 && f.c.ld(w, CharacterWork::acttime) == 1) {
        const int32_t x = f.c.ld(w, CharacterWork::xspeed);
        EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), -(x + 1)) << "the row's y speed";
        EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), 0);
        legs.push_back((x - 1) / 100);
      }
      if (f.c.ld(w, CharacterWork::actno) == 15) broke = true;
      if (field == 0) angle = f.c.ld(w, CharacterWork::angle);
    }
    EXPECT_EQ(legs, k.legs);
    EXPECT_TRUE(broke);
    EXPECT_EQ(angle, 2048) << "the bowl turns 2048 a field";
  }
}

// The ring's drawer, read from the draw list: 32 textured strips of four vertices in its slot, the
// inner radius 6 x acttime + 50 and the outer 15 more (by the perspective of each point, within a
// few hundredths), the turn by 2048 a field starting over every 32 fields, the depths behind or in
// front of the priority, and the picture mirrored unless facing 1.
struct ring : objects {
  static constexpr uint32_t kPicture = 0x1900000;
  static constexpr int16_t kSlot = 360;
  uint32_t w = 0;
  ring() {
    draw_kit::module_data(c);
    t.place(brc_sym_ColorState);
    t.place(brc_sym_nl_matrix);
    t.place(brc_sym_nl_sin);
    t.place(brc_sym_nl_cos);
    SinMake(c);
    draw_kit::plain_image(c, kPicture, 6, 6);
    PXF_Entry(c, kPicture, kSlot, -1, 0);
    w = object_of(0, 0, ML_KIND_RG, 0, 3000, -2000);
    c.st(w, CharacterWork::cellno, int16_t(5));
    c.st(w, CharacterWork::loadedcell, int16_t(5));  // the cell is loaded: its slot stays
    c.st(w, CharacterWork::slotno, kSlot);
    c.st(w, CharacterWork::priority, int16_t(100));
    c.st(w, CharacterWork::alpha, uint8_t(128));
    c.st(kScreenWork, ScreenWork::scale_y, EE_F32_ONE);  // the camera's zoom 1.0
  }
  std::vector<draw_trace::prim> draw(int16_t t, uint8_t dir) {
    c.st(w, CharacterWork::acttime, t);
    c.st(w, CharacterWork::direction, dir);
    SpriteInit(c);
    MLRASENDraw(c, w);
    return draw_trace::trace(c);
  }
};

TEST(MLObjects, TheRingDrawsThirtyTwoStripsThatWidenAndTurn) {
  ring f;
  const auto at0 = f.draw(0, 1), at1 = f.draw(1, 1), at32 = f.draw(32, 1), mirrored = f.draw(32, 0);
  for (const auto* drawn : {&at0, &at1, &at32, &mirrored}) {
    ASSERT_EQ(drawn->size(), 32u);
    for (const draw_trace::prim& p : *drawn) {
      EXPECT_EQ(p.slot, ring::kSlot);
      ASSERT_EQ(p.v.size(), 4u);
      EXPECT_TRUE(p.depth == 92 || p.depth == 160) << p.depth;
    }
  }
  size_t behind = 0;
  for (const draw_trace::prim& p : at0) behind += p.depth == 92 ? 1 : 0;
  EXPECT_GT(behind, 0u) << "the far half behind the priority";
  EXPECT_LT(behind, 32u) << "the near half in front";
  // The radii: half the distance between the points of opposite segments across the picture (a
  // quarter and three quarters of the turn; the tilt turns the ring's other axis into depth).
  auto radius = [&](const std::vector<draw_trace::prim>& d, size_t k, size_t i) {
    return std::abs(d[k].v[i].x - d[k + 16].v[i].x) / 2;
  };
  EXPECT_NEAR(radius(at0, 8, 0), 50, 3);
  EXPECT_NEAR(radius(at0, 8, 2), 65, 3);
  EXPECT_NEAR(radius(at32, 8, 0), 242, 12);
  EXPECT_NEAR(radius(at32, 8, 2), 257, 12);
  // Acttime 32 turns as acttime 0 does (each segment on the same side of the middle); acttime 31
  // does not.
  const float middle = (at32[8].v[0].x + at32[24].v[0].x) / 2;
  auto sides = [&](const std::vector<draw_trace::prim>& d) {
    std::vector<int> out;
    for (const draw_trace::prim& p : d) out.push_back(p.v[0].x > middle + 1 ? 1 : p.v[0].x < middle - 1 ? -1 : 0);
    return out;
  };
  const auto at31 = f.draw(31, 1);
  EXPECT_EQ(sides(at32), sides(at0));
  EXPECT_NE(sides(at31), sides(at0));
  EXPECT_NE(sides(at1), sides(at0));
  // Facing 0 mirrors every point about the work's screen x: each pair of points sums to the same x (within the whole pixel the screen x is cut to).
  const float twice = mirrored[0].v[0].x + at32[0].v[0].x;
  for (size_t k = 0; k < 32; ++k)
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(mirrored[k].v[i].x + at32[k].v[i].x, twice, 1.0) << k << " " << i;
      EXPECT_EQ(mirrored[k].v[i].y, at32[k].v[i].y) << k << " " << i;
    }
  // Texture: u across the turn, v by the half of the turn (inner 1.0 or 0.5, outer 0.5 or 0.0).
  EXPECT_EQ(at0[0].v[0].u, 0);
  EXPECT_EQ(at0[8].v[0].u, 32);  // a quarter turn: u 0.5 (a / 32768) of the 64-texel width
  EXPECT_EQ(at0[0].v[0].v, 64);
  EXPECT_EQ(at0[0].v[2].v, 32);
  EXPECT_EQ(at0[16].v[0].v, 32);
  EXPECT_EQ(at0[16].v[2].v, 0);
}

}  // namespace ml_objects_test
