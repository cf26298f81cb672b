#include "game/effects/stage_props.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_weather.h"
#include "game/records/battle.h"
#include "game/system/heap.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/stage_props.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/heap.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace stage_props_test {

// The test's own room, clear of the rows.
constexpr uint32_t kView = 0x1800100;
constexpr uint32_t kLayers = 0x1800400;   // 256 layer words
constexpr uint32_t kRecord = 0x1800800;   // the drawn layer's record
constexpr uint32_t kPlayers = 0x1801000;  // two fighters' works
constexpr uint32_t kPool = 0x1810000;     // 640 background records
constexpr uint32_t kArena = 0x1C00000;
constexpr uint32_t kImages = 0x1830000;
constexpr int16_t kSprite = 400;          // 64 x 64
constexpr uint32_t kOne = 0x3F800000, kHalf = 0x3F000000;
constexpr uint32_t kGrey = 0x808080;
constexpr int16_t kPartLayers[3] = {41, 42, 43};  // the boot table's parts' layers, as this test has them

float host(ee_f32 x) { return draw_trace::as_float(x.bits); }

// The stage props' memory: the background pool and layer words, a layer view at (0, 0) scale 1, the
// chase off, the current colour a mid grey, the boot tables and the Core's own cruise intervals.
struct props {
  brc_test::test_host t;
  Core& c = t.h.core;
  explicit props(bool sine = false) {
    draw_kit::ready_list(t, c);
    for (auto row : {brc_sym_ColorState, brc_sym_nl_matrix, brc_sym_nl_sin, brc_sym_nl_cos}) t.place(row);
    if (sine) SinMake(c);
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    c.st(kView, BgView::scale, ee_f32{kOne});
    c.st_u32(t.place(brc_sym_BgLayers_ptr), kLayers);
    c.st_u32(t.place(brc_sym_BgWork_ptr), kPool);
    c.fill(kPool, 0, BgWork::bytes * BG_WORKS);
    c.st_u32(t.place(brc_sym_PlayerWork_ptr), kPlayers);
    for (auto row : {brc_sym_BgOffsetY, brc_sym_ChaseCounter, brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn,
                     brc_sym_ChaseLevel, brc_sym_field_counter})
      t.place(row);
    for (auto row : {brc_sym_PropellerAngle, brc_sym_CrowdState, brc_sym_JMBackState, brc_sym_PoBarCount,
                     brc_sym_PoEyeFlag, brc_sym_mybg_ptr, brc_sym_PropellerVerts, brc_sym_ShipPartLayers,
                     brc_sym_CrowdLayers, brc_sym_CrowdDurations, brc_sym_DoorLayersB, brc_sym_DoorLayersC})
      t.place(row);
    for (uint32_t i = 0; i < 3; ++i) c.st(core_addr(c, brc_sym_ShipPartLayers), ShipPartTable::entry.at(i), kPartLayers[i]);
    c.st(core_addr(c, brc_sym_ColorState), ColorState::current, kGrey);
    const uint32_t heap = t.place(brc_sym_HeapState);
    c.st(heap, HeapState::base, kArena);
    c.st(heap, HeapState::current, kArena);
    c.st(heap, HeapState::end, kArena + 0x1000);
    draw_kit::pxf_header_32(c, kImages, 64, 64, 6, 6);
    PXF_Entry(c, kImages, kSprite, -1, 0);
    auto r = c.record<BgWork>(kRecord);
    r.st(BgWork::half_18, kSprite);
    r.st(BgWork::world_x, 0);
    r.st(BgWork::world_y, 24000);
    r.st(BgWork::z, 300);
  }
  // A live record of the layer at pool index i, pixel place (bx, by) and origin (ox, oy).
  uint32_t record(uint32_t i, int16_t layer, int16_t ox = 0, int16_t oy = 0, int16_t bx = 0, int16_t by = 0) {
    const uint32_t r = kPool + BgWork::bytes * i;
    auto w = c.record<BgWork>(r);
    w.st(BgWork::flag_word, BG_MADE);
    w.st(BgWork::object_id, layer);
    w.st(BgWork::x_offset, ox);
    w.st(BgWork::y_offset, oy);
    w.st(BgWork::base_x, bx);
    w.st(BgWork::base_y, by);
    return r;
  }
  uint32_t seed() const { return c.ld_u32(core_addr(c, brc_sym_RandomSeed)); }
  void set_seed(uint32_t s) { c.st_u32(core_addr(c, brc_sym_RandomSeed), s); }
  bool shown(uint32_t layer) const { return (c.ld(kLayers, BgLayerWords::word.at(layer)) & BG_LAYER_SHOWN) != 0; }
  // Every layer word non-zero and hidden, so a show is seen.
  void layers_hidden() {
    for (uint32_t l = 0; l < 256; ++l) c.st(kLayers, BgLayerWords::word.at(l), 1u);
  }
  // The shown layers among first..last.
  std::vector<uint32_t> shown_in(uint32_t first, uint32_t last) const {
    std::vector<uint32_t> out;
    for (uint32_t l = first; l <= last; ++l)
      if (shown(l)) out.push_back(l);
    return out;
  }
  uint32_t part(uint32_t i) const { return ShipParts::part.at(i).in(c.ld_u32(core_addr(c, brc_sym_mybg_ptr))); }
};

// ---- The airship's propeller and cloud --------------------------------------------------------------

// 6,400 a field, and a third of a turn back whenever it reaches 10,240.
TEST(StageProps, PropellerTurnsWithinAThird) {
  props p(true);
  std::vector<int32_t> angles;
  for (int i = 0; i < 6; ++i) {
    ZevPropeller_Execute(p.c, kRecord);
    angles.push_back(p.c.ld_s32(core_addr(p.c, brc_sym_PropellerAngle)));
  }
  EXPECT_EQ(angles, (std::vector<int32_t>{6400, -13824, -7424, -1024, 5376, -14848}));
  EXPECT_EQ(draw_trace::trace(p.c).size(), 6u);
}

// At angle 0 and scale 0.5 the blade is the square from 100 pixels up and left of the record's place
// to the place itself; its alpha is 255 x the chase translucency over the current colour.
TEST(StageProps, PropellerQuadAtTheRecord) {
  props p(true);
  p.c.st(kView, BgView::scale, ee_f32{kHalf});
  p.c.st_u32(core_addr(p.c, brc_sym_PropellerAngle), uint32_t(-6400));
  p.c.st_u32(core_addr(p.c, brc_sym_ChaseFadeOn), 1);
  p.c.st_u32(core_addr(p.c, brc_sym_ChaseTrnsl), kHalf);
  ZevPropeller_Execute(p.c, kRecord);
  const uint32_t verts = core_addr(p.c, brc_sym_PropellerVerts);
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(p.c.ld(QuadVertices::vertex.at(i).in(verts), TexStripVertex::colour), 0x7F808080u) << i;  // 127
  const std::vector<draw_trace::prim> got = draw_trace::trace(p.c);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].v.size(), 4u);
  EXPECT_EQ(got[0].slot, kSprite);
  const float xy[4][2] = {{220, 20}, {320, 20}, {220, 120}, {320, 120}};  // about (320, 120)
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[0].v[i].x, xy[i][0]) << i;
    EXPECT_EQ(got[0].v[i].y, xy[i][1]) << i;
  }
}

// The cloud quad: its corners about the record's place by the view's scale, the texture scrolled by
// the field counter's share of 48, alpha 80 x the translucency.
TEST(StageProps, CloudQuadScrollsWithTheFields) {
  props p;
  p.c.st_u32(core_addr(p.c, brc_sym_field_counter), 48 * 7 + 24);  // half way: m = 0.5
  ZevCloudR_Execute(p.c, kRecord);
  const std::vector<draw_trace::prim> got = draw_trace::trace(p.c);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].v.size(), 4u);
  const float xy[4][2] = {{320, 240}, {820, 140}, {720, 490}, {1220, 390}};
  const float uv[4][2] = {{0, 96}, {64, 96}, {0, 32}, {64, 32}};  // fractions of the 64 x 64 texture
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(got[0].v[i].x, xy[i][0]) << i;
    EXPECT_EQ(got[0].v[i].y, xy[i][1]) << i;
    EXPECT_EQ(got[0].v[i].u, uv[i][0]) << i;
    EXPECT_EQ(got[0].v[i].v, uv[i][1]) << i;
  }
  EXPECT_EQ(p.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
}

// The sky, at full grey and unfaded, on a field where the bands stand at whole steps: the gradient
// (deep blue at the top, pale at the bottom), then six bands of column pairs until both edges are
// past the right of the screen (at most 16 pairs), the near bands clear at their near edge (155 of
// alpha) and the farthest faded out at its far edge; then the back colour of the horizon row.
TEST(StageProps, SkyGradientBandsAndHorizon) {
  props p, want;
  for (Core* c : {&p.c, &want.c}) {
    c->st(core_addr(*c, brc_sym_ColorState), ColorState::fade_value, ee_f32{kOne});
    c->st(core_addr(*c, brc_sym_ColorState), ColorState::current, 0xFFFFFFu);
  }
  p.c.st_u32(core_addr(p.c, brc_sym_field_counter), 48 * 3);
  ZevCloud_Execute(p.c, kRecord);
  const std::vector<draw_trace::prim> got = draw_trace::trace(p.c);
  ASSERT_EQ(got.size(), 8u);
  std::vector<size_t> counts;
  for (size_t i = 0; i < 7; ++i) counts.push_back(got[i].v.size());
  EXPECT_EQ(counts, (std::vector<size_t>{6, 12, 16, 22, 26, 32, 32}));
  // The gradient as the strip drawer takes six vertices at depth 700.
  const uint32_t colours[3] = {0xFF2850FF, 0xFFA0E6FF, 0xFFB4FFFF};
  const uint32_t g = 0x1800900;
  for (uint32_t i = 0; i < 6; ++i) {
    auto v = want.c.record<StripVertex>(g + StripVertex::bytes * i);
    v.st(StripVertex::x, ee_f32{i % 2 == 0 ? 0u : 0x44200000u});
    v.st(StripVertex::y, ee_f32{i / 2 == 0 ? 0u : i / 2 == 1 ? 0x43700000u : 0x43F00000u});
    v.st(StripVertex::z, ee_f32{0x442F0000u});
    v.st(StripVertex::colour, colours[i / 2]);
  }
  nlDispStrip(want.c, 6, g);
  // The horizon's row: the far edge of band 7, 360 - 1000 / (8 + (7 / 3 + 1)^2 - 1.3); its share of
  // 240 below the middle makes red 40 r + 140 and green 55 r + 200.
  const ee_f32 x = (ee_f32{0x40E00000} / ee_f32{0x40400000}) + ee_f32{kOne};
  const ee_f32 far = ee_f32{0x41000000} + x * x - ee_f32{0x3FA66666};
  const ee_f32 horizon = ee_f32{0x43B40000} - ee_f32{0x447A0000} / far;
  EXPECT_TRUE(draw_trace::in_pixel(got[6].v[1].y, double(host(horizon))));
  gCurrentColorSetARBGFade(want.c, 150u << 16 | 214u << 8 | 0xFF, ee_f32{kOne});  // r = 0.266
  const uint32_t back = gCurrentColorGet(want.c);
  nlSetBackColor(want.c, back, back, back);
  const std::vector<std::string> lines = draw_trace::lines(p.c), expect = draw_trace::lines(want.c);
  ASSERT_EQ(expect.size(), 2u);
  EXPECT_EQ(lines[0], expect[0]) << "the gradient";
  EXPECT_EQ(lines[7], expect[1]) << "the back colour";
  // Band 2's near edge: 155 of alpha, texture v 1 then 0 by column; band 7's far edge: clear.
  EXPECT_EQ(got[1].v[0].x, 0.0f);
  EXPECT_NE(got[1].v[0].rgba >> 24, 0u);
  EXPECT_EQ(got[1].v[0].u, 0.0f);
  EXPECT_EQ(got[1].v[1].u, 64.0f);
  EXPECT_EQ(got[1].v[0].v, 64.0f);
  EXPECT_EQ(got[1].v[2].v, 0.0f);
  EXPECT_EQ(got[6].v[1].rgba >> 24, 0u);
  EXPECT_EQ(p.c.ld(core_addr(p.c, brc_sym_ColorState), ColorState::current), 0xFFFFFFu) << "cleared to the fade grey";
}

// ---- The hull parts ---------------------------------------------------------------------------------

// The parts' block from the arena with every state 0, directions from six draws in the order part 0
// x, y, part 1 x, y, part 2 x, y (the last one's y inverted), homes from the first live record of
// layers 1, 2 and 3 (none: left as it was). The end lets the block go.
TEST(StageProps, PartsSetUpFromSixDrawsAndLayersOneToThree) {
  props p;
  p.c.fill(kArena, 0x5A, ShipParts::bytes);
  p.c.st(kPool, BgWork::flag_word, 0u);  // a dead record of layer 1 first
  p.c.st(kPool, BgWork::object_id, int16_t(1));
  p.record(1, 1, 7, -8);
  p.record(2, 1, 70, 80);  // not the first
  p.record(3, 3, -30, 40);
  p.set_seed(0x1234);
  ZevSHPInit(p.c);
  EXPECT_EQ(p.c.ld_u32(core_addr(p.c, brc_sym_mybg_ptr)), kArena);
  uint32_t g = 0x1234;
  for (uint32_t i = 0; i < 3; ++i) {
    auto s = p.c.record<ShipPart>(p.part(i));
    for (uint32_t axis = 0; axis < 2; ++axis) {
      g = g * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
      const uint8_t dir = uint8_t((g & 1) ^ (i == 2 && axis == 1 ? 1 : 0));
      EXPECT_EQ(s.ld(ShipPart::direction.at(axis)), dir) << i << " " << axis;
      EXPECT_EQ(s.ld(ShipPart::state.at(axis)), 0) << i;
      EXPECT_EQ(s.ld(ShipPart::interval.at(axis)), 0) << i;
      EXPECT_EQ(s.ld(ShipPart::timer.at(axis)), 0) << i;
      EXPECT_EQ(s.ld(ShipPart::cruise.at(axis)), 0) << i;
    }
  }
  EXPECT_EQ(p.seed(), g) << "six draws";
  EXPECT_EQ(p.c.ld(p.part(0), ShipPart::home.at(0)), 7);
  EXPECT_EQ(p.c.ld(p.part(0), ShipPart::home.at(1)), -8);
  EXPECT_EQ(p.c.ld(p.part(1), ShipPart::home.at(0)), 0x5A5A) << "no record of layer 2";
  EXPECT_EQ(p.c.ld(p.part(2), ShipPart::home.at(0)), -30);
  EXPECT_EQ(p.c.ld(p.part(2), ShipPart::home.at(1)), 40);
  ZevSHPEnd(p.c);
  EXPECT_EQ(p.c.ld_u32(core_addr(p.c, brc_sym_mybg_ptr)), 0u);
  p.c.st(core_addr(p.c, brc_sym_HeapState), HeapState::end, kArena);
  EXPECT_EQ(brc_test::trap_what([&] { ZevSHPInit(p.c); }), "ZevSHPInit: the work arena has no room for \"mybg\"");
}

// Home: each part's layer takes its home origin, x then y, and the records' places follow.
TEST(StageProps, PartsGoHome) {
  props p;
  p.c.st_u32(core_addr(p.c, brc_sym_mybg_ptr), kArena);
  for (uint32_t i = 0; i < 3; ++i) {
    p.c.st(p.part(i), ShipPart::home.at(0), int16_t(10 * (i + 1)));
    p.c.st(p.part(i), ShipPart::home.at(1), int16_t(-5 * (i + 1)));
  }
  const uint32_t a = p.record(0, kPartLayers[0], 99, 99, 100, 200);
  const uint32_t b = p.record(1, kPartLayers[2], 99, 99, 100, 200);
  const uint32_t other = p.record(2, 1, 99, 99, 100, 200);
  ZevSHPOrg(p.c);
  EXPECT_EQ(p.c.ld(a, BgWork::x_offset), 10);
  EXPECT_EQ(p.c.ld(a, BgWork::y_offset), -5);
  EXPECT_EQ(p.c.ld(a, BgWork::world_x), (100 - 10) * 100);
  EXPECT_EQ(p.c.ld(a, BgWork::world_y), -(200 - 5) * 100);
  EXPECT_EQ(p.c.ld(b, BgWork::x_offset), 30);
  EXPECT_EQ(p.c.ld(b, BgWork::y_offset), -15);
  EXPECT_EQ(p.c.ld(other, BgWork::x_offset), 99) << "another layer stays";
}

// A part speeding up from rest moves after 11 fields, then 10, 9 ...; part 0 (cruise interval 2)
// cruises from its 9th move, one move every 3 fields; with no cruise moves left it slows back to 11
// and turns: one draw for the next cruise, the direction flipped.
TEST(StageProps, PartSwaysSpeedingUpCruisingAndTurning) {
  props p;
  p.c.st_u32(core_addr(p.c, brc_sym_mybg_ptr), kArena);
  p.c.fill(kArena, 0, ShipParts::bytes);
  for (uint32_t i = 0; i < 3; ++i)
    for (uint32_t axis = 0; axis < 2; ++axis) {  // the others wait far longer than this test runs
      p.c.st(p.part(i), ShipPart::state.at(axis), uint8_t(1));
      p.c.st(p.part(i), ShipPart::interval.at(axis), uint8_t(250));
    }
  auto s = p.c.record<ShipPart>(p.part(0));
  s.st(ShipPart::interval.at(0), uint8_t(10));
  s.st(ShipPart::direction.at(0), uint8_t(1));
  s.st(ShipPart::cruise.at(0), int16_t(1));
  const uint32_t r = p.record(5, kPartLayers[0], 0, 0, 300, 0);
  std::vector<int32_t> gaps;
  int32_t last = 0;
  for (int32_t field = 1; field <= 120 && gaps.size() < 14; ++field) {
    const int16_t before = p.c.ld(r, BgWork::x_offset);
    ZevSHPExe(p.c);
    if (p.c.ld(r, BgWork::x_offset) != before) {
      gaps.push_back(field - last);
      last = field;
      if (gaps.size() == 9) {
        EXPECT_EQ(s.ld(ShipPart::state.at(0)), 2) << "cruising from the 9th move";
        EXPECT_EQ(s.ld(ShipPart::interval.at(0)), 2);
      }
    }
  }
  // 9 moves speeding up, 2 cruising (count 1, then 0), then slowing from 3.
  EXPECT_EQ(gaps, (std::vector<int32_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 3, 3, 3, 4, 5}));
  EXPECT_EQ(p.c.ld(r, BgWork::x_offset), 14) << "each move one pixel, the origin growing";
  EXPECT_EQ(p.c.ld(r, BgWork::world_x), (300 - 14) * 100);
  // Slowed down to 10, the move at 10 turns it.
  s.st(ShipPart::state.at(0), uint8_t(3));
  s.st(ShipPart::interval.at(0), uint8_t(10));
  s.st(ShipPart::timer.at(0), uint8_t(10));
  ZevSHPExe(p.c);
  EXPECT_EQ(s.ld(ShipPart::state.at(0)), 0);
  p.set_seed(1);
  ZevSHPExe(p.c);
  EXPECT_EQ(s.ld(ShipPart::state.at(0)), 1);
  EXPECT_EQ(s.ld(ShipPart::interval.at(0)), 10);
  EXPECT_EQ(s.ld(ShipPart::direction.at(0)), 0) << "turned";
  EXPECT_EQ(s.ld(ShipPart::cruise.at(0)), int16_t(((1u * RANDOM_MULTIPLIER + RANDOM_INCREMENT) & 0xFFFF) & 0x1F));
  EXPECT_EQ(draw_trace::seed_steps(1, p.seed()), 1);
}

// ---- The crowd --------------------------------------------------------------------------------------

// The crowd's reaction: a stunned (status 0x20) or beaten (health 0) crew member (characters 3, 14) or
// opponent of theirs; with nobody of the crew fighting, anybody. A reaction other than 0 starts
// playing through; 0 leaves busy and the frame as they were.
TEST(StageProps, CrowdReactsToTheFight) {
  struct Case {
    uint16_t id[2];
    uint32_t status[2];
    int16_t vital[2];
    uint8_t mode;
  };
  const Case cases[] = {
      {{3, 5}, {0, 0}, {100, 0}, 2},        // the crew's opponent beaten
      {{5, 6}, {0, 0}, {0, 100}, 4},        // no crew: anybody beaten
      {{5, 14}, {0x20, 0}, {100, 100}, 1},  // the crew is side 1; its opponent stunned
      {{3, 5}, {0x20, 0x20}, {100, 100}, 3},
      {{3, 14}, {0, 0x20}, {100, 100}, 1},  // side 0 is the crew when both are
      {{5, 6}, {0, 0x20}, {100, 100}, 3},
      {{5, 6}, {0, 0}, {100, 100}, 0},
  };
  for (const Case& k : cases) {
    props p;
    for (uint32_t s = 0; s < 2; ++s) {
      const uint32_t w = kPlayers + CharacterWork::bytes * s;
      p.c.st(w, CharacterWork::idno, k.id[s]);
      p.c.st(w, CharacterWork::status, k.status[s]);
      p.c.st(w, CharacterWork::vital, k.vital[s]);
    }
    const uint32_t crowd = core_addr(p.c, brc_sym_CrowdState);
    p.c.st(crowd, CrowdState::mode, uint8_t(4));
    p.c.st(crowd, CrowdState::busy, uint8_t(0));
    p.c.st(crowd, CrowdState::frame, int16_t(2));
    ZevBack(p.c, 0);
    EXPECT_EQ(p.c.ld(crowd, CrowdState::mode), k.mode) << k.id[0] << " " << k.id[1];
    EXPECT_EQ(p.c.ld(crowd, CrowdState::busy), k.mode != 0 ? 1 : 0) << int(k.mode);
    EXPECT_EQ(p.c.ld(crowd, CrowdState::frame), k.mode != 0 ? 0 : 2) << int(k.mode);
  }
}

// A reaction plays its four frames for their durations (the timer against the table, by equality),
// showing each frame's layer of 18..25 and hiding the other seven; after frame 3 it is free again. A
// layer outside 18..25 hides all eight. The reset takes mode 0 from frame 0, busy.
TEST(StageProps, CrowdPlaysItsFrames) {
  props p;
  p.layers_hidden();
  const uint32_t layers = core_addr(p.c, brc_sym_CrowdLayers), durations = core_addr(p.c, brc_sym_CrowdDurations);
  const uint8_t mode2[4] = {19, 23, 7, 25};  // frame 2 names a layer outside the crowd's
  for (uint32_t f = 0; f < 4; ++f) {
    p.c.st(layers, CrowdLayers::layer.at(0 + f), uint8_t(18));
    p.c.st(durations, CrowdDurations::fields.at(0 + f), uint16_t(100));
    p.c.st(layers, CrowdLayers::layer.at(8 + f), mode2[f]);
    p.c.st(durations, CrowdDurations::fields.at(8 + f), uint16_t(2));
  }
  ZevBack(p.c, 1);
  const uint32_t crowd = core_addr(p.c, brc_sym_CrowdState);
  EXPECT_EQ(p.c.ld(crowd, CrowdState::busy), 1);
  EXPECT_EQ(p.c.ld(crowd, CrowdState::timer), 1) << "the reset's field counts";
  EXPECT_EQ(p.shown_in(18, 25), std::vector<uint32_t>{18});
  p.c.st(crowd, CrowdState::mode, uint8_t(2));  // as a reaction chose it
  std::vector<std::vector<uint32_t>> seen;
  for (int i = 0; i < 7; ++i) {
    ZevBack(p.c, 0);
    seen.push_back(p.shown_in(18, 25));
  }
  // Timer 1 -> 2 on the first call (the reset's 1): frame 0 ends at once; then two calls a frame.
  const std::vector<std::vector<uint32_t>> want = {{19}, {23}, {23}, {}, {}, {25}, {25}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(p.c.ld(crowd, CrowdState::busy), 0) << "free after frame 3";
  EXPECT_EQ(p.c.ld(crowd, CrowdState::frame), 0);
}

// ---- Stage 4's doors and blink ----------------------------------------------------------------------

// The doors step between shut and open, drawing only while they wait (A, B, C, then the blink on
// even calls); each group shows the layer of its position and hides its other two.
TEST(StageProps, DoorsStepAndShowTheirPositions) {
  props p;
  p.layers_hidden();
  const uint32_t st = core_addr(p.c, brc_sym_JMBackState);
  for (uint32_t i = 0; i < 3; ++i) {
    p.c.st(core_addr(p.c, brc_sym_DoorLayersB), DoorLayers::layer.at(i), uint8_t(4 + i));
    p.c.st(core_addr(p.c, brc_sym_DoorLayersC), DoorLayers::layer.at(i), uint8_t(i == 1 ? 99 : 9 - i));
  }
  auto s = p.c.record<JMBackState>(st);
  s.st(JMBackState::state.at(0), uint8_t(1));  // A opening from 1: open
  s.st(JMBackState::position.at(0), uint8_t(1));
  s.st(JMBackState::state.at(1), uint8_t(3));  // B closing from 2
  s.st(JMBackState::position.at(1), uint8_t(2));
  s.st(JMBackState::state.at(2), uint8_t(1));  // C opening from 0
  s.st(JMBackState::position.at(2), uint8_t(0));
  s.st(JMBackState::calls, uint8_t(1));        // odd: no blink step
  s.st(JMBackState::blink, uint8_t(2));
  p.set_seed(7);
  JMBack(p.c);
  EXPECT_EQ(p.seed(), 7u) << "nothing waits: no draw";
  EXPECT_EQ(s.ld(JMBackState::state.at(0)), 2);
  EXPECT_EQ(s.ld(JMBackState::position.at(0)), 2);
  EXPECT_EQ(s.ld(JMBackState::state.at(1)), 3);
  EXPECT_EQ(s.ld(JMBackState::position.at(1)), 1);
  EXPECT_EQ(s.ld(JMBackState::position.at(2)), 1);
  EXPECT_EQ(s.ld(JMBackState::calls), 2);
  EXPECT_EQ(p.shown_in(4, 12), (std::vector<uint32_t>{5, 12})) << "B at 1 shows 5, C names none, A at 2 shows 12";
  EXPECT_EQ(p.shown_in(18, 21), std::vector<uint32_t>{20}) << "blink 2";

  // All waiting, an even call: four draws; seed 15's first draw has low four bits 0, so A starts.
  s.st(JMBackState::state.at(0), uint8_t(0));
  s.st(JMBackState::state.at(1), uint8_t(0));
  s.st(JMBackState::state.at(2), uint8_t(2));
  s.st(JMBackState::blink, uint8_t(0));
  p.set_seed(15);
  JMBack(p.c);
  EXPECT_EQ(draw_trace::seed_steps(15, p.seed()), 4);
  EXPECT_EQ(s.ld(JMBackState::state.at(0)), 1);
  const uint8_t blink = s.ld(JMBackState::blink);
  EXPECT_TRUE(blink == 1 || blink == 4) << int(blink);
  EXPECT_EQ(p.shown_in(18, 21), std::vector<uint32_t>{blink == 1 ? 19u : 21u});
}

// The blink's cycle on even calls: 1 -> 2 -> 3 -> 0 and 4 -> 2, shown as 19, 20, 19, 18 and 21.
TEST(StageProps, BlinkCycles) {
  struct Case {
    uint8_t from, to;
    uint32_t layer;
  };
  for (const Case& k : {Case{1, 2, 20}, Case{2, 3, 19}, Case{3, 0, 18}, Case{4, 2, 20}}) {
    props p;
    p.layers_hidden();
    auto s = p.c.record<JMBackState>(core_addr(p.c, brc_sym_JMBackState));
    for (uint32_t d = 0; d < 3; ++d) s.st(JMBackState::state.at(d), uint8_t(1));
    s.st(JMBackState::blink, k.from);
    JMBack(p.c);
    EXPECT_EQ(s.ld(JMBackState::blink), k.to) << int(k.from);
    EXPECT_EQ(p.shown_in(18, 21), std::vector<uint32_t>{k.layer}) << int(k.from);
  }
}

// ---- Stage 6's bar and eye --------------------------------------------------------------------------

// Every 81 fields layer 3 moves one pixel left; when the last of its records stood past 759 before the
// step, the whole layer goes back to -510.
TEST(StageProps, BarSlidesAndWrapsAround) {
  props p;
  const uint32_t a = p.record(0, 3, 100, 0, 0, 0);
  const uint32_t b = p.record(1, 3, 760, 0, 0, 0);
  PoBarExe(p.c);
  EXPECT_EQ(p.c.ld(a, BgWork::x_offset), -510);
  EXPECT_EQ(p.c.ld(b, BgWork::x_offset), -510);
  EXPECT_EQ(p.c.ld(b, BgWork::world_x), 51000);
  p.c.st(b, BgWork::x_offset, int16_t(759));
  int32_t moves = 0;
  for (int i = 0; i < 81; ++i) {
    PoBarExe(p.c);
    if (p.c.ld(a, BgWork::x_offset) != -510) ++moves;
  }
  EXPECT_EQ(moves, 1) << "one step in 81 fields, on the 81st";
  EXPECT_EQ(p.c.ld(b, BgWork::x_offset), 760) << "759 is not past";
  EXPECT_EQ(p.c.ld_s16(core_addr(p.c, brc_sym_PoBarCount)), 80);
}

// On fields that are multiples of 16, a 1 in 4 draw toggles layer 30 and the eye flag with it.
TEST(StageProps, EyeBlinksOnSixteenthFields) {
  struct Case {
    uint32_t field, seed;
    int32_t steps;
    bool toggles;
  };
  for (const Case& k : {Case{17, 3, 0, false}, Case{32, 1, 1, false}, Case{32, 3, 1, true}}) {
    props p;
    p.layers_hidden();
    p.c.st_u32(core_addr(p.c, brc_sym_field_counter), k.field);
    p.set_seed(k.seed);
    PoEyeExe(p.c);
    EXPECT_EQ(draw_trace::seed_steps(k.seed, p.seed()), k.steps) << k.field;
    EXPECT_EQ(p.shown(30), k.toggles) << k.field;
    EXPECT_EQ(p.c.ld_s16(core_addr(p.c, brc_sym_PoEyeFlag)), k.toggles ? 1 : 0) << k.field;
    if (!k.toggles) continue;
    p.set_seed(k.seed);
    PoEyeExe(p.c);
    EXPECT_FALSE(p.shown(30)) << "and back";
    EXPECT_EQ(p.c.ld_s16(core_addr(p.c, brc_sym_PoEyeFlag)), 0);
  }
}

}  // namespace stage_props_test
