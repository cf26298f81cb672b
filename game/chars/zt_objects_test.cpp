// ZT's remaining works through the engine's object pass: the drills report their kind until they go
// off, leave at once when ZT's link says so; the grab's pieces take two random numbers on their first
// field; the grab makes its two pieces in every field its animation marks; the ripple's ring.
#include <gtest/gtest.h>

#include "game/records/rows/screen_scale.h"
#include "game/battle/screen.h"
#include "game/chars/zt_kit.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/rows/sine.h"
#include "game/draw/sine.h"
#include "game/records/rows/poly_vertex.h"
#include "testing/draw_trace.h"

namespace zt_objects_test {

constexpr uint32_t kRingVertices = 0x870000;  // the polygon effects' vertex area the tests give
// sin(k x 2pi / 32) x 16384 truncated toward zero: the sine table's entries at the ring's 32 edges.
constexpr int32_t kSines[32] = {0,      3196,   6269,   9102,   11585,  13622,  15136,  16069,
                                16384,  16069,  15136,  13622,  11585,  9102,   6269,   3196,
                                0,      -3196,  -6269,  -9102,  -11585, -13622, -15136, -16069,
                                -16384, -16069, -15136, -13622, -11585, -9102,  -6269,  -3196};

// The drill kinds' act table and flags the tests give kind 65 (the game's own come with its data):
// the drills start in acts 0 and 1, act 2 follows them, 3 goes off, 4 ripples, 5 is the mine.
struct drill_fight : zt_kit::zt_fight {
  drill_fight() {
    kind_acts(brc_sym_ActTb_65, {{0, "ZTDRAct_0"}, {1, "ZTDRAct_0"}, {2, "ZTDRAct_End"}, {3, "ZTDRAct_Bom"},
                                 {4, "ZTDRAct_Hamon"}, {5, "ZTDR_Mine"}});
    kind_acts(brc_sym_ActTb_51, {{1, "ZTBDAct_1"}, {2, "ZTBDAct_2"}, {3, "ZTBDAct_3"}});
    const uint32_t flags = t.place(brc_sym_ZTDrillFlags);
    c.st_u8(flags, ZT_OBJ_DRILL1);
    c.st_u8(flags + 1, ZT_OBJ_DRILL2);
    for (int16_t n = 0; n <= 5; ++n) anime(0, n, {{3}});
  }
  uint8_t objflags() const { return c.ld(data(0), PlayerData::objflags); }
  // One object pass with ZT's report cleared first, as the player step clears it every field.
  uint8_t field() {
    c.st(data(0), PlayerData::objflags, uint8_t(0));
    ObjectExecute(c);
    return objflags();
  }
};

TEST(ZTObjects, EveryNameIsRegisteredAsAnAct) {
  const auto fns = zt_kit::functions();
  for (const char* name : {"ZTBDAct_1", "ZTBDAct_2", "ZTBDAct_3", "ZTDRAct_0", "ZTDRAct_End", "ZTDRAct_Bom",
                           "ZTDRAct_Hamon", "ZTDR_Mine", "ZT_PreDrillDraw"})
    EXPECT_TRUE(char_kit::registered_as<ActFn>(fns, name)) << name;
}

// Each field's report and act (0 once released): a drill reports its kind in its act and in the act
// that follows it, also in the field whose end releases it; one that went off reports nothing more.
TEST(ZTObjects, DrillsReportTheirKindUntilTheyGoOff) {
  struct report_case {
    const char* what;
    uint16_t act;
    std::vector<uint8_t> reports;
    std::vector<uint16_t> acts;
  };
  const report_case cases[] = {
      {"kind 0", 0, {1, 1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 2, 2, 2, 0, 0}},
      {"kind 1", 1, {2, 2, 2, 2, 2, 2, 2, 0}, {1, 1, 1, 2, 2, 2, 0, 0}},
      {"gone off", 3, {0, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 3, 2, 2, 2, 0, 0}},
  };
  for (const report_case& k : cases) {
    drill_fight f;
    const uint32_t w = f.object_of(0, 0, ZT_KIND_DRILL, k.act);
    f.c.st(w, CharacterWork::actwork, int16_t(1));  // a gone-off drill came from a kind 1 drill
    std::vector<uint8_t> reports;
    std::vector<uint16_t> acts;
    for (size_t n = 0; n < k.reports.size(); ++n) {
      reports.push_back(f.field());
      const bool alive = (f.c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0;
      acts.push_back(alive ? f.c.ld(w, CharacterWork::actno) : 0);
    }
    EXPECT_EQ(reports, k.reports) << k.what;
    EXPECT_EQ(acts, k.acts) << k.what;
  }
}

TEST(ZTObjects, ADrillWhoseLinkIsStruckGoesOffAtOnce) {
  for (bool struck : {false, true}) {
    drill_fight f;
    const uint32_t w = f.object_of(0, 0, ZT_KIND_DRILL, 0);
    f.c.st(w, CharacterWork::linkflags, uint16_t(struck ? LINK_DAMAGED : 0));
    f.field();
    EXPECT_EQ(f.c.ld(w, CharacterWork::linkflags) & 0x400, 0x400) << "armed on the first field";
    EXPECT_EQ(f.c.ld(w, CharacterWork::nextact), struck ? 2 : -1) << struck;
    f.field();
    EXPECT_EQ(f.c.ld(w, CharacterWork::actno), struck ? 2 : 0) << struck;
  }
}

// The pieces' first field: two steps of the generator each; act 1 moves the piece, acts 2 and 3 give
// it speeds backwards and up.
TEST(ZTObjects, ThePiecesDrawTwiceOnTheirFirstField) {
  constexpr uint32_t kSeed = 0x12345678;
  const uint32_t s1 = kSeed * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  const uint32_t s2 = s1 * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  const int32_t r1 = int32_t(s1 & 0xFFFF), r2 = int32_t(s2 & 0xFFFF);
  struct piece_case {
    uint16_t act;
    int32_t x, y, xspeed, yspeed, gravity;
  };
  const piece_case cases[] = {
      {1, 1000 + (r1 & 0x3F) * 100 - 3200, -2000 + (r2 & 0x3F) * 100 - 3200, 0, 0, 0},
      {2, 1000, -2000, -(-200 - (r1 & 0xFF)), -200 - (r2 & 0xFF), 30},
      {3, 1000, -2000, -(-800 - (r1 & 0xFF)), -800 - (r2 & 0xFF), 30},
  };
  for (const piece_case& k : cases) {
    drill_fight f;
    f.face(0, 0);  // facing -x: a backwards speed is positive
    const uint32_t w = f.object_of(0, 0, ZT_KIND_PIECES, k.act, 1000, -2000);
    f.c.st(w, CharacterWork::hitstop, uint8_t(1));  // no move in the pass: the act's own words
    f.c.st_u32(core_addr(f.c, brc_sym_RandomSeed), kSeed);
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed)), s2) << k.act << ": two steps";
    EXPECT_EQ(f.c.ld(w, CharacterWork::posx), k.x) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::posy), k.y) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::xspeed), k.xspeed) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::yspeed), k.yspeed) << k.act;
    EXPECT_EQ(f.c.ld(w, CharacterWork::gravity), k.gravity) << k.act;
    f.c.st(w, CharacterWork::hitstop, uint8_t(0));
    ObjectExecute(f.c);
    EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_RandomSeed)), s2) << k.act << ": none after";
  }
}

// The grab makes a piece of act 1 and one of act 2 in each field its animation marks, none otherwise.
TEST(ZTObjects, TheGrabScattersTwoPiecesInEveryMarkedField) {
  drill_fight f;
  f.anime(0, 123, {{60}});
  f.place(0, 3000);
  f.enter(0, 123);
  const std::vector<char_kit::spawn> made = f.spawn_log(4, [&](uint32_t k) {
    if (k >= 1) f.c.st(f.player(0), CharacterWork::actflags, uint8_t(k == 2 ? 0 : 1));
  });
  std::vector<std::pair<uint32_t, uint16_t>> got;
  for (const char_kit::spawn& s : made) {
    EXPECT_EQ(s.kind, ZT_KIND_PIECES);
    EXPECT_EQ(f.c.ld(s.work, CharacterWork::parent), f.player(0));
    got.emplace_back(s.field, s.act);
  }
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint16_t>>{{1, 1}, {1, 2}, {3, 1}, {3, 2}}));
  EXPECT_NE(f.c.ld(f.player(0), CharacterWork::status) & STATUS_NO_ATTACK, 0u);
}

// The ripple: a ring strip of 66 at depth 200 about the drill's screen point, inner radii (R/2, R/8)
// in 0x800080 and outer radii (R, R/4) black at the drill's alpha, R its x scale times the zoom.
TEST(ZTObjects, TheRippleIsAFlatRingOfTheDrillsScaledSize) {
  struct ripple_case {
    int16_t scalex;
    uint32_t zoom;  // the camera's, as its bits
    float r;
  };
  const ripple_case cases[] = {{64, 0x3F800000, 64}, {32, 0x40000000, 64}, {0, 0x3F800000, 0}};
  for (const ripple_case& k : cases) {
    drill_fight f;
    draw_kit::module_data(f.c);
    f.c.st_u32(f.t.place(brc_sym_PolyEffVertex), kRingVertices);
    for (uint32_t n = 0; n < 32; ++n) f.c.st(brc_sym_SinTable, SinTable::entry.at(0x800 * n), kSines[n]);
    f.c.st(battle_kit::fight::kScreenWork, ScreenWork::scale_y, ee_f32{k.zoom});
    const uint32_t w = f.object_of(0, 0, ZT_KIND_DRILL, 4);
    ObjectExecute(f.c);  // the first field's animation sets its scale and alpha; the test's come after
    f.c.st(w, CharacterWork::scalex, k.scalex);
    f.c.st(w, CharacterWork::alpha, uint8_t(0x40));
    ASSERT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.addr("ZT_PreDrillDraw"));
    SpriteInit(f.c);
    call_indirect<ActFn>(f.c, f.c.ld(w, CharacterWork::drawfunc), w);
    const auto prims = draw_trace::trace(f.c);
    ASSERT_EQ(prims.size(), 1u) << k.scalex;
    const draw_trace::prim& p = prims[0];
    ASSERT_EQ(p.v.size(), 66u) << k.scalex;
    EXPECT_EQ(p.depth, 200) << k.scalex;
    EXPECT_EQ(p.v[0].rgba, rgb_conv2(0x800080)) << k.scalex;
    EXPECT_EQ(p.v[1].rgba, rgb_conv2(0x40000000)) << k.scalex;
    // Angle 0 lies below the centre: the y radii there, the x radii a quarter turn on.
    const float cx = p.v[0].x, cy = p.v[0].y - k.r / 8;
    EXPECT_EQ(p.v[1].x, cx) << k.scalex;
    EXPECT_EQ(p.v[1].y, cy + k.r / 4) << k.scalex;
    EXPECT_EQ(p.v[16].x, cx + k.r / 2) << k.scalex;
    EXPECT_EQ(p.v[17].x, cx + k.r) << k.scalex;
  }
}

}  // namespace zt_objects_test
