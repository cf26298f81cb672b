#include "game/effects/bg_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/screen.h"
#include "game/runtime/ee_float.h"
#include "game/battle/rows/camera.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/effects/rows/bg_routines.h"
#include "game/system/rows/jobs.h"
#include "testing/core_kit.h"

namespace bg_routines_test {

// The test's own room, clear of the rows.
constexpr uint32_t kScreen = 0x1800000;
constexpr uint32_t kView = 0x1800100;
constexpr uint32_t kLayers = 0x1800200;  // 40 layer words
constexpr uint32_t kBg = 0x1810000;      // 640 background records
constexpr uint32_t kWork = 0x1820000;    // a character work

constexpr ee_f32 f32(uint32_t bits) { return ee_f32{bits}; }
constexpr ee_f32 kOneBits{0x3F800000u};

struct bg {
  brc_test::test_core t;
  Core& c = t.c;
  bg() {
    c.st_u32(t.place(brc_sym_ScreenWork_ptr), kScreen);
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    c.st_u32(t.place(brc_sym_BgLayers_ptr), kLayers);
    c.st_u32(t.place(brc_sym_BgWork_ptr), kBg);
    t.place(brc_sym_ScrollX);
    t.place(brc_sym_ScrollY);
    t.place(brc_sym_BgOffsetY);
    t.place(brc_sym_VEEyePattern);
    t.place(brc_sym_VEEyeStep);
    t.place(brc_sym_VEEyeLayers);
    t.place(brc_sym_VEEyeLayers9);
  }
  void camera(int32_t sx, int32_t sy, ee_f32 scale) {
    c.st_u32(core_addr(c, brc_sym_ScrollX), uint32_t(sx));
    c.st_u32(core_addr(c, brc_sym_ScrollY), uint32_t(sy));
    c.st(kScreen, ScreenWork::scale_x, scale);
  }
  uint32_t view(BgView::field<ee_f32> f) { return c.ld(kView, f).bits; }
  uint32_t rec(uint32_t i) { return kBg + BgWork::bytes * i; }
  void object(uint32_t i, bool live, int16_t id, int16_t bx, int16_t by, int16_t ox, int16_t oy) {
    const uint32_t w = rec(i);
    c.st(w, BgWork::flags, uint8_t(live ? 0x81 : 0x80));
    c.st(w, BgWork::object_id, id);
    c.st(w, BgWork::base_x, bx);
    c.st(w, BgWork::base_y, by);
    c.st(w, BgWork::x_offset, ox);
    c.st(w, BgWork::y_offset, oy);
    c.st(w, BgWork::world_x, 0x5A5A5A5A);
    c.st(w, BgWork::world_y, 0x5A5A5A5A);
  }
  // Every record's world place is its base less (x) or plus (y) its offset, in 1/100 pixel.
  void expect_all_placed() {
    int wrong = 0;
    for (uint32_t i = 0; i < BG_WORKS; ++i) {
      const int32_t bx = c.ld(rec(i), BgWork::base_x), ox = c.ld(rec(i), BgWork::x_offset);
      const int32_t by = c.ld(rec(i), BgWork::base_y), oy = c.ld(rec(i), BgWork::y_offset);
      if (c.ld(rec(i), BgWork::world_x) != (bx - ox) * 100 || c.ld(rec(i), BgWork::world_y) != (by + oy) * -100)
        ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "records whose world place was not recomputed";
  }
};

// The view: factor 1000 is the camera itself, 0 no scroll and scale 1; a scale of exactly 1 stays 1
// at any factor; products are taken before the division (the case is chosen so that dividing first
// would differ in the last place).
TEST(BgRoutines, BgprecalcViewByFactor) {
  const ee_f32 k1000 = ee_fpu_cvt_s_w(1000);
  struct Case {
    int32_t sx, sy;
    ee_f32 scale;
    int32_t factor;
  };
  const Case cases[] = {
      {12345, -678, f32(0x3F400000), 1000},  // 0.75
      {12345, -678, f32(0x3F400000), 0},
      {12345, -678, kOneBits, 437},
      {3, -7, f32(0x3F4CCCCD), 333},  // 0.8
      {-64000, 2500, f32(0x3FA00000), 1500},  // 1.25: a nearer layer scrolls faster
  };
  for (const Case& k : cases) {
    bg f;
    f.camera(k.sx, k.sy, k.scale);
    bgprecalc(f.c, k.factor);
    const ee_f32 F = ee_fpu_cvt_s_w(k.factor);
    const ee_f32 wx = ee_fpu_div(ee_fpu_mul(ee_fpu_cvt_s_w(k.sx), F), k1000);
    const ee_f32 wy = ee_fpu_div(ee_fpu_mul(ee_fpu_cvt_s_w(k.sy), F), k1000);
    const ee_f32 ws = ee_fpu_sub(kOneBits, ee_fpu_div(ee_fpu_mul(ee_fpu_sub(kOneBits, k.scale), F), k1000));
    EXPECT_EQ(f.view(BgView::x_scroll), wx.bits) << k.factor;
    EXPECT_EQ(f.view(BgView::y_scroll), wy.bits) << k.factor;
    EXPECT_EQ(f.view(BgView::scale), ws.bits) << k.factor;
    if (k.factor == 1000) {
      EXPECT_EQ(f.view(BgView::x_scroll), ee_fpu_cvt_s_w(k.sx).bits);
      EXPECT_EQ(f.view(BgView::scale), k.scale.bits);
    }
    if (k.factor == 0) {
      EXPECT_EQ(f.view(BgView::x_scroll) & 0x7FFFFFFFu, 0u);
      EXPECT_EQ(f.view(BgView::scale), kOneBits.bits);
    }
    if (k.scale.bits == kOneBits.bits) {
      EXPECT_EQ(f.view(BgView::scale), kOneBits.bits);
    }
    if (k.factor == 333) {
      const ee_f32 divided_first = ee_fpu_mul(ee_fpu_cvt_s_w(k.sx), ee_fpu_div(F, k1000));
      ASSERT_NE(wx.bits, divided_first.bits) << "the case tells the two orders apart";
    }
  }
}

// Through the view: world y less the y scroll, truncated, times the scale, truncated, plus the
// offset, truncated, over 100 toward zero.
TEST(BgRoutines, WorldToScreenY) {
  bg f;
  f.c.st(kView, BgView::y_scroll, f32(0x44BB9000));  // 1500.5
  f.c.st(kView, BgView::scale, f32(0x3F000000));     // 0.5
  f.c.st_u32(core_addr(f.c, brc_sym_BgOffsetY), 0x43700000);  // 240.0
  // 10000 - 1500.5 = 8499.5 -> 8499 -> 4249.5 -> 4249 -> 4489 -> 44
  EXPECT_EQ(BGWorld2ScreenY(f.c, 10000), 44);
  // -5000 - 1500.5 = -6500.5 -> -6500 -> -3250 -> -3010 -> -30
  EXPECT_EQ(BGWorld2ScreenY(f.c, -5000), -30);
  // 1550 - 1500.5 = 49.5 -> 49 -> 24.5 -> 24 -> 264 -> 2
  EXPECT_EQ(BGWorld2ScreenY(f.c, 1550), 2);
}

TEST(BgRoutines, MoveByIdLastMatchAnswersAndAllArePlaced) {
  bg f;
  for (uint32_t i = 0; i < BG_WORKS; ++i)
    f.object(i, i % 3 != 0, int16_t(i % 7), int16_t(i % 41 - 20), int16_t(i % 37), int16_t(i % 5), int16_t(-(int32_t(i) % 3)));
  f.object(100, true, 50, 320, -40, 5, 1);
  f.object(200, false, 50, 320, -40, 100, 2);  // not live: left alone
  f.object(300, true, 50, 10, 10, 32767, -32768);  // the offsets wrap as 16-bit words
  f.object(400, true, 50, -3, 7, 9, 0);             // the last match: its x offset is the answer
  EXPECT_EQ(mybg_addxy(f.c, 50, 4, -3), 9);
  EXPECT_EQ(f.c.ld(f.rec(100), BgWork::x_offset), 9);
  EXPECT_EQ(f.c.ld(f.rec(100), BgWork::y_offset), -2);
  EXPECT_EQ(f.c.ld(f.rec(200), BgWork::x_offset), 100);
  EXPECT_EQ(f.c.ld(f.rec(200), BgWork::y_offset), 2);
  EXPECT_EQ(f.c.ld(f.rec(300), BgWork::x_offset), -32765);
  EXPECT_EQ(f.c.ld(f.rec(300), BgWork::y_offset), 32765);
  EXPECT_EQ(f.c.ld(f.rec(400), BgWork::x_offset), 13);
  // (320 - 9) * 100 and (-40 + -2) * -100: a positive dx moves to -x, a negative dy down.
  EXPECT_EQ(f.c.ld(f.rec(100), BgWork::world_x), 31100);
  EXPECT_EQ(f.c.ld(f.rec(100), BgWork::world_y), 4200);
  f.expect_all_placed();

  // An id no live record has: 0, and still every record is placed again.
  for (uint32_t i = 0; i < BG_WORKS; ++i) f.c.st(f.rec(i), BgWork::world_x, 7);
  const uint32_t offsets_before = f.c.ld(f.rec(100), BgWork::x_offset);
  EXPECT_EQ(mybg_addxy(f.c, 99, 4, 4), 0);
  EXPECT_EQ(uint32_t(f.c.ld(f.rec(100), BgWork::x_offset)), offsets_before);
  f.expect_all_placed();
  EXPECT_EQ(f.c.ld(f.rec(0), BgWork::flags), 0x80) << "the flags are read, never written";
}

TEST(BgRoutines, SetXAndYByIdThenAllArePlaced) {
  struct Case {
    bool y;
    int32_t value;
    int16_t x_after, y_after;
  };
  const Case cases[] = {{false, 25, 25, 3}, {true, -12, 6, -12}, {false, 70000, 4464, 3}};  // 70000 kept as 16 bits
  for (const Case& k : cases) {
    bg f;
    f.object(5, true, 8, 100, 50, 6, 3);
    f.object(6, false, 8, 100, 50, 6, 3);
    f.object(7, true, 9, 100, 50, 6, 3);
    if (k.y) mybg_sety(f.c, 8, k.value);
    else mybg_setx(f.c, 8, k.value);
    EXPECT_EQ(f.c.ld(f.rec(5), BgWork::x_offset), k.x_after) << k.value;
    EXPECT_EQ(f.c.ld(f.rec(5), BgWork::y_offset), k.y_after) << k.value;
    for (uint32_t i : {6u, 7u}) {
      EXPECT_EQ(f.c.ld(f.rec(i), BgWork::x_offset), 6) << "record " << i << " is dead or another id";
      EXPECT_EQ(f.c.ld(f.rec(i), BgWork::y_offset), 3);
    }
    f.expect_all_placed();
  }
}

// With no stage loaded the record pointer is 0: each move stops naming itself instead of writing
// from the bottom of memory.
TEST(BgRoutines, MovesWithoutBackgroundObjectsTrap) {
  bg f;
  f.c.st_u32(core_addr(f.c, brc_sym_BgWork_ptr), 0);
  f.c.st_u32(0x40, 0x11223344);
  EXPECT_EQ(brc_test::trap_what([&] { mybg_addxy(f.c, 1, 1, 1); }), "mybg_addxy: no background objects (BgWork is 0)");
  EXPECT_EQ(brc_test::trap_what([&] { mybg_setx(f.c, 1, 1); }), "mybg_setx: no background objects (BgWork is 0)");
  EXPECT_EQ(brc_test::trap_what([&] { mybg_sety(f.c, 1, 1); }), "mybg_sety: no background objects (BgWork is 0)");
  EXPECT_EQ(f.c.ld_u32(0x40), 0x11223344u);
}

TEST(BgRoutines, StageSideByDirectionAndX) {
  struct Case {
    uint8_t dir;
    int32_t x, side;
  };
  const Case cases[] = {{1, -20000, 0}, {1, -19999, 1}, {1, 50000, 1}, {0, 19999, 1}, {0, 20000, 0},
                        {0, -50000, 1}, {2, 0, 0},      {2, -19999, 0}, {255, 19999, 0}};
  bg f;
  for (const Case& k : cases) {
    f.c.st(kWork, CharacterWork::direction, k.dir);
    f.c.st(kWork, CharacterWork::posx, k.x);
    EXPECT_EQ(mlstageside(f.c, kWork), k.side) << int(k.dir) << " at " << k.x;
  }
}

// Stage 7's eyes. Layer words 0..39 hold 0x500 + n (layer 14 holds 0, which showing leaves 0);
// patterns 1 to 8 name layers from their three bytes, 9 and 10 from the nine.
struct eyes : bg {
  eyes() {
    for (uint32_t n = 0; n < 40; ++n) c.st_u32(kLayers + 4 * n, n == 14 ? 0 : 0x500 + n);
    for (uint32_t i = 0; i < 27; ++i) c.st_u8(core_addr(c, brc_sym_VEEyeLayers) + i, uint8_t(11 + i % 20));
    c.st_u8(core_addr(c, brc_sym_VEEyeLayers) + 2 * 3 + 1, 14);  // pattern 2's second step: a layer word 0
    c.st_u8(core_addr(c, brc_sym_VEEyeLayers) + 5 * 3 + 2, 31);  // pattern 5's last: not an eye layer
    const uint8_t nine[9] = {30, 29, 11, 12, 7, 13, 20, 21, 22};
    for (uint32_t i = 0; i < 9; ++i) c.st_u8(core_addr(c, brc_sym_VEEyeLayers9) + i, nine[i]);
  }
  void set(uint8_t pattern, uint8_t step) {
    c.st_u8(core_addr(c, brc_sym_VEEyePattern), pattern);
    c.st_u8(core_addr(c, brc_sym_VEEyeStep), step);
  }
  std::string state() {
    return std::to_string(c.ld_u8(core_addr(c, brc_sym_VEEyePattern))) + "/" +
           std::to_string(c.ld_u8(core_addr(c, brc_sym_VEEyeStep)));
  }
  // The eye layers shown (bit 31), after checking every eye word is its low 12 bits otherwise and
  // the words outside 11..30 are untouched.
  std::vector<int> shown() {
    std::vector<int> out;
    for (uint32_t n = 0; n < 40; ++n) {
      const uint32_t w = c.ld_u32(kLayers + 4 * n);
      const uint32_t plain = n == 14 ? 0 : 0x500 + n;
      if (n < 11 || n > 30) EXPECT_EQ(w, plain) << "layer " << n;
      else if (w == (plain | 0x80000000u)) out.push_back(int(n));
      else EXPECT_EQ(w, plain & 0xFFF) << "layer " << n;
    }
    return out;
  }
};

// A seed whose next draw gives pattern p.
uint32_t seed_for(uint32_t p) {
  for (uint32_t s = 1;; ++s)
    if ((s * RANDOM_MULTIPLIER + RANDOM_INCREMENT) % 65536 % 11 == p) return s;
}

TEST(BgRoutines, EyesIdleDrawTheNextPattern) {
  for (uint32_t p = 0; p <= 10; ++p) {
    eyes f;
    f.set(0, 0);
    for (uint32_t n = 11; n <= 30; ++n) f.c.st_u32(kLayers + 4 * n, (n == 14 ? 0 : 0x500 + n) | 0x80000000u);
    const uint32_t seed = seed_for(p);
    f.c.st_u32(brc_sym_RandomSeed, seed);
    VEEye_Execute(f.c);
    EXPECT_EQ(f.state(), std::to_string(p) + "/0");
    EXPECT_EQ(f.c.ld_u32(brc_sym_RandomSeed), seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT) << "one draw";
    EXPECT_EQ(f.shown(), std::vector<int>{}) << "an idle call hides every eye";
  }
}

TEST(BgRoutines, EyesRunTheirPatternsSteps) {
  struct Case {
    uint8_t pattern;
    std::vector<std::vector<int>> shown;  // per call
  };
  // Pattern p's step s is byte p * 3 + s: 11 + (p * 3 + s) % 20, but for the planted 14 and 31.
  const Case cases[] = {
      {1, {{}, {15}, {16}}},  // layer 14 again
      {2, {{17}, {}, {19}}},  // layer 14's word is 0: showing it leaves it 0
      {5, {{26}, {27}, {}}},  // 31 is no eye layer: all hidden
      {8, {{15}, {16}, {17}}},
      {9, {{30}, {29}, {11}, {12}, {}, {13}, {20}, {21}, {22}}},
      {10, {{30}, {29}, {11}, {12}, {}, {13}, {20}, {21}, {22}}},
  };
  for (const Case& k : cases) {
    eyes f;
    f.set(k.pattern, 0);
    const uint32_t seed = 0x1234;
    f.c.st_u32(brc_sym_RandomSeed, seed);
    for (size_t i = 0; i < k.shown.size(); ++i) {
      VEEye_Execute(f.c);
      EXPECT_EQ(f.shown(), k.shown[i]) << "pattern " << int(k.pattern) << " call " << i;
      const bool last = i + 1 == k.shown.size();
      EXPECT_EQ(f.state(), last ? "0/0" : std::to_string(k.pattern) + "/" + std::to_string(i + 1));
    }
    EXPECT_EQ(f.c.ld_u32(brc_sym_RandomSeed), seed) << "no draw while a pattern runs";
    VEEye_Execute(f.c);
    EXPECT_NE(f.c.ld_u32(brc_sym_RandomSeed), seed) << "idle again: the next call draws";
  }
}

// The routines only the game's tables reach answer to their own types.
TEST(BgRoutines, TableRoutinesAnswerToTheirTypes) {
  bg f;
  for (const core_fn_def& d : brc_fns_bg_routines) f.t.register_fn(d);
  f.object(0, true, 3, 10, 20, 1, 2);
  EXPECT_EQ(call_indirect<BgLayerMoveFn>(f.c, core_fn_addr(f.c, mybg_addxy), 3, 1, 1), 1);
  call_indirect<BgLayerSetFn>(f.c, core_fn_addr(f.c, mybg_setx), 3, 40);
  EXPECT_EQ(f.c.ld(f.rec(0), BgWork::x_offset), 40);
  f.c.st(kWork, CharacterWork::direction, uint8_t(1));
  EXPECT_EQ(call_indirect<WorkSideFn>(f.c, core_fn_addr(f.c, mlstageside), kWork), 1);
  EXPECT_NE(brc_test::trap_of([&] { call_indirect<BgLayerMoveFn>(f.c, core_fn_addr(f.c, mybg_sety), 3, 1, 1); }),
            WASM_RT_TRAP_NONE);
}

}  // namespace bg_routines_test
