#include "game/effects/stage_weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/pools.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/textures.h"
#include "game/effects/bg_routines.h"
#include "game/effects/chase.h"
#include "game/effects/bg_layers.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_weather.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace stage_weather_test {

// The test's own room, clear of the rows.
constexpr uint32_t kView = 0x1800100;
constexpr uint32_t kLayers = 0x1800400;  // 256 layer words
constexpr uint32_t kRecord = 0x1800800;  // one background record
constexpr uint32_t kRain = 0x1801000;    // the rain buffer
constexpr uint32_t kImages = 0x1830000;
constexpr int16_t kSprite = 400;         // 64 x 64
constexpr uint32_t kOne = 0x3F800000, kHalf = 0x3F000000;
constexpr uint32_t kGrey = 0x808080;     // the current colour

// A memory ready for the stage's draws: the drawing library's state with the sine table, a layer view
// at (0, 0) scale 1 (world (x, y) is screen ((x + 32000) / 100, y / 100)), the chase off, the far
// layers at full brightness, the current colour a mid grey and one 64 x 64 stage texture.
struct weather {
  brc_test::test_host t;
  Core& c = t.h.core;
  weather() {
    draw_kit::ready_list(t, c);
    for (auto row : {brc_sym_ColorState, brc_sym_nl_matrix, brc_sym_nl_sin, brc_sym_nl_cos}) t.place(row);
    SinMake(c);
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    view_scale(kOne);
    c.st_u32(t.place(brc_sym_BgLayers_ptr), kLayers);
    t.place(brc_sym_BgOffsetY);
    for (auto row : {brc_sym_ChaseCounter, brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn, brc_sym_ChaseLevel,
                     brc_sym_BgBrightness, brc_sym_RainBuffer_ptr})
      t.place(row);
    for (auto row : {brc_sym_MagicTilt, brc_sym_MagicSpin, brc_sym_SpaceTilt, brc_sym_SpaceSpin, brc_sym_MagicCircleVerts})
      t.place(row);
    for (uint32_t d = 0; d < 3; ++d)
      c.st(core_addr(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(d), ee_f32{kOne});
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, kGrey);
    c.st_u32(core_addr(c, brc_sym_RainBuffer_ptr), kRain);
    draw_kit::pxf_header_32(c, kImages, 64, 64, 6, 6);
    PXF_Entry(c, kImages, kSprite, -1, 0);
    auto r = c.record<BgWork>(kRecord);
    r.st(BgWork::flag_word, BG_MADE);
    r.st(BgWork::half_18, kSprite);
    r.st(BgWork::world_x, 0);
    r.st(BgWork::world_y, 24000);
    r.st(BgWork::z, 300);
  }
  void view_scale(uint32_t bits) { c.st(kView, BgView::scale, ee_f32{bits}); }
  void chase_fade(uint32_t bits) {
    c.st_u32(core_addr(c, brc_sym_ChaseFadeOn), 1);
    c.st_u32(core_addr(c, brc_sym_ChaseLevel), 0);
    c.st_u32(core_addr(c, brc_sym_ChaseTrnsl), bits);
  }
  uint32_t drop(uint32_t i) const { return RainDrops::drop.at(i).in(kRain); }
  void put_drop(uint32_t i, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t speed) {
    auto d = c.record<RainDrop>(drop(i));
    d.st(RainDrop::x0, x0);
    d.st(RainDrop::y0, y0);
    d.st(RainDrop::x1, x1);
    d.st(RainDrop::y1, y1);
    d.st(RainDrop::speed, speed);
  }
  std::vector<int32_t> drop_words(uint32_t i) const {
    auto d = c.record<RainDrop>(drop(i));
    return {d.ld(RainDrop::x0), d.ld(RainDrop::y0), d.ld(RainDrop::x1), d.ld(RainDrop::y1), d.ld(RainDrop::speed)};
  }
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void set_seed(uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }
};

ee_f32 f(uint32_t bits) { return ee_f32{bits}; }
float host(ee_f32 x) { return draw_trace::as_float(x.bits); }

// ---- Rain ---------------------------------------------------------------------------------------------

// Live drops are drawn as lines in white of alpha 48 x the far layers' brightness, darkened by the
// current grey, then fall by their speed and drift one pixel towards the side their lower end leans
// to; a drop whose lower end reaches 481 stops, and is seeded above the top the next field, undrawn.
TEST(StageWeather, RainFallsDriftsAndSeedsAgain) {
  weather w, want;
  w.c.fill(kRain, 0, RainDrops::bytes);
  w.c.st(core_addr(w.c, brc_sym_BgBrightness), BgBrightness::depth_class.at(2), f(kHalf));
  w.put_drop(0, 100, 470, 100, 420, 24);  // upright: no drift; leaves the screen
  w.put_drop(1, 200, 100, 205, 50, 30);   // leans left
  w.put_drop(2, 300, 100, 295, 50, 38);   // leans right
  for (uint32_t i = 3; i < RAIN_DROPS; ++i) w.put_drop(i, 10, 700, 10, 650, 38);  // below the screen
  RainExecute(w.c);
  // 24 x 0.5 = 24 of alpha; each channel 255 x 128 / 255.
  const uint32_t colour = 0x18808080;
  EXPECT_EQ(w.c.ld(w.drop(0), RainDrop::colour), colour);
  EXPECT_EQ(w.drop_words(0), (std::vector<int32_t>{100, 494, 100, 444, 0}));
  EXPECT_EQ(w.drop_words(1), (std::vector<int32_t>{199, 130, 204, 80, 30}));
  EXPECT_EQ(w.drop_words(2), (std::vector<int32_t>{301, 138, 296, 88, 38}));
  EXPECT_EQ(w.drop_words(3), (std::vector<int32_t>{10, 738, 10, 688, 0})) << "already below: stopped";
  const ee_f32 z{0x41000000};
  polydraw_FLine(want.c, colour, f(0x42C80000), f(0x43EB0000), f(0x42C80000), f(0x43D20000), z);  // 100, 470, 100, 420
  polydraw_FLine(want.c, colour, f(0x43480000), f(0x42C80000), f(0x434D0000), f(0x42480000), z);  // 200, 100, 205, 50
  polydraw_FLine(want.c, colour, f(0x43960000), f(0x42C80000), f(0x43938000), f(0x42480000), z);  // 300, 100, 295, 50
  const std::vector<std::string> got = draw_trace::lines(w.c), expect = draw_trace::lines(want.c);
  ASSERT_EQ(got.size(), RAIN_DROPS);
  for (size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(got[i], expect[i]) << i;

  // The next field: drop 0 and the stopped ones are seeded (one step each, in drop order), not drawn.
  SpriteInit(w.c);
  w.set_seed(1);
  RainExecute(w.c);
  EXPECT_EQ(w.drop_words(0), (std::vector<int32_t>{290, -34, 288, -84, 24})) << "seeded from 1";
  EXPECT_EQ(draw_trace::trace(w.c).size(), 2u) << "drops 1 and 2 only";
  EXPECT_EQ(draw_trace::seed_steps(1, w.seed()), int32_t(RAIN_DROPS) - 2);
}

// A seed step g from seed s: 0..63 above the top, x from g's low ten bits (folded into 0..511 past
// 680), the upper end leaning by g & 2 to the left on an odd s, else by g & 3 to the right; the
// length and speed by the drop's depth class.
TEST(StageWeather, RainSeedsByDropAndSeed) {
  struct Case {
    uint32_t seed, i;
    std::vector<int32_t> drop;  // x0, y0, x1, y1, speed
  };
  const Case cases[] = {
      {1, 0, {290, -34, 288, -84, 24}},   // g 0x9522: odd seed, leans left by 2
      {2, 0, {667, -27, 670, -77, 24}},   // g 0xAA9B: even seed, leans right by 3
      {5, 0, {262, -6, 260, -56, 24}},    // g 0xEB06: 774 folds to 262
      {1, 10, {290, -34, 288, -99, 30}},  // the middle class
      {1, 29, {290, -34, 288, -99, 30}},
      {1, 30, {290, -34, 288, -114, 38}},  // the far class
      {1, 79, {290, -34, 288, -114, 38}},
  };
  for (const Case& k : cases) {
    weather w;
    w.c.fill(kRain, 0, RainDrops::bytes);
    for (uint32_t i = 0; i < RAIN_DROPS; ++i)
      if (i != k.i) w.put_drop(i, 10, 700, 10, 650, 1);  // below the screen: drawn and stopped, no seed
    w.set_seed(k.seed);
    RainExecute(w.c);
    EXPECT_EQ(w.drop_words(k.i), k.drop) << "seed " << k.seed << " drop " << k.i;
    EXPECT_EQ(draw_trace::seed_steps(k.seed, w.seed()), 1) << k.seed;
    EXPECT_EQ(draw_trace::trace(w.c).size(), RAIN_DROPS - 1) << "the seeded drop is not drawn";
  }
}

// While the chase draws, or with the cockpit off, the rain neither draws nor moves nor seeds.
TEST(StageWeather, RainStandsInAChaseOrWithTheCockpitOff) {
  struct Case {
    int32_t counter;
    uint8_t flags;
  };
  for (const Case& k : {Case{1, 0}, Case{150, 0}, Case{0, GAME_FLAG_NO_HUD}}) {
    weather w;
    w.c.fill(kRain, 0, RainDrops::bytes);
    w.put_drop(1, 200, 100, 205, 50, 30);
    w.c.st_u32(core_addr(w.c, brc_sym_ChaseCounter), uint32_t(k.counter));
    w.c.st(brc_sym_g_info, GameInfo::flags, k.flags);
    w.set_seed(7);
    RainExecute(w.c);
    EXPECT_TRUE(draw_trace::trace(w.c).empty()) << k.counter;
    EXPECT_EQ(w.drop_words(1), (std::vector<int32_t>{200, 100, 205, 50, 30})) << k.counter;
    EXPECT_EQ(w.drop_words(0), (std::vector<int32_t>{0, 0, 0, 0, 0})) << k.counter << ": not seeded";
    EXPECT_EQ(w.seed(), 7u) << k.counter;
  }
}

// The buffer comes from the main arena, or a trap names it; its end clears the word (once).
TEST(StageWeather, RainBufferFromTheArena) {
  weather w;
  const uint32_t heap = w.t.place(brc_sym_HeapState);
  w.c.st(heap, HeapState::base, 0x1C00000u);
  w.c.st(heap, HeapState::current, 0x1C00000u);
  w.c.st(heap, HeapState::end, 0x1C00000u + RainDrops::bytes);
  RainInit(w.c);
  EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_RainBuffer_ptr)), 0x1C00000u);
  RainEnd(w.c);
  EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_RainBuffer_ptr)), 0u);
  RainEnd(w.c);
  EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_RainBuffer_ptr)), 0u);
  EXPECT_EQ(brc_test::trap_what([&] { RainInit(w.c); }),
            "RainInit: the work arena has no room for \"the rain buffer\"");
}

// ---- The magic circle -----------------------------------------------------------------------------

// The record at world (0, 24000). With no tilt and the spin landing on 0, the circle is 16 fans of
// one triangle about the centre, each sharing its second rim point with the next one's first; the
// last closes on the first. Its rim lies 0.95 x 340 x the view's scale out.
TEST(StageWeather, MagicCircleClosesItsDisc) {
  weather w;
  w.c.st_u32(core_addr(w.c, brc_sym_MagicSpin), uint32_t(-96));
  w.c.st_u16(core_addr(w.c, brc_sym_MagicTilt), 0);
  w.view_scale(kHalf);
  MagicSquare_Execute(w.c, kRecord);
  EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_MagicSpin)), 0u);
  const std::vector<draw_trace::prim> got = draw_trace::trace(w.c);
  ASSERT_EQ(got.size(), 16u);
  const ee_f32 radius = f(0x3F733333) * f(0x43AA0000) * f(kHalf);  // 0.95 x 340 x 0.5
  for (size_t k = 0; k < got.size(); ++k) {
    const draw_trace::prim& p = got[k];
    ASSERT_EQ(p.v.size(), 3u) << k;
    EXPECT_EQ(p.slot, kSprite);
    EXPECT_FLOAT_EQ(p.depth, 300.0f);
    EXPECT_EQ(p.v[0].x, 320.0f) << k;
    EXPECT_EQ(p.v[0].y, 120.0f) << k;  // 24000 x 0.5 / 100
    const draw_trace::vertex& next = got[(k + 1) % got.size()].v[1];
    EXPECT_EQ(p.v[2].x, next.x) << k;
    EXPECT_EQ(p.v[2].y, next.y) << k;
  }
  EXPECT_TRUE(draw_trace::in_pixel(got[0].v[1].y, 120.0 + double(host(radius)))) << "angle 0 points down";
  EXPECT_EQ(got[0].v[1].x, 320.0f);
  EXPECT_TRUE(draw_trace::in_pixel(got[4].v[1].x, 320.0 + double(host(radius)))) << "a quarter turn on";
  // The buffer keeps the last sector: its second rim point is angle 0 again, at the texture's rim.
  const uint32_t v2 = QuadVertices::vertex.at(2).in(core_addr(w.c, brc_sym_MagicCircleVerts));
  EXPECT_EQ(w.c.ld(v2, TexStripVertex::x).bits, 0x43A00000u);  // 320
  EXPECT_EQ(w.c.ld(v2, TexStripVertex::y).bits, (f(0x42F00000) + radius).bits);
  EXPECT_EQ(w.c.ld(v2, TexStripVertex::u).bits, kHalf);
  EXPECT_EQ(w.c.ld(v2, TexStripVertex::v).bits, (f(0x3F733333) * f(kHalf) + f(kHalf)).bits);
  EXPECT_EQ(w.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL) << "blending back to mode 0";
}

// Tilted a quarter turn about the x axis, the disc is seen edge on: every rim point on the centre's row.
TEST(StageWeather, MagicCircleTiltsAboutTheXAxis) {
  weather w;
  w.c.st_u16(core_addr(w.c, brc_sym_MagicTilt), 0x4000);
  w.c.st_u32(core_addr(w.c, brc_sym_MagicSpin), 1000);
  MagicSquare_Execute(w.c, kRecord);
  EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_MagicSpin)), 1096u);
  const std::vector<draw_trace::prim> got = draw_trace::trace(w.c);
  ASSERT_EQ(got.size(), 16u);
  float least = 1e9f, most = -1e9f;
  for (const draw_trace::prim& p : got)
    for (const draw_trace::vertex& v : p.v) {
      EXPECT_NEAR(v.y, 240.0f, 1.0f);
      least = std::min(least, v.x);
      most = std::max(most, v.x);
    }
  EXPECT_GT(most - least, 600.0f) << "still as wide";
}

// The alpha byte is 250 x the chase translucency of the nearest class, over the current colour, in all
// four colour words.
TEST(StageWeather, MagicCircleFadesWithTheChase) {
  struct Case {
    bool fading;
    uint32_t translucency;
    uint32_t colour;
  };
  for (const Case& k : {Case{false, 0, 0xFA808080}, Case{true, kHalf, 0x7D808080}, Case{true, 0, 0x00808080}}) {
    weather w;
    if (k.fading) w.chase_fade(k.translucency);
    MagicSquare_Execute(w.c, kRecord);
    for (uint32_t i = 0; i < 4; ++i)
      EXPECT_EQ(w.c.ld(QuadVertices::vertex.at(i).in(core_addr(w.c, brc_sym_MagicCircleVerts)), TexStripVertex::colour),
                k.colour)
          << std::hex << k.colour << " vertex " << i;
  }
}

// ---- The spinning square --------------------------------------------------------------------------

// Spinning to angle 0 untilted at scale 0.5, the square's corners lie 450 pixels about the record's
// place, with the template's texels at the corners; grey Q = current grey x translucency, alpha 255.
TEST(StageWeather, SpaceSquareAtTheRecord) {
  weather w;
  w.c.st_u32(core_addr(w.c, brc_sym_SpaceSpin), uint32_t(-240));
  w.c.st_u16(core_addr(w.c, brc_sym_SpaceTilt), 0);
  w.view_scale(kHalf);
  w.chase_fade(kHalf);
  w.c.st_u64(brc_sym_BlendWord, 0);
  AnotherSpace_Execute(w.c, kRecord);
  EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_SpaceSpin)), 0u);
  const std::vector<draw_trace::prim> got = draw_trace::trace(w.c);
  ASSERT_EQ(got.size(), 1u);
  const draw_trace::prim& p = got[0];
  EXPECT_EQ(p.slot, kSprite);
  EXPECT_FLOAT_EQ(p.depth, 300.0f);
  ASSERT_EQ(p.v.size(), 4u);
  const float xy[4][2] = {{-130, -330}, {-130, 570}, {770, -330}, {770, 570}};  // about (320, 120)
  const float uv[4][2] = {{0, 0}, {0, 512}, {512, 0}, {512, 512}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p.v[i].x, xy[i][0]) << i;
    EXPECT_EQ(p.v[i].y, xy[i][1]) << i;
    EXPECT_EQ(p.v[i].u, uv[i][0]) << i;
    EXPECT_EQ(p.v[i].v, uv[i][1]) << i;
  }
  // Q = 128 x 0.5 = 64: the same square unfaded (Q 128) draws channels twice as bright.
  weather full;
  full.c.st_u32(core_addr(full.c, brc_sym_SpaceSpin), uint32_t(-240));
  full.view_scale(kHalf);
  AnotherSpace_Execute(full.c, kRecord);
  const std::vector<draw_trace::prim> bright = draw_trace::trace(full.c);
  ASSERT_EQ(bright.size(), 1u);
  EXPECT_EQ(bright[0].v[0].rgba & 0xFF, 2 * (p.v[0].rgba & 0xFF)) << std::hex << p.v[0].rgba;
  EXPECT_EQ(bright[0].v[0].rgba >> 24, p.v[0].rgba >> 24) << "the alpha is the same 255";
}

// A grey of 0 (black current colour, or a class faded out) draws nothing; the spin still advances.
TEST(StageWeather, SpaceSquareOfNoGreyDrawsNothing) {
  struct Case {
    uint32_t current, translucency;
  };
  for (const Case& k : {Case{0xFF000000, kOne}, Case{kGrey, 0}, Case{kGrey, 0x3B800000}}) {  // 128 x 1/256 < 1
    weather w;
    w.c.st(core_addr(w.c, brc_sym_ColorState), ColorState::current, k.current);
    w.chase_fade(k.translucency);
    w.c.st_u32(core_addr(w.c, brc_sym_SpaceSpin), 5);
    AnotherSpace_Execute(w.c, kRecord);
    EXPECT_TRUE(draw_trace::trace(w.c).empty()) << std::hex << k.current << " " << k.translucency;
    EXPECT_EQ(w.c.ld_u32(core_addr(w.c, brc_sym_SpaceSpin)), 245u);
  }
}

// ---- Stage 3's layer 20 ---------------------------------------------------------------------------

// One Random draw: a low seven bits of 0 (seed 79 gives one) shows layer 20, anything else hides it.
TEST(StageWeather, GrayShowsLayerTwentyOnceIn128) {
  struct Case {
    uint32_t seed;
    bool shown;
  };
  for (const Case& k : {Case{79, true}, Case{1, false}}) {
    weather w;
    const uint32_t word = BgLayerWords::word.at(20).in(kLayers);
    w.c.st_u32(word, k.shown ? 0x123u : 0x80000123u);
    w.set_seed(k.seed);
    Gray_Exe(w.c);
    EXPECT_EQ(w.c.ld_u32(word), k.shown ? 0x80000123u : 0x123u) << k.seed;
    EXPECT_EQ(draw_trace::seed_steps(k.seed, w.seed()), 1);
  }
}

}  // namespace stage_weather_test
