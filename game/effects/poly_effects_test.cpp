// The polygon effects' areas, the spark trails and the sky-dash ring: the areas by where the arenas
// put them, the trail by the words it leaves, the ring from the draw list.
#include "game/effects/poly_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/battle/battle_kit.h"
#include "game/effects/poly_kit.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/sprite_arg.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/heap.h"
#include "testing/core_kit.h"
#include "testing/draw_trace.h"

namespace poly_effects_test {

// --- The areas ---------------------------------------------------------------------------------------

// Each area from the scratchpad while it has room, else the main arena; with room in neither, a trap
// naming the block, its word left as it was.
TEST(PolyEffects, TheAreasComeFromTheScratchpadThenTheArena) {
  struct Case {
    const char* what;
    uint32_t scratch_used, arena_used;  // of 0x4000 and 0x2000
    uint32_t vertex, lightning;         // 0: the call traps
  };
  constexpr uint32_t kArena = 0x800000;
  constexpr uint32_t kKept = 0xDEAD;
  const Case cases[] = {
      {"both fit the scratchpad", 0x100, 0, 0x70000100, 0x70000540},
      {"only the vertex list fits", 0x3000, 0, 0x70003000, kArena},
      {"neither fits: the arena", 0x3C00, 0x100, kArena + 0x100, kArena + 0x540},
      {"the arena takes the list, then is full", 0x3C00, 0x1000, kArena + 0x1000, 0},
      {"nothing left", 0x4000, 0x2000, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    brc_test::test_core t;
    const uint32_t heap = t.place(brc_sym_HeapState);
    const uint32_t vertex = t.place(brc_sym_PolyEffVertex);
    const uint32_t lightning = t.place(brc_sym_LightningWork_ptr);
    t.c.st(heap, HeapState::base, kArena);
    t.c.st(heap, HeapState::current, kArena + k.arena_used);
    t.c.st(heap, HeapState::end, kArena + 0x2000);
    t.c.st(heap, HeapState::scratch, SCRATCHPAD_BASE + k.scratch_used);
    t.c.st_u32(vertex, kKept);
    t.c.st_u32(lightning, kKept);
    if (k.vertex != 0) {
      EXPECT_EQ(PolyEffInit(t.c), k.vertex);
    } else {
      EXPECT_EQ(brc_test::trap_what([&] { PolyEffInit(t.c); }),
                "PolyEffInit: the work arena has no room for \"NLVERTEX00\"");
    }
    if (k.lightning != 0) {
      EXPECT_EQ(Poly_Effect_Initial(t.c), k.lightning);
    } else {
      EXPECT_EQ(brc_test::trap_what([&] { Poly_Effect_Initial(t.c); }),
                "Poly_Effect_Initial: the work arena has no room for \"lwork\"");
    }
    EXPECT_EQ(t.c.ld_u32(vertex), k.vertex != 0 ? k.vertex : kKept);
    EXPECT_EQ(t.c.ld_u32(lightning), k.lightning != 0 ? k.lightning : kKept);
  }
}

// --- The spark trails --------------------------------------------------------------------------------

constexpr uint32_t kSpark = battle_kit::work(battle_kit::kEffects, 7);

struct trail {
  brc_test::test_core t;
  Core& c = t.c;
  uint32_t base = t.place(brc_sym_SparkTrail);
  trail() { clib_initial_data(c, 0x5B0000, 0x640000); }
  uint32_t entry(int32_t slot, uint32_t k) { return base + 256 * uint32_t(slot) + SparkTrailEntry::bytes * k; }
  void spark(int16_t slot, int32_t index, int32_t x, int32_t y) {
    c.st(kSpark, CharacterWork::actwork, slot);
    c.st(kSpark, CharacterWork::actvalue2, index);
    c.st(kSpark, CharacterWork::posx, x);
    c.st(kSpark, CharacterWork::posy, y);
  }
  void point(int32_t slot, uint32_t k, int32_t x, int32_t y) {
    c.st(entry(slot, k), SparkTrailEntry::x, x);
    c.st(entry(slot, k), SparkTrailEntry::y, y);
  }
};

// The new point after the newest (the index wrapping 15 -> 0), its normal (dy, -dx) / length in EE
// singles: the divide truncates, so 0.8 and -0.6 come out one unit below the nearest singles; a step
// of nothing divides by zero into the largest singles of the quotients' signs.
TEST(SparkTrail, EachPointTakesTheNormalOfItsStep) {
  struct Case {
    const char* what;
    int16_t slot;
    int32_t index;
    int32_t from_x, from_y, x, y;
    uint32_t written;
    uint32_t nx, ny;
  };
  const Case cases[] = {
      {"index 15 wraps to entry 0", 3, 15, 1000, 2000, 1300, 2400, 0, 0x3F4CCCCC, 0xBF199999},
      {"a step left and up", 1, 4, 1300, 2400, 1000, 2000, 5, 0xBF4CCCCC, 0x3F199999},
      {"straight down, the last slot", 16, 0, -500, 0, -500, 700, 1, 0x3F800000, 0x80000000},
      {"no step at all", 9, 7, 4242, -4242, 4242, -4242, 8, 0x7F7FFFFF, 0xFF7FFFFF},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    trail f;
    f.point(k.slot, uint32_t(k.index), k.from_x, k.from_y);
    f.spark(k.slot, k.index, k.x, k.y);
    const auto others = battle_kit::bytes(f.c, f.entry(k.slot, 0), 256);
    SetHibanaVertex(f.c, kSpark);
    EXPECT_EQ(f.c.ld(kSpark, CharacterWork::actvalue2), int32_t(k.written));
    const uint32_t e = f.entry(k.slot, k.written);
    EXPECT_EQ(f.c.ld(e, SparkTrailEntry::x), k.x);
    EXPECT_EQ(f.c.ld(e, SparkTrailEntry::y), k.y);
    EXPECT_EQ(f.c.ld(e, SparkTrailEntry::nx).bits, k.nx);
    EXPECT_EQ(f.c.ld(e, SparkTrailEntry::ny).bits, k.ny);
    const auto after = battle_kit::bytes(f.c, f.entry(k.slot, 0), 256);
    for (const uint32_t at : battle_kit::differ(after, others))
      EXPECT_EQ(at / SparkTrailEntry::bytes, k.written) << at;
  }
}

// Sixteen calls fill the ring once round, each point from the one before.
TEST(SparkTrail, SixteenCallsGoOnceRound) {
  trail f;
  f.spark(2, 15, 0, 0);
  f.point(2, 15, 0, 0);
  for (int32_t i = 1; i <= 16; ++i) {
    f.c.st(kSpark, CharacterWork::posx, 100 * i);
    SetHibanaVertex(f.c, kSpark);
  }
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(f.c.ld(f.entry(2, k), SparkTrailEntry::x), int32_t(100 * (k + 1))) << k;
    EXPECT_EQ(f.c.ld(f.entry(2, k), SparkTrailEntry::ny).bits, 0xBF800000u) << k;  // -1: a step along +x
  }
  EXPECT_EQ(f.c.ld(kSpark, CharacterWork::actvalue2), 15);
}

// A slot outside 1..16 names the work and writes nothing.
TEST(SparkTrail, ASlotOutsideTheTrailsTraps) {
  for (const int16_t slot : {int16_t(0), int16_t(17), int16_t(-1)}) {
    trail f;
    f.spark(slot, 3, 100, 100);
    const auto before = battle_kit::bytes(f.c, f.base, 18 * 256);
    char want[96];
    std::snprintf(want, sizeof want, "SetHibanaVertex: work 0x%08x has trail slot %d, outside 1-16", kSpark, slot);
    EXPECT_EQ(brc_test::trap_what([&] { SetHibanaVertex(f.c, kSpark); }), want);
    EXPECT_EQ(battle_kit::bytes(f.c, f.base, 18 * 256), before);
    EXPECT_EQ(f.c.ld(kSpark, CharacterWork::actvalue2), 3);
  }
}

// --- The sky-dash ring -------------------------------------------------------------------------------

constexpr double kPi = 3.14159265358979323846;

// Where a band's point lands, worked in doubles: the point (r sin a, r cos a, z) turned about Y by
// theta (x' = x cos + z sin, z' = z cos - x sin) and seen from 500 units (x' and y by 500 / (z' + 500)).
struct landing {
  double x, y, z;
};
landing land(double r, double z, int32_t a, uint32_t theta) {
  const double pa = 2 * kPi * a / 65536, th = 2 * kPi * theta / 65536;
  const double px = std::sin(pa) * r, py = std::cos(pa) * r;
  const double tx = px * std::cos(th) + z * std::sin(th);
  const double tz = z * std::cos(th) - px * std::sin(th);
  const double f = 500 / (tz + 500);
  return {tx * f, py * f, tz};
}

struct sky : poly_kit::effect_draw {
  sky() : effect_draw(brc_fns_poly_effects, &PolySkyDashEffectDraw) { c.st(w, CharacterWork::alpha, uint8_t(200)); }
  std::vector<draw_trace::prim> draw(int16_t t, uint8_t facing) {
    c.st(w, CharacterWork::acttime, t);
    c.st(w, CharacterWork::direction, facing);
    const auto drawn = effect_draw::draw();
    EXPECT_EQ(c.ld_u64(brc_sym_BlendWord), BLEND_NORMAL);
    return drawn;
  }
};

// The rings at t = 0, 10 and 20, both facings: 32 strips of six vertices (inner,
// middle and outer band, each at the sector's start and end), every vertex in the pixel the worked
// landing puts it in, the strip's key by its first vertex's side of the turned plane, the bands'
// colours in GS order by the opacity.
TEST(SkyDash, TheRingsWidenOverTwentyFields) {
  struct Case {
    int16_t t;
    double u, a, v;  // the bands' radii
  };
  const Case cases[] = {{0, 0, 0, 80}, {10, 30, 80, 130}, {20, 60, 180, 180}};
  sky f;
  const float fsx = draw_trace::as_float(f.sx.bits), fsy = draw_trace::as_float(f.sy.bits);
  const uint32_t colours[3] = {0x00FF8000, 0x64FFE0D0, 0x0DFF8000};  // alpha 0, (200 + 1) / 2, (25 + 1) / 2
  for (const Case& k : cases)
    for (const uint8_t facing : {uint8_t(1), uint8_t(0)}) {
      SCOPED_TRACE(testing::Message() << "t " << k.t << " facing " << int(facing));
      const uint32_t theta = facing == 1 ? 0xCF00 : 0x3100;
      const auto drawn = f.draw(k.t, facing);
      ASSERT_EQ(drawn.size(), 32u);
      int near = 0;
      for (uint32_t s = 0; s < 32; ++s) {
        const draw_trace::prim& p = drawn[s];
        EXPECT_EQ(p.k, draw_trace::kind::strip);
        ASSERT_EQ(p.v.size(), 6u);
        const double radii[3] = {k.u, k.a, k.v};
        for (uint32_t band = 0; band < 3; ++band)
          for (uint32_t end = 0; end < 2; ++end) {
            const int32_t angle = int32_t((s + end) * 2048 & 0xF800);
            const landing l = land(radii[band], 0.4 * radii[band] - 6, angle, theta);
            const draw_trace::vertex& v = p.v[2 * band + end];
            EXPECT_TRUE(draw_trace::in_pixel(v.x, fsx + l.x)) << s << " " << band << " " << end;
            EXPECT_TRUE(draw_trace::in_pixel(v.y, fsy + l.y)) << s << " " << band << " " << end;
            EXPECT_EQ(v.rgba, colours[band]);
          }
        const landing first = land(k.u, 0.4 * k.u - 6, int32_t(s * 2048), theta);
        EXPECT_EQ(p.depth, first.z < 0 ? 92.0f : 160.0f) << s;
        near += p.depth == 92.0f ? 1 : 0;
      }
      if (k.t == 0) {
        EXPECT_EQ(near, 32) << "every inner point at the centre lies before the plane";
      } else if (k.t == 20) {
        EXPECT_TRUE(near > 0 && near < 32) << "the near half in front, the far half behind";
      }
    }
}

// Facing -x turns the other way (0x3100 = -0xCF00): the ring is the mirror of facing +x's about the
// work's screen x (within the whole pixel each side is cut to), strip s against strip 31 - s with each
// pair's ends swapped.
TEST(SkyDash, TheFacingsMirrorEachOther) {
  sky f;
  const float fsx = draw_trace::as_float(f.sx.bits);
  const auto plus = f.draw(13, 1), minus = f.draw(13, 0);
  ASSERT_EQ(plus.size(), 32u);
  ASSERT_EQ(minus.size(), 32u);
  for (uint32_t s = 0; s < 32; ++s)
    for (uint32_t i = 0; i < 6; ++i) {
      const draw_trace::vertex& m = minus[s].v[i];
      const draw_trace::vertex& p = plus[31 - s].v[i ^ 1];
      EXPECT_NEAR(m.x - fsx, -(p.x - fsx), 1.0) << s << " " << i;
      EXPECT_EQ(m.y, p.y) << s << " " << i;
    }
}

// The colours come through the fade, and the current colour is the fade's grey again afterwards.
TEST(SkyDash, TheColoursFollowTheFade) {
  sky f;
  const uint32_t state = core_addr(f.c, brc_sym_ColorState);
  f.c.st(state, ColorState::fade_value, ee_f32{0x3F000000});  // 0.5
  gCurrentColorSetARBG(f.c, 0x123456);
  const auto drawn = f.draw(5, 1);
  ASSERT_EQ(drawn.size(), 32u);
  gCurrentColorSetARBG(f.c, 0x0080FF);
  const uint32_t blue = gCurrentColorGet(f.c);
  gCurrentColorSetARBG(f.c, 0xD0E0FF);
  const uint32_t pale = gCurrentColorGet(f.c);
  gCurrentColorClear(f.c);
  const uint32_t grey = f.c.ld(state, ColorState::current);
  auto gs = [](uint32_t rgb, uint32_t a) { return a << 24 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); };
  EXPECT_NE(blue & 0xFFFFFF, 0x0080FFu) << "the fade darkens";
  EXPECT_EQ(drawn[7].v[0].rgba, gs(blue, 0));
  EXPECT_EQ(drawn[7].v[3].rgba, gs(pale, 0x64));
  EXPECT_EQ(drawn[7].v[5].rgba, gs(blue, 0x0D));
  f.c.st(state, ColorState::current, 0x55u);
  f.draw(5, 1);
  EXPECT_EQ(f.c.ld(state, ColorState::current), grey) << "reset to the grey";
}

}  // namespace poly_effects_test
