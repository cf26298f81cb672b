#include "game/effects/stage_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/screen.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/creature_kit.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_weather.h"
#include "game/effects/super_darken.h"
#include "game/effects/super_finish.h"
#include "game/object_draw/draw_pass.h"
#include "game/records/battle.h"
#include "game/system/game_info.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/bg_strip.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_field.h"
#include "game/effects/rows/stage_props.h"
#include "game/effects/rows/stage_weather.h"
#include "game/effects/rows/super_darken.h"
#include "game/effects/rows/super_finish.h"
#include "game/records/rows/poly_vertex.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"
#include "testing/host_kit.h"

namespace stage_field_test {

// The test's own room, clear of the rows.
constexpr uint32_t kView = 0x1800100;
constexpr uint32_t kLayers = 0x1800400;  // 256 layer words
constexpr uint32_t kPool = 0x1810000;    // 640 background records
constexpr uint32_t kRain = 0x1820000;
constexpr uint32_t kTrails = 0x1821000;
constexpr uint32_t kScreen = 0x1823000;  // the camera's record
constexpr uint32_t kSetterAt = 0x3F00000;  // the recording setters' code addresses, 8 apart

ee_f32 f(uint32_t bits) { return ee_f32{bits}; }
constexpr uint32_t kOne = 0x3F800000;

// What a setter of the table was handed: its variant, first record and count, and the strip record's
// depth and translucency and the current colour at the call.
struct handed {
  uint32_t variant, record;
  int32_t count;
  uint32_t z, alpha, colour;
  bool operator==(const handed&) const = default;
};
std::vector<handed> g_handed;  // the test's own log (host memory, not the Core's)

template <uint32_t V>
void setter(Core& c, uint32_t record, uint32_t strip, int32_t count) {
  g_handed.push_back({V, record, count, c.ld(strip, SpriteArg::z).bits, c.ld(strip, SpriteArg::alpha).bits,
                      c.ld(core_addr(c, brc_sym_ColorState), ColorState::current)});
}
const core_fn_def kSetters[8] = {
    CORE_FN_AS(BgSpriteSetFn, setter<0>, kSetterAt), CORE_FN_AS(BgSpriteSetFn, setter<1>, kSetterAt + 8),
    CORE_FN_AS(BgSpriteSetFn, setter<2>, kSetterAt + 16), CORE_FN_AS(BgSpriteSetFn, setter<3>, kSetterAt + 24),
    CORE_FN_AS(BgSpriteSetFn, setter<4>, kSetterAt + 32), CORE_FN_AS(BgSpriteSetFn, setter<5>, kSetterAt + 40),
    CORE_FN_AS(BgSpriteSetFn, setter<6>, kSetterAt + 48), CORE_FN_AS(BgSpriteSetFn, setter<7>, kSetterAt + 56)};

// The background's memory for drawing: the pool and layer words, a layer view at scale 1, the chase
// off, every class at full brightness, the fade value 1.0, the setter table of recording setters, the
// stage 8 (no stage objects, no rain), the layer effects' rows and, when asked, the sine table.
struct drawing {
  brc_test::test_host t;
  Core& c = t.h.core;
  explicit drawing(bool sine = false) {
    g_handed.clear();
    draw_kit::ready_list(t, c);
    for (auto row : {brc_sym_ColorState, brc_sym_nl_matrix, brc_sym_nl_sin, brc_sym_nl_cos}) t.place(row);
    if (sine) SinMake(c);
    gFadeValSet(c, EE_F32_ONE);
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    c.st(kView, BgView::scale, f(kOne));
    c.st_u32(t.place(brc_sym_BgLayers_ptr), kLayers);
    c.fill(kLayers, 0, 4 * BG_LAYERS);
    c.st_u32(t.place(brc_sym_BgWork_ptr), kPool);
    c.fill(kPool, 0, BgWork::bytes * BG_WORKS);
    for (auto row : {brc_sym_BgOffsetY, brc_sym_ChaseCounter, brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn,
                     brc_sym_ChaseLevel, brc_sym_field_counter, brc_sym_BgRecordTotal, brc_sym_BgBrightness,
                     brc_sym_LayerAnimSlots, brc_sym_BgLastRowY, brc_sym_BgRowHidden, brc_sym_BgRowStart,
                     brc_sym_BgSpriteSetTable, brc_sym_StageNumber, brc_sym_Layer54Phase, brc_sym_BgChaseFade,
                     brc_sym_RainBuffer_ptr, brc_sym_DarkenValue, brc_sym_EffectWork_ptr})
      t.place(row);
    for (auto row : {brc_sym_MagicTilt, brc_sym_MagicSpin, brc_sym_SpaceTilt, brc_sym_SpaceSpin, brc_sym_MagicCircleVerts})
      t.place(row);
    for (auto row : {brc_sym_ScrollX, brc_sym_ScrollY, brc_sym_BgQuad, brc_sym_PolyEffVertex}) t.place(row);
    c.st_u32(t.place(brc_sym_ScreenWork_ptr), kScreen);
    c.st(kScreen, ScreenWork::scale_x, f(kOne));
    for (auto row : {brc_sym_SparkQuad, brc_sym_FinishSparks, brc_sym_FinishRibbons, brc_sym_FinishFrame,
                     brc_sym_FinishRings})
      t.place(row);
    for (uint32_t k = 0; k < FINISH_RIBBONS; ++k)
      c.st(FinishRibbons::ribbon.at(k).in(core_addr(c, brc_sym_FinishRibbons)), FinishRibbon::trail, kTrails + 256 * k);
    for (uint32_t d = 0; d < 3; ++d) c.st(core_addr(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(d), f(kOne));
    c.table = &t.h.functions;  // the recording setters are the only functions called through pointers
    for (uint32_t v = 0; v < 8; ++v) {
      t.h.functions.add(kSetters[v].addr, &kSetters[v]);
      c.st(core_addr(c, brc_sym_BgSpriteSetTable), BgSpriteSetTable::setter.at(v), kSetters[v].addr);
    }
    c.st_u32(core_addr(c, brc_sym_StageNumber), 8);
    c.st_u32(core_addr(c, brc_sym_RainBuffer_ptr), kRain);
    c.fill(kRain, 0, RainDrops::bytes);
  }
  // n records of a layer from pool index i, each with the parallax, depth and flags given; the layer
  // counted and shown (or hidden) as the set-up leaves it.
  uint32_t layer(uint32_t i, int16_t layer, int32_t n, int32_t parallax, int32_t z = 300, uint32_t flags = 0,
                 bool shown = true) {
    for (int32_t k = 0; k < n; ++k) {
      auto w = c.record<BgWork>(kPool + BgWork::bytes * (i + uint32_t(k)));
      w.st(BgWork::flag_word, BG_MADE | flags);
      w.st(BgWork::object_id, layer);
      w.st(BgWork::parallax, parallax);
      w.st(BgWork::z, z);
    }
    c.st(kLayers, BgLayerWords::word.at(uint32_t(layer)), uint32_t(n) | (shown ? BG_LAYER_SHOWN : 0));
    const uint32_t total = core_addr(c, brc_sym_BgRecordTotal);
    c.st_u32(total, c.ld_u32(total) + uint32_t(n));
    return kPool + BgWork::bytes * i;
  }
  // No layers, nothing handed or drawn, full brightness, the chase off, no flags: a fixture used again.
  void again() {
    c.fill(kLayers, 0, 4 * BG_LAYERS);
    c.fill(kPool, 0, BgWork::bytes * 16);
    c.st_u32(core_addr(c, brc_sym_BgRecordTotal), 0);
    for (uint32_t k = 0; k < 3; ++k) brightness(k, kOne);
    c.st_u32(core_addr(c, brc_sym_ChaseFadeOn), 0);
    flags(0);
    g_handed.clear();
    SpriteInit(c);
  }
  void brightness(uint32_t d, uint32_t bits) { c.st(core_addr(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(d), f(bits)); }
  void chase_fade(int32_t level, uint32_t bits) {
    c.st_u32(core_addr(c, brc_sym_ChaseFadeOn), 1);
    c.st_u32(core_addr(c, brc_sym_ChaseLevel), uint32_t(level));
    c.st_u32(core_addr(c, brc_sym_ChaseTrnsl), bits);
  }
  void flags(uint32_t v) { c.st(brc_sym_g_info, GameInfo::flag_word, v); }
  void counter(uint32_t v) { c.st_u32(core_addr(c, brc_sym_field_counter), v); }
  uint32_t seed() const { return c.ld_u32(brc_sym_RandomSeed); }
};

constexpr uint32_t kGrey255 = 0xFFFFFF;

// Each shown layer goes to the setter of its variant with its first record and its record count,
// the strip record carrying its depth and translucency; hidden layers are stepped over, records and
// all.
TEST(StageField, ShownLayersGoToTheirSetters) {
  drawing d;
  const uint32_t a = d.layer(0, 3, 2, 500, 300);
  d.layer(2, 4, 3, 500, 400, 0, false);
  const uint32_t b = d.layer(5, 5, 1, 500, 500, BG_MIRRORED);
  const uint32_t w = d.layer(6, 6, 2, 500, 600, BG_WAVE | BG_MIRRORED);
  BG_Execute(d.c);
  EXPECT_EQ(g_handed, (std::vector<handed>{{0, a, 2, 0x43960000, kOne, kGrey255},
                                           {1, b, 1, 0x43FA0000, kOne, kGrey255},
                                           {2, w, 2, 0x44160000, kOne, kGrey255}}));
  EXPECT_EQ(d.c.ld_s32(core_addr(d.c, brc_sym_BgLastRowY)), 1) << "each layer starts a new row";
}

// The depth class by parallax: near below 700, middle below 900, far below 2,000, then near again;
// each drawn with its class's brightness as the current grey.
TEST(StageField, DepthClassesByParallax) {
  struct Case {
    int32_t parallax;
    uint32_t grey;
  };
  // Class 0 at 1.0, 1 at 0.5, 2 at 0.25.
  drawing d(true);
  for (const Case& k : {Case{699, 0xFFFFFF}, Case{700, 0x7F7F7F}, Case{899, 0x7F7F7F}, Case{900, 0x3F3F3F},
                        Case{1999, 0x3F3F3F}, Case{2000, 0xFFFFFF}}) {
    d.again();
    d.brightness(1, 0x3F000000);
    d.brightness(2, 0x3E800000);
    d.layer(0, 3, 1, k.parallax);
    BG_Execute(d.c);
    ASSERT_EQ(g_handed.size(), 1u) << k.parallax;
    EXPECT_EQ(g_handed[0].colour, k.grey) << k.parallax;
    EXPECT_EQ(d.c.ld(core_addr(d.c, brc_sym_ColorState), ColorState::current), 0xFFFFFFu) << "cleared after";
  }
  // Layer 51 is near whatever its parallax: it goes dark with class 0, not class 2.
  for (uint32_t dark : {0u, 2u}) {
    d.again();
    d.brightness(dark, 0);
    d.layer(0, BG_LAYER_CLOUDS, 1, 1500);
    BG_Execute(d.c);
    EXPECT_EQ(draw_trace::trace(d.c).empty(), dark == 0) << dark;
  }
}

// A class at brightness 0.01 or less, or chase translucency 0 or less, is not drawn; a blended layer
// draws at most 0.95 opaque; the chase variant bit only while the chase fades and t is below 1.0.
TEST(StageField, BrightnessTranslucencyAndBlending) {
  drawing d;
  {
    d.brightness(0, 0x3C23D70A);  // 0.01
    d.brightness(1, 0x3C23D70B);  // just above
    d.layer(0, 3, 1, 500);
    d.layer(1, 4, 1, 800);
    BG_Execute(d.c);
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].record, kPool + BgWork::bytes);
  }
  {
    d.again();
    d.chase_fade(1, 0);  // class 0 below the level: 0; class 1 at it: 0
    d.layer(0, 3, 1, 500);
    d.layer(1, 4, 1, 800);
    d.layer(2, 5, 1, 1500);  // class 2 above it: 1.0, not fading
    BG_Execute(d.c);
    ASSERT_EQ(g_handed.size(), 1u);
    EXPECT_EQ(g_handed[0].variant, 0u) << "t is 1.0: no chase bit";
  }
  {
    d.again();
    d.chase_fade(0, 0x3F400000);  // class 0 at 0.75, the others above the level at 1.0
    d.layer(0, 3, 1, 500, 300, BG_WAVE);
    d.layer(1, 4, 1, 500, 300, BG_BLEND_1);
    d.layer(2, 5, 1, 1500, 300, BG_BLEND_1 | BG_MIRRORED);
    BG_Execute(d.c);
    ASSERT_EQ(g_handed.size(), 3u);
    EXPECT_EQ(g_handed[0].variant, BG_VARIANT_WAVE | BG_VARIANT_CHASE);
    EXPECT_EQ(g_handed[0].alpha, 0x3F400000u);
    EXPECT_EQ(g_handed[1].variant, BG_VARIANT_CHASE);
    EXPECT_EQ(g_handed[1].alpha, 0x3F400000u) << "below the cap";
    EXPECT_EQ(g_handed[2].variant, BG_VARIANT_MIRRORED | BG_VARIANT_CHASE) << "0.95 is below 1.0";
    EXPECT_EQ(g_handed[2].alpha, 0x3F733333u) << "capped at 0.95";
  }
}

// Layer 54's translucency steps 0.0, 0.3, 0.6 on odd field counts; at 0.0 it is not drawn.
TEST(StageField, Layer54Pulses) {
  drawing d;
  d.layer(0, BG_LAYER_PULSE, 1, 500);
  std::vector<uint32_t> seen;
  for (uint32_t fc = 1; fc <= 6; ++fc) {
    g_handed.clear();
    d.counter(fc);
    BG_Execute(d.c);
    seen.push_back(g_handed.empty() ? 0xDEAD : g_handed[0].alpha);
  }
  // Phase 1 at 1, kept at 2, 2 at 3, kept, 0 at 5 (not drawn), kept.
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x3E99999A, 0x3E99999A, 0x3F19999A, 0x3F19999A, 0xDEAD, 0xDEAD}));
  EXPECT_EQ(d.c.ld_s16(core_addr(d.c, brc_sym_Layer54Phase)), 0);
}

// The stage-effect layers draw themselves: 50 the magic circle, 53 the spinning square.
TEST(StageField, EffectLayersDrawThemselves) {
  drawing d(true);
  d.layer(0, BG_LAYER_MAGIC, 1, 500);
  d.layer(1, BG_LAYER_SPACE, 1, 500);
  BG_Execute(d.c);
  EXPECT_TRUE(g_handed.empty()) << "no setter";
  EXPECT_EQ(d.c.ld_s32(core_addr(d.c, brc_sym_MagicSpin)), 96) << "the circle turned";
  EXPECT_EQ(d.c.ld_s32(core_addr(d.c, brc_sym_SpaceSpin)), 240) << "the square turned";
}

// The background-off byte stops everything; a running super finish that replaces the stage draws no
// layer (but one past its frame 120 does); the blackout bit leaves only stage 1's rain.
TEST(StageField, WhatStopsTheLayers) {
  drawing d(true);  // the finish's ribbons turn by the sine table
  {
    d.layer(0, 3, 1, 500);
    d.c.st(brc_sym_g_info, GameInfo::flash, uint8_t(3));
    BG_Execute(d.c);
    EXPECT_TRUE(g_handed.empty());
    EXPECT_TRUE(draw_trace::trace(d.c).empty());
  }
  d.c.st(brc_sym_g_info, GameInfo::flash, uint8_t(0));
  for (int16_t frame : {10, 130}) {
    d.again();
    d.layer(0, 3, 1, 500);
    d.flags(BATTLE_FINISH_RUNNING);
    for (uint32_t k = 0; k < FINISH_SPARKS; ++k)
      d.c.st(FinishSparks::spark.at(k).in(core_addr(d.c, brc_sym_FinishSparks)), FinishSpark::z, int16_t(20000));
    d.c.st_u16(core_addr(d.c, brc_sym_FinishFrame), uint16_t(frame - 1));
    BG_Execute(d.c);
    EXPECT_EQ(g_handed.size(), frame < 120 ? 0u : 1u) << frame;
  }
  for (int32_t stage : {1, 8}) {
    d.again();
    d.c.fill(kRain, 0, RainDrops::bytes);
    d.c.st_u32(core_addr(d.c, brc_sym_StageNumber), uint32_t(stage));
    d.layer(0, 3, 1, 500);
    d.flags(GAME_FLAG_BLACKOUT);
    d.c.st_u32(brc_sym_RandomSeed, 9);
    BG_Execute(d.c);
    EXPECT_TRUE(g_handed.empty()) << stage;
    EXPECT_EQ(draw_trace::seed_steps(9, d.seed()), stage == 1 ? int32_t(RAIN_DROPS) : 0) << stage << ": the rain seeded";
  }
}

// A shown layer counting no records would hold the walk for ever: it traps, naming the layer.
TEST(StageField, ALayerCountingNoRecordsTraps) {
  drawing d;
  d.layer(0, 3, 1, 500);
  d.layer(1, 7, 1, 500);
  d.c.st(kLayers, BgLayerWords::word.at(7), BG_LAYER_SHOWN);
  EXPECT_EQ(brc_test::trap_what([&] { BG_Execute(d.c); }), "BG_Execute: layer 7 counts no records");
}

// ---- Brightness -------------------------------------------------------------------------------------

std::vector<uint32_t> classes(const drawing& d) {
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < 3; ++k) out.push_back(d.c.ld(core_addr(d.c, brc_sym_BgBrightness), BgBrightness::depth_class.at(k)).bits);
  return out;
}

// A super's request each field takes the far class down by 0.1: 1.0 less ten steps is just below 0
// in single precision, so on the tenth field it is 0 and the stage reads as darkened (0x20); the
// nearer classes reach 0 sooner. The requests last one field.
TEST(StageField, ASuperDarkensTheFarClassInTenFields) {
  drawing d;
  const ee_f32 step{0x3DCCCCCD};
  ee_f32 far = EE_F32_ONE;
  for (int32_t n = 1; n <= 10; ++n) {
    d.flags(BATTLE_DARKEN | BATTLE_DIM | BATTLE_DEEP_DARKEN | 0x02);
    BGObjCreate(d.c);
    far = far - step;
    const bool done = n == 10;
    EXPECT_EQ(classes(d)[2], done ? 0u : far.bits) << n;
    EXPECT_EQ(d.c.ld(brc_sym_g_info, GameInfo::flag_word), done ? BATTLE_DARKENED | 0x02u : 0x02u) << n;
  }
  EXPECT_EQ(classes(d)[0], 0u);
  EXPECT_EQ(classes(d)[1], 0u);
}

// A dimming takes the far class to 0.25 from above and from below, the nearer ones to 0; with no
// request they come back by 0.1, 0.08 and 0.06 to 1.0; while the darkening value is above 0 nothing
// moves.
TEST(StageField, DimmingAndTheWayBack) {
  drawing d;
  for (uint32_t from : {kOne, 0u}) {
    for (uint32_t k = 0; k < 3; ++k) d.brightness(k, from);
    for (int32_t n = 0; n < 20; ++n) {
      d.flags(BATTLE_DIM);
      BGObjCreate(d.c);
    }
    EXPECT_EQ(classes(d), (std::vector<uint32_t>{0, 0, 0x3E800000})) << std::hex << from;
    EXPECT_EQ(d.c.ld(brc_sym_g_info, GameInfo::flag_word), 0u);
  }
  for (uint32_t k = 0; k < 3; ++k) d.brightness(k, 0);
  BGObjCreate(d.c);
  EXPECT_EQ(classes(d), (std::vector<uint32_t>{0x3DCCCCCD, 0x3DA3D70A, 0x3D75C28F}));
  d.c.st_u32(core_addr(d.c, brc_sym_DarkenValue), 0x3DCCCCCD);
  BGObjCreate(d.c);
  EXPECT_EQ(classes(d), (std::vector<uint32_t>{0x3DCCCCCD, 0x3DA3D70A, 0x3D75C28F})) << "frozen";
  d.c.st_u32(core_addr(d.c, brc_sym_DarkenValue), 0);
  for (int32_t n = 0; n < 20; ++n) BGObjCreate(d.c);
  EXPECT_EQ(classes(d), (std::vector<uint32_t>{kOne, kOne, kOne}));
}

// ---- Shakes -----------------------------------------------------------------------------------------

// A shake reads its pattern's next byte as signed pixels, negated unless mirrored, until 127.
TEST(StageField, GroundShakeRunsItsPattern) {
  brc_test::test_core t;
  Core& c = t.c;
  constexpr uint32_t kPattern = 0x1800000, kShake = 0x1800100;
  const uint32_t table = t.place(brc_sym_ShakePatterns);
  c.st(table, ShakePatternTable::pattern.at(2), kPattern);
  const int8_t bytes[] = {0, 3, -2, 127};
  for (uint32_t i = 0; i < 4; ++i) c.st_u8(kPattern + i, uint8_t(bytes[i]));
  for (int16_t type : {int16_t(2), int16_t(2 | SHAKE_MIRROR)}) {
    c.st(kShake, ScreenShake::type, type);
    c.st(kShake, ScreenShake::position, int16_t(1));
    std::vector<int32_t> offsets;
    for (int32_t n = 0; n < 4; ++n) {
      GroundShakeExe(c, kShake);
      offsets.push_back(ee_fpu_cvt_w_s(c.ld(kShake, ScreenShake::offset)));
    }
    const int32_t s = (type & SHAKE_MIRROR) != 0 ? 1 : -1;
    EXPECT_EQ(offsets, (std::vector<int32_t>{3 * s, -2 * s, 0, 0})) << type;
    EXPECT_EQ(c.ld(kShake, ScreenShake::position), 0) << "still after the end byte";
  }
}

// ---- Stage objects ----------------------------------------------------------------------------------

// The live stage objects of the effect pool: "idno x,y" each, in pool order.
std::vector<std::string> objects(const Core& c) {
  std::vector<std::string> out;
  for (work_addr w : pool_works(c.ld_u32(core_addr(c, brc_sym_EffectWork_ptr)), EFFECT_WORKS)) {
    const uint16_t idno = c.ld(w, CharacterWork::idno);
    if ((c.ld(w, CharacterWork::status) & STATUS_ALIVE) == 0 || idno < 128 || idno > 131) continue;
    out.push_back(std::to_string(idno) + " " + std::to_string(c.ld(w, CharacterWork::posx)) + "," +
                  std::to_string(c.ld(w, CharacterWork::posy)));
  }
  return out;
}

struct spawning : creature_kit::stage {
  static constexpr uint32_t kStageLayers = 0x1900000;  // 256 layer words for stage 4's doors
  explicit spawning(int32_t number) : creature_kit::stage(number) {
    for (auto row : {brc_sym_BgBrightness, brc_sym_DarkenValue, brc_sym_field_counter, brc_sym_JMBackState,
                     brc_sym_DoorLayersB, brc_sym_DoorLayersC, brc_sym_PoBarCount, brc_sym_PoEyeFlag,
                     brc_sym_VEEyePattern, brc_sym_VEEyeStep, brc_sym_VEEyeLayers, brc_sym_VEEyeLayers9})
      t.place(row);
    c.st_u32(t.place(brc_sym_BgLayers_ptr), kStageLayers);
  }
  void counter(uint32_t v) { c.st_u32(core_addr(c, brc_sym_field_counter), v); }
  void pause(uint32_t v) { c.st_u32(brc_sym_Pause, v); }
};

// Each stage's timers: a firing and a non-firing counter, paused or not, and the Random steps taken.
TEST(StageField, StagesSpawnOnTheirTimers) {
  struct Case {
    int32_t stage;
    uint32_t counter;
    bool paused;
    std::vector<std::string> made;
    int32_t steps;
  };
  const Case cases[] = {
      {1, 5, false, {"129 *"}, 0},
      {1, 5, true, {}, 0},
      {2, 32, true, {"128 -200000,0"}, 0},
      {2, 33, false, {}, 0},
      {3, 256, true, {"128 *"}, 1},
      {3, 255, false, {}, 0},
      {4, 64, false, {"128 102400,102400", "128 -102400,102400"}, -1},  // the doors may blink by Random
      {4, 64, true, {}, -1},
      {4, 32 + 8, false, {}, -1},
      {9, 128, false, {"128 102400,2000"}, 0},
      {9, 128, true, {}, 0},
      {9, 96, false, {}, 0},
      {10, 256, false, {"128 102400,2000", "130 102400,2000"}, 0},
      {10, 64, false, {"130 102400,2000"}, 0},
      {10, 256, true, {}, 0},
      {11, 0, false, {}, 0},
  };
  for (const Case& k : cases) {
    spawning s(k.stage);
    s.counter(k.counter);
    s.pause(k.paused ? 5 : 0);
    s.seed(17);
    BGObjCreate(s.c);
    std::vector<std::string> made = objects(s.c);
    if ((k.stage == 3 || k.stage == 1) && made.size() == 1) made[0] = made[0].substr(0, 4) + "*";
    EXPECT_EQ(made, k.made) << "stage " << k.stage << " at " << k.counter << (k.paused ? " paused" : "");
    if (k.steps >= 0) {
      EXPECT_EQ(draw_trace::seed_steps(17, s.seed()), k.steps) << "stage " << k.stage << " at " << k.counter;
    }
  }
}

// Stage 3's object comes from the left on an odd Random, else from the right, with its act and values.
TEST(StageField, Stage3PicksItsSide) {
  for (uint32_t seed : {0u, 1u}) {
    spawning s(3);
    s.counter(0);
    s.seed(seed);
    const bool odd = ((seed * 5497u + 32681u) & 1) != 0;
    BGObjCreate(s.c);
    const std::vector<std::string> made = objects(s.c);
    ASSERT_EQ(made.size(), 1u) << seed;
    EXPECT_EQ(made[0], std::string("128 ") + (odd ? "-140000" : "260000") + ",-55000") << seed;
  }
}

// More than 16 live background objects hold the timed spawns back.
TEST(StageField, ACrowdedStageSpawnsNothing) {
  for (int32_t live : {16, 17}) {
    spawning s(2);
    s.counter(0);
    for (int32_t n = 0; n < live; ++n) {
      const uint32_t w = s.create(128, {});
      s.c.st(w, CharacterWork::drawflags, s.c.ld(w, CharacterWork::drawflags) | DRAW_BG_OBJECT);
    }
    const size_t before = objects(s.c).size();
    BGObjCreate(s.c);
    EXPECT_EQ(objects(s.c).size(), before + (live <= 16 ? 1 : 0)) << live;
  }
}

uint32_t next(uint32_t s) { return s * 5497u + 32681u; }

// Stage 6, after its bar and eye: on every 64th field a one-in-four chance (Random & 3), then r picks
// the side (odd: right) and the act variable (r & 3); r & 2 sets the low perch, else one more Random
// picks between the two high ones. Paused, the same steps are taken and nothing is made.
TEST(StageField, Stage6DrawsInOrder) {
  int32_t made_count = 0;
  for (uint32_t seed = 0; seed < 48; ++seed) {
    for (bool paused : {false, true}) {
      spawning before(6), s(6);
      for (spawning* x : {&before, &s}) {
        x->counter(0);
        x->pause(paused ? 1 : 0);
        x->seed(seed);
      }
      PoBarExe(before.c);
      PoEyeExe(before.c);
      uint32_t at = before.seed();
      BGObjCreate(s.c);
      at = next(at);
      std::vector<std::string> want;
      int32_t steps = 1;
      if ((at & 3) == 0) {
        at = next(at);
        const uint32_t r = at & 0xFFFF;
        steps = 2;
        int32_t y = 3600;
        if ((r & 2) == 0) {
          at = next(at);
          steps = 3;
          y = (at & 1) != 0 ? -2000 : -3800;
        }
        if (!paused) want.push_back("128 " + std::to_string((r & 1) != 0 ? 80000 : -80000) + "," + std::to_string(y));
      }
      EXPECT_EQ(objects(s.c), want) << seed << (paused ? " paused" : "");
      EXPECT_EQ(draw_trace::seed_steps(before.seed(), s.seed()), steps) << seed;
      made_count += int32_t(want.size());
    }
  }
  EXPECT_GT(made_count, 4) << "the seeds reach every branch often enough to be seen";
}

// Stage 7's eyes step on every 16th field only.
TEST(StageField, Stage7EyesEvery16Fields) {
  for (uint32_t fc : {16u, 32u, 8u, 17u}) {
    spawning s(7);
    s.counter(fc);
    s.seed(3);
    BGObjCreate(s.c);
    const bool stepped = (fc & 15) == 0;
    EXPECT_EQ(draw_trace::seed_steps(3, s.seed()), stepped ? 1 : 0) << fc << ": an idle pattern draws the next";
  }
}

}  // namespace stage_field_test
