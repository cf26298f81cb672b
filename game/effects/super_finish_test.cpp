#include "game/effects/super_finish.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/battle_sound_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/textures.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_weather.h"
#include "game/effects/super_darken.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/draw/rows/cells.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_effects.h"
#include "game/system/rows/sound_requests.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace super_finish_test {

// The test's own room, clear of the rows.
constexpr uint32_t kTrails = 0x1800000;   // 24 trail buffers, 256 bytes apart
constexpr uint32_t kPolyArea = 0x1802000;  // the circles' vertex area
constexpr uint32_t kArena = 0x1C00000;
constexpr uint32_t kDotBase = 300;         // cell 111's base slot: the dot is slot 304
constexpr int32_t kDotSlot = 304;
constexpr ee_f32 kQuadDepth{0x41200000u};  // 10.0: the boot data's depth for the dot, before the backdrop

// A memory ready to draw with the sine table, the finish's rows placed, the ribbons' trail buffers in
// the test's room, the dot quad's depth and texture place as the boot data gives them.
struct finish {
  brc_test::test_host t;
  Core& c = t.h.core;
  finish() {
    draw_kit::ready_list(t, c);
    for (auto row : {brc_sym_ColorState, brc_sym_nl_sin, brc_sym_nl_cos, brc_sym_cell_base}) t.place(row);
    SinMake(c);
    gFadeValSet(c, EE_F32_ONE);
    for (auto row : {brc_sym_SparkQuad, brc_sym_FinishSparks, brc_sym_FinishRibbons, brc_sym_FinishFrame,
                     brc_sym_FinishBuffersHeld, brc_sym_FinishRings, brc_sym_DarkenLines_ptr, brc_sym_DarkenValue,
                     brc_sym_DarkenStreaks_ptr, brc_sym_HeapState})
      t.place(row);
    // The finish's sound requests, held in the queue (the IOP lock).
    for (auto row : {brc_sym_se_packs, brc_sym_se_bank_a_map, brc_sym_se_channel, brc_sym_se_channel_owner,
                     brc_sym_SoundRequest, brc_sym_IOPLockFlag, brc_sym_SoundDriver, brc_sym_SoundQueue})
      t.place(row);
    c.st_u32(t.place(brc_sym_PolyEffVertex), kPolyArea);
    c.st_u16(core_addr(c, brc_sym_cell_base) + 2 * 111, uint16_t(kDotBase));
    const uint32_t quad = core_addr(c, brc_sym_SparkQuad);
    for (uint32_t i = 0; i < 4; ++i) {
      auto v = c.record<TexStripVertex>(QuadVertices::vertex.at(i).in(quad));
      v.st(TexStripVertex::z, kQuadDepth);
      v.st(TexStripVertex::u, ee_f32{(i & 2) != 0 ? 0x3F800000u : 0u});
      v.st(TexStripVertex::v, ee_f32{(i & 1) != 0 ? 0x3F800000u : 0u});
    }
    draw_kit::pxf_header_32(c, 0x1830000, 8, 8, 3, 3);
    PXF_Entry(c, 0x1830000, kDotSlot, -1, 0);
    for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) c.st(ribbon(k), FinishRibbon::trail, kTrails + 256 * k);
    c.fill(kTrails, 0, 256 * FINISH_RIBBONS);
  }
  uint32_t ribbon(uint32_t k) const { return FinishRibbons::ribbon.at(k).in(core_addr(c, brc_sym_FinishRibbons)); }
  uint32_t spark(uint32_t k) const { return FinishSparks::spark.at(k).in(core_addr(c, brc_sym_FinishSparks)); }
  uint32_t flags() const { return c.ld(brc_sym_g_info, GameInfo::flag_word); }
  void set_flags(uint32_t f) { c.st(brc_sym_g_info, GameInfo::flag_word, f); }
  int16_t frame() const { return c.ld_s16(core_addr(c, brc_sym_FinishFrame)); }
  int32_t ring(uint32_t n) const { return c.ld(core_addr(c, brc_sym_FinishRings), FinishRings::step.at(n)); }
  uint32_t seed() const { return c.ld_u32(brc_sym_RandomSeed); }
  void set_seed(uint32_t s) { c.st_u32(brc_sym_RandomSeed, s); }
  int16_t life(uint32_t k) const { return c.ld(ribbon(k), FinishRibbon::life); }
  // One field: the draw list emptied first.
  int32_t field() {
    SpriteInit(c);
    return KakuseiFinish(c);
  }
  // A finish standing at frame `v` - 1, its ribbons and sparks out of sight and still.
  void at_frame(int16_t v) {
    set_flags(BATTLE_FINISH_RUNNING);
    c.st_u16(core_addr(c, brc_sym_FinishFrame), uint16_t(v - 1));
    for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) {
      c.st(ribbon(k), FinishRibbon::life, int16_t(-1000));
      c.st(ribbon(k), FinishRibbon::distance, int16_t(20000));
    }
    for (uint32_t k = 0; k < FINISH_SPARKS; ++k) c.st(spark(k), FinishSpark::z, int16_t(20000));
    for (uint32_t n = 0; n < FINISH_RINGS; ++n) c.st(core_addr(c, brc_sym_FinishRings), FinishRings::step.at(n), 0);
  }
};

std::vector<draw_trace::prim> at_depth(const Core& c, float z) {
  std::vector<draw_trace::prim> out;
  for (draw_trace::prim& p : draw_trace::trace(c))
    if (p.depth == z) out.push_back(std::move(p));
  return out;
}

// The request starts the finish on its field: running instead of requested, five sounds 51, every
// ribbon and spark given its start (24 x 5 steps, ribbon 1 again in its first move, 64 x 3 for the
// sparks, then ribbon 2 again in the field's move: 322 Random steps), the rings idle, frame 1.
TEST(SuperFinish, TheRequestStartsTheTunnel) {
  finish f;
  f.set_seed(99);
  f.c.st(core_addr(f.c, brc_sym_FinishRings), FinishRings::step.at(2), 5);
  f.set_flags(BATTLE_FINISH_REQUEST | 0x02);
  EXPECT_EQ(f.field(), 1);
  EXPECT_EQ(f.flags(), BATTLE_FINISH_RUNNING | 0x02);
  EXPECT_EQ(draw_trace::seed_steps(99, f.seed()), 322);
  EXPECT_EQ(f.frame(), 1);
  for (uint32_t n = 0; n < FINISH_RINGS; ++n) EXPECT_EQ(f.ring(n), 0) << n;
  EXPECT_EQ(f.life(0), 2);
  EXPECT_EQ(f.life(1), 2);
  EXPECT_EQ(f.life(2), 1) << "restarted in this field's move";
  EXPECT_EQ(f.life(23), -21);
  for (uint32_t k = 0; k < FINISH_SPARKS; ++k) {
    const int16_t z = f.c.ld(f.spark(k), FinishSpark::z);
    EXPECT_GE(z, 9600 - 400) << k;
    EXPECT_LE(z, 9600 + 12700 - 400) << k;
    const int16_t x = f.c.ld(f.spark(k), FinishSpark::x);
    EXPECT_TRUE(x <= -100 || x >= 100) << k << ": clear of the centre";
  }
}

// Ribbon k is first drawn on frame k (0 and 1 on frame 1), one segment at life 2 and at most eleven;
// each segment is a strip of six vertices at depth 600.
TEST(SuperFinish, RibbonsJoinOneAFrame) {
  finish f;
  f.set_seed(3);
  f.set_flags(BATTLE_FINISH_REQUEST);
  for (int32_t v = 1; v <= 23; ++v) {
    f.field();
    int32_t segments = 0;
    for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) {
      const int32_t life = f.life(k);
      const int32_t want = k < 2 ? v + 1 : v >= int32_t(k) - 1 ? v - int32_t(k) + 2 : v - int32_t(k) + 1;
      EXPECT_EQ(life, want) << "frame " << v << " ribbon " << k;
      if (life > 1) segments += (life - 2 < 10 ? life - 2 : 10) + 1;
    }
    const std::vector<draw_trace::prim> strips = at_depth(f.c, 600);
    ASSERT_EQ(int32_t(strips.size()), segments) << "frame " << v;
    for (const draw_trace::prim& p : strips) EXPECT_EQ(p.v.size(), 6u);
  }
}

// A ribbon's newest trail point: its angle turned by its spin step, placed at radius x 512 /
// (distance + 512) round the centre, with the half-width vector 150 x that scale across it.
TEST(SuperFinish, TrailPointsSpiralIn) {
  struct Case {
    uint16_t angle;
    uint8_t spin;
    int16_t distance;  // before the field's 800
    std::vector<int16_t> point;  // x, y, dx, dy
  };
  const Case cases[] = {
      {15872, 0, 800, {1320, 240, 0, -150}},    // a quarter turn: sin 1, cos 0; scale 1
      {16896, 2, 1312, {820, 240, 0, -75}},     // scale 0.5
      {32512, 1, 300, {320, -760, -150, 0}},    // a half turn; the distance below 0 counts as 0
      {16640, 3, 800, {1320, 240, 0, -150}},
  };
  finish f;
  for (const Case& k : cases) {
    const uint32_t r = f.ribbon(5);
    f.c.st(r, FinishRibbon::angle, k.angle);
    f.c.st(r, FinishRibbon::spin, k.spin);
    f.c.st(r, FinishRibbon::distance, k.distance);
    f.c.st(r, FinishRibbon::radius, uint16_t(1000));
    f.c.st(r, FinishRibbon::life, int16_t(4));
    f.c.st(r, FinishRibbon::trail_index, int16_t(0));
    f.set_seed(8);
    KakuseiFinishCalc(f.c, r);
    EXPECT_EQ(f.c.ld(r, FinishRibbon::trail_index), 31) << "the newest point moves back round the ring";
    EXPECT_EQ(f.c.ld(r, FinishRibbon::life), 5);
    EXPECT_EQ(f.seed(), 8u) << "no start values";
    auto p = f.c.record<TrailPoint>(TrailPoints::point.at(31).in(kTrails + 256 * 5));
    EXPECT_EQ((std::vector<int16_t>{p.ld(TrailPoint::x), p.ld(TrailPoint::y), p.ld(TrailPoint::dx), p.ld(TrailPoint::dy)}),
              k.point)
        << k.angle;
  }
}

// A ribbon passing -4,000 starts again in the same field (five steps) with life 1, so it draws
// nothing until its next field.
TEST(SuperFinish, ARibbonPastTheViewerStartsAgain) {
  finish f;
  const uint32_t r = f.ribbon(0);
  f.c.st(r, FinishRibbon::distance, int16_t(-3300));
  f.c.st(r, FinishRibbon::life, int16_t(20));
  f.c.st(r, FinishRibbon::trail_index, int16_t(9));
  f.set_seed(41);
  KakuseiFinishCalc(f.c, r);
  EXPECT_EQ(draw_trace::seed_steps(41, f.seed()), 5);
  EXPECT_EQ(f.c.ld(r, FinishRibbon::life), 1);
  EXPECT_EQ(f.c.ld(r, FinishRibbon::trail_index), 31);
  EXPECT_GE(f.c.ld(r, FinishRibbon::distance), 16000);
  KakuseiFinishDrawSub(f.c, r);
  EXPECT_TRUE(draw_trace::trace(f.c).empty());
  f.c.st(r, FinishRibbon::distance, int16_t(-3100));  // -3,900: not yet
  f.set_seed(41);
  KakuseiFinishCalc(f.c, r);
  EXPECT_EQ(f.c.ld(r, FinishRibbon::distance), -3900);
  EXPECT_EQ(f.seed(), 41u);
}

// A segment: edges in the ribbon's colour, the core white with alpha 0 at the head, 200 one point
// behind, then 180, 160 ...
TEST(SuperFinish, SegmentsFadeFromTheHead) {
  finish f;
  const uint32_t r = f.ribbon(0);
  f.c.st(r, FinishRibbon::life, int16_t(3));  // two segments
  f.c.st(r, FinishRibbon::trail_index, int16_t(31));
  f.c.st(r, FinishRibbon::colour_type, uint8_t(1));
  const int16_t pts[3][4] = {{100, 50, 4, 3}, {110, 60, 2, 1}, {120, 70, 0, 5}};  // entries 31, 0, 1
  for (uint32_t i = 0; i < 3; ++i) {
    auto p = f.c.record<TrailPoint>(TrailPoints::point.at((31 + i) & 31).in(kTrails));
    p.st(TrailPoint::x, pts[i][0]);
    p.st(TrailPoint::y, pts[i][1]);
    p.st(TrailPoint::dx, pts[i][2]);
    p.st(TrailPoint::dy, pts[i][3]);
  }
  KakuseiFinishDrawSub(f.c, r);
  const std::vector<draw_trace::prim> got = draw_trace::trace(f.c);
  ASSERT_EQ(got.size(), 2u);
  const uint32_t red = rgb_conv2(0x00FF0000);
  auto v = [](float x, float y, uint32_t rgba) { return draw_trace::vertex{x, y, rgba, 0, 0}; };
  EXPECT_EQ(got[0].v, (std::vector<draw_trace::vertex>{v(104, 53, red), v(112, 61, red), v(100, 50, rgb_conv2(0x00FFFFFF)),
                                                        v(110, 60, rgb_conv2(0xC8FFFFFF)), v(96, 47, red), v(108, 59, red)}));
  EXPECT_EQ(got[1].v, (std::vector<draw_trace::vertex>{v(112, 61, red), v(120, 75, red), v(110, 60, rgb_conv2(0xC8FFFFFF)),
                                                        v(120, 70, rgb_conv2(0xB4FFFFFF)), v(108, 59, red), v(120, 65, red)}));
  EXPECT_EQ(got[0].depth, 600.0f);
}

// Ring 0 fires at frames 2 and 30 and shows 18 steps each time, its inner radius from 400 / 9.5.
TEST(SuperFinish, ShockRingsShowEighteenSteps) {
  finish f;
  f.set_flags(BATTLE_FINISH_REQUEST);
  std::vector<int32_t> drawn;
  for (int32_t v = 1; v <= 50; ++v) {
    const int32_t before = f.ring(0);
    f.field();
    if (v == 2) {
      const std::vector<draw_trace::prim> rings = at_depth(f.c, 610);
      ASSERT_EQ(rings.size(), 1u);
      // The strip's first inner point lies straight below the centre, at whole pixels.
      EXPECT_EQ(rings[0].v[0].y - 240, 42.0f) << "400 / 9.5";
      EXPECT_EQ(rings[0].v[1].y - 240, 34.0f) << "400 / 11.5";
    }
    if (before != 0 || f.ring(0) == 2) drawn.push_back(v);
  }
  std::vector<int32_t> want;
  for (int32_t v = 2; v < 20; ++v) want.push_back(v);
  for (int32_t v = 30; v < 48; ++v) want.push_back(v);
  EXPECT_EQ(drawn, want);
}

// From frame 80 a white disc swells (400 / 17.5 at 80, 400 from 113, where its outer ring stops); from
// 111 a white cover comes in; the backdrop pulses between 0xFF640000 and 0xFFFAA000.
TEST(SuperFinish, TheDiscSwellsToWhite) {
  struct Case {
    int16_t v;
    double radius;
    bool ring;
    int32_t cover;  // alpha, -1 none
  };
  // The cover's alpha: (v - 110) / 10 x 255 in single precision, the quotient truncated (2 / 10 is
  // just below 0.2, so 112 gives 50).
  const Case cases[] = {{80, 400 / 17.5, true, -1}, {110, 400 / 2.5, true, -1}, {111, 400 / 2.0, true, 25},
                        {112, 400 / 1.5, true, 50}, {113, 400, false, 76}, {119, 400, false, 229}};
  for (const Case& k : cases) {
    if (k.cover < 0) continue;
    const ee_f32 share = ee_fpu_cvt_s_w(k.v - 110) / ee_f32{0x41200000};
    EXPECT_EQ(ee_fpu_cvt_w_s(share * ee_f32{0x437F0000}), k.cover) << k.v;
  }
  finish f;
  for (const Case& k : cases) {
    f.at_frame(k.v);
    EXPECT_EQ(f.field(), 1) << k.v;
    std::vector<draw_trace::prim> fans, strips;
    for (draw_trace::prim& p : at_depth(f.c, 610)) (p.k == draw_trace::kind::fan ? fans : strips).push_back(p);
    ASSERT_EQ(fans.size(), 1u) << k.v;
    EXPECT_EQ(fans[0].v[1].y - 240, float(int32_t(k.radius))) << k.v << ": whole pixels";
    const size_t ring_3 = k.v == 80 ? 1 : 0;  // ring 3 fires at 80
    EXPECT_EQ(strips.size(), ring_3 + (k.ring ? 1 : 0)) << k.v;
    const std::vector<draw_trace::prim> covers = at_depth(f.c, 2);
    ASSERT_EQ(covers.size(), k.cover < 0 ? 0u : 1u) << k.v;
    if (k.cover >= 0) {
      EXPECT_EQ(covers[0].v[0].rgba, rgb_conv2(uint32_t(k.cover) << 24 | 0xFFFFFF)) << k.v;
    }
  }
  for (const auto& [v, colour] : std::vector<std::pair<int16_t, uint32_t>>{{64, 0xFF640000}, {96, 0xFFFAA000}, {80, 0xFFAF5000}}) {
    f.at_frame(v);
    f.field();
    const std::vector<draw_trace::prim> back = at_depth(f.c, 1000);
    ASSERT_EQ(back.size(), 1u) << v;
    EXPECT_EQ(back[0].v[0].rgba, rgb_conv2(colour)) << v;
  }
}

// From frame 120 the stage is drawn again (0) under a white cover, opaque to 149, alpha 127 at 155;
// at 160 the finish ends, drawing nothing. A new request restarts it from its first frame.
TEST(SuperFinish, TheCoverFadesAndTheFinishEnds) {
  struct Case {
    int16_t v;
    int32_t alpha;  // the cover's, -1 none
  };
  finish f;
  for (const Case& k : {Case{120, 255}, Case{149, 255}, Case{150, 255}, Case{155, 127}, Case{159, 25}, Case{160, -1}}) {
    f.at_frame(k.v);
    EXPECT_EQ(f.field(), 0) << k.v;
    const std::vector<draw_trace::prim> covers = at_depth(f.c, 2);
    ASSERT_EQ(covers.size(), k.alpha < 0 ? 0u : 1u) << k.v;
    if (k.alpha >= 0) {
      EXPECT_EQ(covers[0].v[0].rgba, rgb_conv2(uint32_t(k.alpha) << 24 | 0xFFFFFF)) << k.v;
    }
    EXPECT_EQ(at_depth(f.c, 1000).size(), k.v < 150 ? 1u : 0u) << k.v << ": the black back";
    EXPECT_EQ(draw_trace::trace(f.c).size(), k.alpha < 0 ? 0u : k.v < 150 ? 2u : 1u) << k.v;
    EXPECT_EQ(f.flags(), k.v < 160 ? BATTLE_FINISH_RUNNING : 0u) << k.v;
  }
  f.at_frame(51);
  f.set_flags(BATTLE_FINISH_RUNNING | BATTLE_FINISH_REQUEST);
  f.set_seed(4);
  f.field();
  EXPECT_EQ(draw_trace::seed_steps(4, f.seed()), 322) << "everything started again";
  EXPECT_EQ(f.frame(), 1);
  EXPECT_EQ(f.flags(), BATTLE_FINISH_RUNNING);
}

// The first frame asks for sound 51 five times.
TEST(SuperFinish, TheFirstFrameSounds) {
  brc_test::test_core t;
  battle_kit::sound_rig sounds(t);
  for (auto row : {brc_sym_nl_sin, brc_sym_nl_cos, brc_sym_FinishSparks, brc_sym_FinishRibbons, brc_sym_FinishFrame})
    t.place(row);
  SinMake(t.c);
  for (uint32_t k = 0; k < FINISH_RIBBONS; ++k)
    t.c.st(FinishRibbons::ribbon.at(k).in(core_addr(t.c, brc_sym_FinishRibbons)), FinishRibbon::trail, kTrails + 256 * k);
  KakuseiFinishFirstFrame(t.c);
  EXPECT_EQ(sounds.sent(), (std::vector<std::string>{"51", "51", "51", "51", "51"}));
  EXPECT_EQ(t.c.ld_s16(core_addr(t.c, brc_sym_FinishFrame)), 0);
}

// A spark's five dots lie 150 apart behind it; only those between 0 and 10,000 are drawn, each
// further one larger and fainter.
TEST(SuperFinish, SparkDotsInTheTunnel) {
  struct Case {
    int16_t z;
    size_t dots;
  };
  finish f;
  for (const Case& k : {Case{9900, 1}, Case{9400, 5}, Case{-200, 3}, Case{10001, 0}, Case{-601, 0}}) {
    SpriteInit(f.c);
    const uint32_t s = f.spark(0);
    f.c.st(s, FinishSpark::x, int16_t(1000));
    f.c.st(s, FinishSpark::y, int16_t(-500));
    f.c.st(s, FinishSpark::z, k.z);
    KakuseiFinishParticleDrawSub(f.c, s);
    const std::vector<draw_trace::prim> got = draw_trace::trace(f.c);
    ASSERT_EQ(got.size(), k.dots) << k.z;
    for (const draw_trace::prim& p : got) {
      EXPECT_EQ(p.slot, kDotSlot);
      EXPECT_EQ(p.depth, 10.0f);
    }
  }
  // At z 0 the scale is 1: the first dot centred at (420, 40), 32 pixels each way.
  SpriteInit(f.c);
  const uint32_t s = f.spark(0);
  f.c.st(s, FinishSpark::x, int16_t(100));
  f.c.st(s, FinishSpark::y, int16_t(-200));
  f.c.st(s, FinishSpark::z, int16_t(0));
  KakuseiFinishParticleDrawSub(f.c, s);
  const std::vector<draw_trace::prim> got = draw_trace::trace(f.c);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_NEAR((got[0].x0() + got[0].x1()) / 2, 420, 0.1);
  EXPECT_NEAR((got[0].y0() + got[0].y1()) / 2, 40, 0.1);
  EXPECT_NEAR(got[0].x1() - got[0].x0(), 64, 0.1) << "size 1: 32 each way";
  for (size_t i = 1; i < got.size(); ++i) {
    EXPECT_GT(got[i].x1() - got[i].x0(), got[i - 1].x1() - got[i - 1].x0()) << i << ": larger";
    EXPECT_LT(got[i].v[0].rgba >> 24, got[i - 1].v[0].rgba >> 24) << i << ": fainter";
  }
}

// The buffers come from the scene's arenas: 24 trails, then the darkening's lines and streaks; the
// darkening's value 0, the requests and the finish's bits cleared. A full arena traps naming what it
// could not hold. The end lets them go (once).
TEST(SuperFinish, BuffersComeAndGo) {
  finish f;
  const uint32_t heap = core_addr(f.c, brc_sym_HeapState);
  auto arena = [&](uint32_t room) {
    f.c.st(heap, HeapState::base, kArena);
    f.c.st(heap, HeapState::current, kArena);
    f.c.st(heap, HeapState::end, kArena + room);
    f.c.st(heap, HeapState::scratch, SCRATCHPAD_BASE + SCRATCHPAD_SIZE);  // the scratchpad full
  };
  arena(24 * 256 + 1072 + 240);
  f.c.st_u32(core_addr(f.c, brc_sym_DarkenValue), 0x3F800000);
  f.set_flags(0x1FF);
  KakuseiFinishInit(f.c);
  for (uint32_t k = 0; k < FINISH_RIBBONS; ++k) EXPECT_EQ(f.c.ld(f.ribbon(k), FinishRibbon::trail), kArena + 256 * k) << k;
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DarkenLines_ptr)), kArena + 24 * 256);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DarkenStreaks_ptr)), kArena + 24 * 256 + 1072);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DarkenValue)), 0u);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FinishBuffersHeld)), 1);
  EXPECT_EQ(f.flags(), 0x10Eu);
  KakuseiFinishEnd(f.c);
  EXPECT_EQ(f.c.ld(f.ribbon(7), FinishRibbon::trail), 0u);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DarkenLines_ptr)), 0u);
  EXPECT_EQ(f.c.ld_u32(core_addr(f.c, brc_sym_DarkenStreaks_ptr)), 0u);
  EXPECT_EQ(f.c.ld_s32(core_addr(f.c, brc_sym_FinishBuffersHeld)), 0);

  struct Case {
    uint32_t room;
    std::string what;
  };
  for (const Case& k : {Case{0, "ribbon 0's trail"}, Case{5 * 256, "ribbon 5's trail"}, Case{24 * 256 + 1000, "table"},
                        Case{24 * 256 + 1072, "the darkening's streaks"}}) {
    arena(k.room);
    EXPECT_EQ(brc_test::trap_what([&] { KakuseiFinishInit(f.c); }),
              "KakuseiFinishInit: the work arena has no room for \"" + k.what + "\"");
  }
}

}  // namespace super_finish_test
