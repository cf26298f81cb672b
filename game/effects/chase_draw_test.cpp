#include "game/effects/chase_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/random.h"
#include "game/battle/screen.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/effects/bg_routines.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/draw_list.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/chase_draw.h"
#include "game/system/rows/jobs.h"
#include "testing/core_kit.h"
#include "testing/host_kit.h"
#include "testing/draw_trace.h"

namespace chase_draw_test {

constexpr uint32_t kScreen = 0x1800000;  // the test's own room, clear of the rows
constexpr uint32_t kView = 0x1800100;
constexpr uint64_t kAdditive = 0x8000000048;  // the blend word of mode 1

// A memory ready for draw calls, with the chase's rows, a camera at scroll 0 and scale 1 and the
// background's screen y offset 50 pixels.
struct chase {
  brc_test::test_host t;
  Core& c = t.h.core;
  chase() {
    draw_kit::ready_list(t, c);
    c.st_u32(t.place(brc_sym_ScreenWork_ptr), kScreen);
    c.st(kScreen, ScreenWork::scale_x, ee_f32{0x3F800000});
    c.st_u32(t.place(brc_sym_BgView_ptr), kView);
    t.place(brc_sym_ScrollX);
    t.place(brc_sym_ScrollY);
    c.st_u32(t.place(brc_sym_BgOffsetY), 0x459C4000);  // 5000.0: world y 0 is screen y 50
    t.place(brc_sym_ChaseScroll);
    t.place(brc_sym_ChaseStrength);
    t.place(brc_sym_WaterFalls);
  }
  uint32_t fall(uint32_t k) { return core_addr(c, brc_sym_WaterFalls) + WaterFall::bytes * k; }
};

// GS colour: channels as given, alpha (a + 1) / 2.
constexpr uint32_t gs(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return r | g << 8 | b << 16 | ((a + 1) >> 1) << 24;
}

TEST(ChaseDraw, StreakIsTwoStripsAboutItsCentre) {
  struct Case {
    int32_t x, y, size;
    float half, up, down;
  };
  // size / 200 to each side, size / 100 up, size / 5 down, each divided before the conversion.
  const Case cases[] = {{100, 200, 300, 1, 3, 60}, {-20, 7, 1090, 5, 10, 218}, {640, 480, 399, 1, 3, 79}};
  for (const Case& k : cases) {
    chase f;
    const uint32_t a = 0x25;
    TokorotenDraw(f.c, k.x, k.y, k.size, (a << 25) - 1, (a << 25) - 0x800000);
    const uint32_t centre = gs(0x4A, 0xFF, 0xFF, 0xFF), edge = gs(0x49, 0x80, 0, 0);
    const float x = float(k.x), y = float(k.y);
    const std::vector<std::vector<draw_trace::vertex>> want = {
        {{x - k.half, y, edge, 0, 0}, {x, y - k.up, edge, 0, 0}, {x, y, centre, 0, 0}, {x + k.half, y, edge, 0, 0}},
        {{x - k.half, y, edge, 0, 0}, {x, y + k.down, edge, 0, 0}, {x, y, centre, 0, 0}, {x + k.half, y, edge, 0, 0}},
    };
    const auto got = draw_trace::trace(f.c);
    ASSERT_EQ(got.size(), 2u) << k.size;
    for (size_t s = 0; s < 2; ++s) {
      EXPECT_EQ(got[s].k, draw_trace::kind::strip);
      EXPECT_EQ(got[s].v, want[s]) << k.size << " strip " << s;
      EXPECT_EQ(got[s].depth, 300.0f);
      EXPECT_EQ(got[s].alpha, kAdditive) << "drawn additively";
    }
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL) << "the blending put back";
  }
}

// A planted ring (amplitude 64 + (k x 37) % 128 at k) read from index 50, so the rows wrap round it.
void plant_ring(chase& f, int32_t index) {
  for (uint32_t k = 0; k < 64; ++k) f.c.st(f.fall(0), WaterFall::ring.at(k), uint8_t(64 + (k * 37) % 128));
  f.c.st(f.fall(0), WaterFall::ring_index, index);
}

// The band's rows, worked from the figures: row i at x0 + i dx, y from the base, reach w (core) and
// w2 (border) from the ring.
struct band_row {
  float x, y;
  int32_t w, w2;
};

std::vector<band_row> band(int32_t base, int32_t x0, int32_t dx, const uint8_t* amp) {
  std::vector<band_row> rows;
  const int32_t c0 = base * 32 - 11520, step = (2 * base - 1200) / -3;
  for (int32_t i = 0; i < 32; ++i)
    rows.push_back({float(x0 + i * dx), float((c0 + i * step) / 32), int32_t(amp[i] * (0.7 - i * 0.02)),
                    int32_t(amp[i] * (1.5 - i * 0.04))});
  return rows;
}

TEST(ChaseDraw, WaterfallBandBelowAndAboveTheWrap) {
  struct Case {
    int32_t scroll, strength;
    int32_t base;                  // the band's base after the wrap
    float y0, y1, y31;             // rows 0, 1 and 31 worked by hand
  };
  // base 100: c0 -8320, step 333: -260, -7987 / 32 = -249, (-8320 + 10323) / 32 = 62.
  // 2150 wraps to 950: c0 18880, step -233: 590, 582, (18880 - 7223) / 32 = 364.
  const Case cases[] = {{0, 100, 100, -260, -249, 62}, {2050, 37, 950, 590, 582, 364}};
  for (const Case& k : cases) {
    chase f;
    plant_ring(f, 50);
    f.c.st(f.fall(2), WaterFall::x, 200);
    f.c.st(f.fall(2), WaterFall::x_step, -3);
    f.c.st(f.fall(2), WaterFall::y_offset, 50);
    f.c.st(f.fall(2), WaterFall::ring_index, 9);
    f.c.st_u32(core_addr(f.c, brc_sym_ChaseScroll), uint32_t(k.scroll));
    f.c.st_u32(core_addr(f.c, brc_sym_ChaseStrength), uint32_t(k.strength));
    const uint32_t seed = 0xBEEF;
    f.c.st_u32(brc_sym_RandomSeed, seed);
    WaterFallDraw(f.c, f.fall(2));

    const uint32_t next = seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    EXPECT_EQ(f.c.ld_u32(brc_sym_RandomSeed), next) << "one draw";
    uint8_t ring[64];
    for (uint32_t r = 0; r < 64; ++r) ring[r] = f.c.ld(f.fall(0), WaterFall::ring.at(r));
    EXPECT_EQ(ring[50], uint8_t((next & 127) + 64)) << "the first band's ring refilled at its index";
    uint8_t amp[32];
    for (uint32_t i = 0; i < 32; ++i) amp[i] = ring[(50 + i) & 63];
    const auto rows = band(k.base, 200, -3, amp);
    EXPECT_EQ(rows[0].y, k.y0);
    EXPECT_EQ(rows[1].y, k.y1);
    EXPECT_EQ(rows[31].y, k.y31);

    const auto got = draw_trace::trace(f.c);
    ASSERT_EQ(got.size(), 4u);
    std::vector<draw_trace::vertex> core_a, core_b, edge_a, edge_b;
    for (int32_t i = 0; i < 32; ++i) {
      const band_row& r = rows[size_t(i)];
      const uint32_t a = uint32_t(k.strength * (255 - 8 * i) / 100);
      const uint32_t centre = gs(a, 0xFF, 0xFF, 0xFF), rim = gs(a, 0xFF, uint32_t(0xF0 - 3 * i), 0);
      const uint32_t gone = gs(0, 0xFF, 0, 0);
      core_a.push_back({r.x, r.y, centre, 0, 0});
      core_a.push_back({r.x, r.y + float(r.w), rim, 0, 0});
      core_b.push_back({r.x, r.y, centre, 0, 0});
      core_b.push_back({r.x, r.y - float(r.w), rim, 0, 0});
      edge_a.push_back({r.x, r.y + float(r.w2), gone, 0, 0});
      edge_a.push_back({r.x, r.y + float(r.w), rim, 0, 0});
      edge_b.push_back({r.x, r.y - float(r.w2), gone, 0, 0});
      edge_b.push_back({r.x, r.y - float(r.w), rim, 0, 0});
    }
    EXPECT_EQ(got[0].v, core_a) << "the core below the centre line";
    EXPECT_EQ(got[1].v, core_b) << "the core above it";
    EXPECT_EQ(got[2].v, edge_a) << "the border below";
    EXPECT_EQ(got[3].v, edge_b) << "the border above";
    for (const auto& p : got) {
      EXPECT_EQ(p.k, draw_trace::kind::strip);
      EXPECT_EQ(p.depth, 320.0f);
      EXPECT_EQ(p.alpha, kAdditive);
    }
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    EXPECT_EQ(f.c.ld(f.fall(2), WaterFall::ring_index), 8) << "the given band counts its own index down";
    EXPECT_EQ(f.c.ld(f.fall(0), WaterFall::ring_index), 50) << "the shared index is only read";
  }
}

// One field of the chase: the six bands in order. The shared ring index falls once (by the first
// band), each other band counts its own; one draw per band, four strips each.
TEST(ChaseDraw, SixBandsInAField) {
  chase f;
  plant_ring(f, 0);
  for (uint32_t k = 1; k < WATER_FALLS; ++k) {
    f.c.st(f.fall(k), WaterFall::ring_index, int32_t(10 * k));
    for (uint32_t r = 0; r < 64; ++r) f.c.st(f.fall(k), WaterFall::ring.at(r), uint8_t(7));
  }
  f.c.st_u32(core_addr(f.c, brc_sym_ChaseStrength), uint32_t(100));
  const uint32_t seed = 77;
  f.c.st_u32(brc_sym_RandomSeed, seed);
  for (uint32_t k = 0; k < WATER_FALLS; ++k) WaterFallDraw(f.c, f.fall(k));
  EXPECT_EQ(draw_trace::seed_steps(seed, f.c.ld_u32(brc_sym_RandomSeed)), 6);
  EXPECT_EQ(draw_trace::trace(f.c).size(), 24u);
  EXPECT_EQ(f.c.ld(f.fall(0), WaterFall::ring_index), 63) << "0 counts down to 63";
  for (uint32_t k = 1; k < WATER_FALLS; ++k) {
    EXPECT_EQ(f.c.ld(f.fall(k), WaterFall::ring_index), int32_t(10 * k - 1)) << k;
    for (uint32_t r = 0; r < 64; ++r) EXPECT_EQ(f.c.ld(f.fall(k), WaterFall::ring.at(r)), 7) << k << " ring " << r;
  }
  // Band 0 wrote index 0 first, then every later band the index it found, 63.
  uint32_t s = seed;
  s = s * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  EXPECT_EQ(f.c.ld(f.fall(0), WaterFall::ring.at(0)), uint8_t((s & 127) + 64));
  for (int i = 0; i < 5; ++i) s = s * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
  EXPECT_EQ(f.c.ld(f.fall(0), WaterFall::ring.at(63)), uint8_t((s & 127) + 64)) << "the last band's draw";
}

}  // namespace chase_draw_test
