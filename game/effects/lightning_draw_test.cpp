// The bolt, the rush cancel's ring and the kill beam: the bolt by the nodes it leaves in the lightning
// area and the random numbers it draws from each generator, all three by what they put on the draw list.
#include "game/effects/lightning_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/effects/poly_kit.h"
#include "game/effects/rows/lightning_draw.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace lightning_draw_test {

using draw_trace::in_pixel;
using draw_trace::kind;
using draw_trace::prim;

constexpr uint64_t kAdditive = 0x8000000048;
constexpr uint32_t kReent = 0x960000;  // the C library's record, clear of the kit's areas
constexpr uint32_t kBreak = 0x980000;
constexpr uint32_t kColumnColours[5] = {0x2040FF, 0x6080FF, 0xF0F0FF, 0x6080FF, 0x2040FF};
constexpr int32_t kSegments = 118;
constexpr int32_t kBuildDraws = 1 + 9 + 2 * kSegments;  // the start, the roots, two a child
constexpr int32_t kJitterDraws = 2 * kSegments;

ee_f32 single(int32_t i) { return ee_fpu_cvt_s_w(i); }

std::vector<int32_t> random_draws(uint32_t seed, int n) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) {
    seed = seed * RANDOM_MULTIPLIER + RANDOM_INCREMENT;
    out.push_back(int32_t(seed & 0xFFFF));
  }
  return out;
}
uint32_t next_rand(uint32_t seed) { return seed * 1103515245u + 12345u; }
int32_t rand_steps(uint32_t before, uint32_t after) {
  for (int32_t n = 0; n < 4096; ++n, before = next_rand(before))
    if (before == after) return n;
  return -1;
}

void expect_same(const std::vector<prim>& a, const std::vector<prim>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].k, b[i].k) << i;
    EXPECT_EQ(a[i].depth, b[i].depth) << i;
    EXPECT_EQ(a[i].alpha, b[i].alpha) << i;
    EXPECT_EQ(a[i].v, b[i].v) << i;
  }
}

// A drawer of this module on the polygon effects' kit.
struct drawer : poly_kit::effect_draw {
  template <class Fn>
  explicit drawer(Fn* fn) : effect_draw(brc_fns_lightning_draw, fn) {}
  float cx() const { return draw_trace::as_float(sx.bits); }
  float cy() const { return draw_trace::as_float(sy.bits); }
  std::vector<prim> draw_at(int16_t t) {
    c.st(w, CharacterWork::acttime, t);
    return draw();
  }
};

// The bolt's drawer with its work area, its column colours and the C library's data; both generators
// seeded by the test.
struct bolt : drawer {
  uint32_t area = 0;
  uint32_t pass = t.place(brc_sym_LightningPass);
  bolt(uint32_t random_seed, uint32_t rand_seed) : drawer(&LightningEffectDraw) {
    t.place(brc_sym_LightningWork_ptr);
    const uint32_t colours = t.place(brc_sym_LightningColours);
    for (uint32_t k = 0; k < 5; ++k) c.st_u32(colours + 4 * k, kColumnColours[k]);
    clib_initial_data(c, kReent, kBreak);
    area = Poly_Effect_Initial(c);
    c.st_u32(brc_sym_RandomSeed, random_seed);
    clib::srand(c, rand_seed);
  }
  uint32_t random_seed() const { return c.ld_u32(brc_sym_RandomSeed); }
  uint32_t rand_seed() { return c.ld(clib::errno_addr(c), ReentRecord::rand_seed); }
  rec_addr<LightningNode> node(uint32_t i) const { return LightningArea::node.at(i).in(area); }
  uint16_t link(uint32_t i) const { return c.ld(node(i), LightningNode::link); }
  uint32_t parent(uint32_t i) const { return link(i) & LIGHTNING_PARENT; }
  int32_t angle(uint32_t i) const { return c.ld(node(i), LightningNode::angle); }
  int16_t length(uint32_t i) const { return c.ld(node(i), LightningNode::length); }
  int16_t x(uint32_t i, uint32_t k) const { return c.ld(node(i), LightningNode::x.at(k)); }
  int16_t y(uint32_t i, uint32_t k) const { return c.ld(node(i), LightningNode::y.at(k)); }
  // The end `length` from node p's centre at `angle`, as the EE works it.
  std::pair<int32_t, int32_t> end_from(uint32_t p, int32_t angle, int16_t length) {
    const ee_f32 s = G_Sin(c, angle & 0xFFFF);
    const ee_f32 co = G_Cos(c, angle);
    return {ee_fpu_cvt_w_s(co * single(length) + single(x(p, 2))), ee_fpu_cvt_w_s(s * single(length) + single(y(p, 2)))};
  }
};

// The build at act field 0 (no jitter then), for two pairs of seeds: node 0 stays free; nine roots at
// the work's screen point, their angles wound on from one start draw; then each node in index order
// takes one child, or two when its rand draw's low nibble is 0, at the first free nodes, each child
// drawing its turn and its length from Random, until all 127 nodes are used: 118 segments drawn.
TEST(LightningDraw, TheBoltGrowsFromNineRootsInIndexOrder) {
  for (const auto& [random_seed, rand_seed] : {std::pair{1u, 1u}, std::pair{0xBEEF1234u, 99u}}) {
    SCOPED_TRACE(testing::Message() << "seeds " << random_seed << ", " << rand_seed);
    bolt f(random_seed, rand_seed);
    const auto drawn = f.draw_at(0);
    EXPECT_EQ(drawn.size(), size_t(kSegments));
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::actflags), 1) << "built once";
    EXPECT_EQ(draw_trace::seed_steps(random_seed, f.random_seed()), kBuildDraws);
    EXPECT_EQ(rand_steps(rand_seed, f.rand_seed()), 127) << "one rand for each node grown";
    EXPECT_EQ(f.link(0), LIGHTNING_FREE) << "node 0 is never taken";

    const std::vector<int32_t> r = random_draws(random_seed, kBuildDraws);
    const int16_t cx = int16_t(std::trunc(f.cx())), cy = int16_t(std::trunc(f.cy()));
    uint32_t a = uint32_t(r[0] & 0xFF) * 256;
    for (uint32_t i = 1; i <= 9; ++i) {
      a = (a + uint32_t(r[i] & 0xFF)) * 32 + 0x60000;
      EXPECT_EQ(f.link(i), 0) << "root " << i;
      EXPECT_EQ(f.angle(i), int32_t(a)) << "root " << i;
      for (uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(f.x(i, k), cx) << "root " << i;
        EXPECT_EQ(f.y(i, k), cy) << "root " << i;
      }
    }
    // Who grows what: node i's children follow from its own rand draw.
    std::vector<uint32_t> parents;
    uint32_t seed = rand_seed;
    int doubles = 0;
    for (uint32_t i = 1; parents.size() < size_t(kSegments); ++i) {
      seed = next_rand(seed);
      const bool two = ((seed & 0x7FFFFFFF) & 0xF) == 0;
      doubles += two;
      for (int n = 0; n < (two ? 2 : 1) && parents.size() < size_t(kSegments); ++n) parents.push_back(i);
    }
    EXPECT_GT(doubles, 0) << "the seeds give some node two children";
    for (uint32_t j = 10; j < 128; ++j) {
      const uint32_t p = parents[j - 10];
      ASSERT_EQ(f.link(j), p) << "node " << j;
      const int32_t turn = r[10 + 2 * (j - 10)], stretch = r[11 + 2 * (j - 10)];
      const int16_t length = int16_t((stretch & 0x3F) + 32);
      const int32_t angle = f.angle(p) + (turn & 0xFF) * 32 - 4096;
      EXPECT_EQ(f.length(j), length) << "node " << j;
      EXPECT_EQ(f.angle(j), angle) << "node " << j;
      const auto [x, y] = f.end_from(p, angle, length);
      EXPECT_EQ(f.x(j, 2), x) << "node " << j;
      EXPECT_EQ(f.y(j, 2), y) << "node " << j;
    }
  }
}

// A new act field turns every segment by up to an eighth of a turn and stretches it by Q & 3 = 0, 1, 2,
// 3 -> +0, -1, +0, +1, each end laid from its parent's new end (parents first), and lays the ribbon's
// columns 2.5 and 10 pixels across it; only Random is drawn, two a segment. (Every other draw's low
// two bits step by 2, so one pass sees only two of the four Q values: two passes from seeds of each
// parity see all four.) The same act field again (hit stop) draws the bolt as it stands and draws no
// random number.
TEST(LightningDraw, EachNewActFieldJittersTheBoltOnce) {
  bolt f(0x51u, 7u);
  f.draw_at(0);
  bool stretched[4] = {};
  const int32_t change[4] = {0, -1, 0, 1};
  const ee_f32 across[5] = {ee_f32{0x41200000u}, ee_f32{0x40200000u}, EE_F32_ZERO, -ee_f32{0x40200000u},
                            -ee_f32{0x41200000u}};  // 10, 2.5, 0, -2.5, -10
  std::vector<prim> last;
  for (const int16_t t : {int16_t(1), int16_t(2)}) {
    SCOPED_TRACE(testing::Message() << "t " << t);
    const uint32_t random_before = 0x1000u + uint32_t(t);
    f.c.st_u32(brc_sym_RandomSeed, random_before);
    std::vector<int32_t> angles, lengths;
    for (uint32_t j = 0; j < 128; ++j) {
      angles.push_back(f.angle(j));
      lengths.push_back(f.length(j));
    }
    const uint32_t rand_before = f.rand_seed();
    last = f.draw_at(t);
    EXPECT_EQ(draw_trace::seed_steps(random_before, f.random_seed()), kJitterDraws);
    EXPECT_EQ(f.rand_seed(), rand_before) << "rand only builds";
    EXPECT_EQ(f.c.ld_s32(f.pass), t);
    const std::vector<int32_t> r = random_draws(random_before, kJitterDraws);
    for (uint32_t j = 10; j < 128; ++j) {
      SCOPED_TRACE(testing::Message() << "node " << j);
      const int32_t turn = r[2 * (j - 10)], q = r[2 * (j - 10) + 1] & 3;
      stretched[q] = true;
      const int32_t angle = angles[j] + (turn & 0xFF) * 16 - 2048;
      ASSERT_EQ(f.angle(j), angle);
      ASSERT_EQ(f.length(j), lengths[j] + change[q]);
      const auto [x, y] = f.end_from(f.parent(j), angle, f.length(j));
      ASSERT_EQ(f.x(j, 2), x);
      ASSERT_EQ(f.y(j, 2), y);
      const ee_f32 s = G_Sin(f.c, angle & 0xFFFF), co = G_Cos(f.c, angle);
      for (uint32_t k : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(f.x(j, k), ee_fpu_cvt_w_s(-across[k] * s + single(x))) << "column " << k;
        EXPECT_EQ(f.y(j, k), ee_fpu_cvt_w_s(across[k] * co + single(y))) << "column " << k;
      }
    }
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(f.angle(i), angles[i]) << "roots stand";
  }
  for (int q = 0; q < 4; ++q) EXPECT_TRUE(stretched[q]) << "Q & 3 = " << q << " was drawn";

  const uint32_t random_held = f.random_seed();
  const auto again = f.draw_at(2);
  EXPECT_EQ(f.random_seed(), random_held) << "no random number in hit stop";
  expect_same(again, last);
}

// Each segment is a strip of five column pairs (parent's end, then its own) at depth 10, added; the
// column colours from the boot table under alphas 0, 120, 255, 120, 0 at act field 0 falling to 0, 7,
// 15, 7, 0 at 15.
TEST(LightningDraw, SegmentsAreRibbonsFadingOverSixteenFields) {
  struct Case {
    int16_t t;
    uint32_t alpha[5];
  };
  for (const Case k : {Case{0, {0, 120, 255, 120, 0}}, Case{15, {0, 7, 15, 7, 0}}}) {
    SCOPED_TRACE(testing::Message() << "t " << k.t);
    bolt f(0x1234u, 5u);
    const auto drawn = f.draw_at(k.t);
    ASSERT_EQ(drawn.size(), size_t(kSegments));
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), kAdditive);
    for (uint32_t j = 10; j < 128; ++j) {
      const prim& p = drawn[j - 10];
      ASSERT_EQ(p.k, kind::strip);
      ASSERT_EQ(p.v.size(), 10u);
      EXPECT_EQ(p.depth, 10.0f);
      EXPECT_EQ(p.alpha, kAdditive);
      const uint32_t ends[2] = {f.parent(j), j};
      for (uint32_t i = 0; i < 10; ++i) {
        const uint32_t column = i / 2, n = ends[i % 2];
        EXPECT_EQ(p.v[i].rgba, rgb_conv2(k.alpha[column] << 24 | kColumnColours[column])) << j << " " << i;
        EXPECT_EQ(p.v[i].x, float(f.x(n, column))) << j << " " << i;
        EXPECT_EQ(p.v[i].y, float(f.y(n, column))) << j << " " << i;
      }
    }
  }
}

// In the game's replay playback every call first reseeds Random from the replay record: the bolt is
// the one a plain run from that seed draws, and the next field starts from the seed again.
TEST(LightningDraw, ReplayPlaybackDrawsFromTheReplaysSeed) {
  constexpr uint32_t kReplaySeed = 0x0BADF00D;
  bolt replay(777u, 3u);
  replay.c.st(brc_sym_g_info, GameInfo::mode, replay.c.ld(brc_sym_g_info, GameInfo::mode) | GAME_MODE_REPLAY);
  replay.c.st_u32(core_addr(replay.c, brc_sym_ReplayRecord), kReplaySeed);
  bolt plain(kReplaySeed, 3u);
  expect_same(replay.draw_at(1), plain.draw_at(1));
  EXPECT_EQ(draw_trace::seed_steps(kReplaySeed, replay.random_seed()), kBuildDraws + kJitterDraws);
  replay.draw_at(2);
  EXPECT_EQ(draw_trace::seed_steps(kReplaySeed, replay.random_seed()), kJitterDraws) << "reseeded first";
}

// Without the shared vertex list or the lightning area the bolt draws nothing and builds nothing.
TEST(LightningDraw, NothingWithoutItsAreas) {
  for (auto row : {brc_sym_PolyEffVertex, brc_sym_LightningWork_ptr}) {
    bolt f(9u, 9u);
    f.c.st_u32(core_addr(f.c, row), 0);
    EXPECT_TRUE(f.draw_at(3).empty());
    EXPECT_EQ(f.random_seed(), 9u);
    EXPECT_EQ(f.c.ld(f.w, CharacterWork::actflags), 0);
  }
}

// ---- The rush cancel's ring ----

// The ring's drawer with its turns, facing and x scale.
struct ring : drawer {
  ring() : drawer(&HitEffRushCancelDraw) {}
  std::vector<prim> draw_ring(int32_t about_x, int32_t about_y, uint8_t facing, int16_t xs, uint8_t alpha = 200) {
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::actvalue2, about_x);
    r.st(CharacterWork::pushx, about_y);
    r.st(CharacterWork::direction, facing);
    r.st(CharacterWork::scalex, xs);
    r.st(CharacterWork::alpha, alpha);
    return draw_at(4);
  }
};

// Unturned, the ring lies flat at 400 / 500 of its size: 32 quads from 130 to 150 x (x scale / 1000) x
// zoom, angle 0 straight below the centre; red at the work's alpha, plain blending; all behind the work
// (z is 0, not in front).
TEST(LightningDraw, TheRingIsThirtyTwoRedQuads) {
  ring f;
  const auto drawn = f.draw_ring(0, 0, 0, 1000);
  ASSERT_EQ(drawn.size(), 32u);
  for (const prim& p : drawn) {
    EXPECT_EQ(p.k, kind::strip);
    ASSERT_EQ(p.v.size(), 4u);
    EXPECT_EQ(p.depth, 160.0f);
    EXPECT_EQ(p.alpha, BLEND_NORMAL);
    for (const draw_trace::vertex& v : p.v) EXPECT_EQ(v.rgba, rgb_conv2(200u << 24 | 0xFF0000));
  }
  EXPECT_TRUE(in_pixel(drawn[0].v[0].x, f.cx()));
  EXPECT_TRUE(in_pixel(drawn[0].v[0].y, f.cy() + 104));
  EXPECT_TRUE(in_pixel(drawn[0].v[1].y, f.cy() + 120));
  EXPECT_TRUE(in_pixel(drawn[16].v[1].y, f.cy() - 120)) << "half a turn on";
  EXPECT_TRUE(in_pixel(drawn[31].v[3].x, f.cx())) << "the last quad closes on angle 0";
  EXPECT_TRUE(in_pixel(drawn[31].v[3].y, f.cy() + 120));
}

// The raw x scale sizes it: 0 puts every corner on the centre, the -1 an animation start leaves keeps
// them within a pixel of it.
TEST(LightningDraw, TheRingFollowsTheRawXScale) {
  for (int16_t xs : {0, -1}) {
    ring f;
    const auto drawn = f.draw_ring(0x1000, 0x2000, 0, xs);
    ASSERT_EQ(drawn.size(), 32u);
    for (const prim& p : drawn)
      for (const draw_trace::vertex& v : p.v) {
        EXPECT_LE(std::abs(v.x - f.cx()), 1.0f) << xs;
        EXPECT_LE(std::abs(v.y - f.cy()), 1.0f) << xs;
      }
  }
}

// Turned about Y, half the ring comes towards the viewer: that half sorts 8 before the work (and looks
// larger), the far half 60 behind it. Facing 1 turns the other way, so the halves trade places; the
// quads at angles 0 and half a turn, whose first corner stays on the axis, sort behind either way.
TEST(LightningDraw, TheRingsNearHalfSortsInFrontAndFacingMirrorsTheTurn) {
  ring right, left;
  const auto a = right.draw_ring(0, 0x2000, 0, 1000);
  const auto b = left.draw_ring(0, 0x2000, 1, 1000);
  ASSERT_EQ(a.size(), 32u);
  ASSERT_EQ(b.size(), 32u);
  int near = 0;
  for (size_t i = 0; i < 32; ++i) {
    SCOPED_TRACE(i);
    if (i == 0 || i == 16) {
      EXPECT_EQ(a[i].depth, 160.0f);
      EXPECT_EQ(b[i].depth, 160.0f);
      continue;
    }
    EXPECT_TRUE(a[i].depth == 92.0f || a[i].depth == 160.0f);
    EXPECT_NE(a[i].depth, b[i].depth) << "the halves trade places";
    near += a[i].depth == 92.0f;
    // The outer corner's distance across from the centre: larger on the near side.
    const float da = std::abs(a[i].v[1].x - right.cx()), db = std::abs(b[i].v[1].x - left.cx());
    if (a[i].depth == 92.0f) EXPECT_GT(da, db);
    else EXPECT_LT(da, db);
  }
  EXPECT_EQ(near, 15);
}

// ---- The kill beam ----

struct beam : drawer {
  beam() : drawer(&HitEffItigekiReadyDraw) {}
  std::vector<prim> draw_beam(int16_t angle, int16_t xs, int16_t ys, uint8_t alpha) {
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::angle, angle);
    r.st(CharacterWork::scalex, xs);
    r.st(CharacterWork::scaley, ys);
    r.st(CharacterWork::alpha, alpha);
    return draw_at(12);
  }
};

// The beam: a strip of six, its foot 6 x zoom either side of the axis, lit (the work's alpha) at
// y scale / 1000 of the full height x scale and clear at its foot and top; then the right and the
// left wing, each from the beam's foot out to 12 x zoom, lit only at the beam's edge. Added blending;
// the foot and its raised copies share their x and depth key. The angle turns it about the screen.
TEST(LightningDraw, TheKillBeamAndItsWings) {
  for (int16_t angle : {int16_t(0), int16_t(-0x8000)}) {
    SCOPED_TRACE(testing::Message() << "angle " << angle);
    beam f;
    f.zoom(0x40000000);  // 2.0
    const auto drawn = f.draw_beam(angle, 300, 400, 180);
    ASSERT_EQ(drawn.size(), 3u);
    const uint32_t clear = rgb_conv2(0xFF0000), lit = rgb_conv2(180u << 24 | 0xFF0000);
    for (const prim& p : drawn) {
      EXPECT_EQ(p.k, kind::strip);
      EXPECT_EQ(p.alpha, kAdditive);
      EXPECT_TRUE(p.depth == 92.0f || p.depth == 160.0f) << p.depth;
    }
    const auto& s = drawn[0].v;
    ASSERT_EQ(s.size(), 6u);
    const uint32_t colours[6] = {clear, clear, lit, lit, clear, clear};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(s[i].rgba, colours[i]) << i;
    for (uint32_t i : {2u, 4u}) {
      EXPECT_EQ(s[i].x, s[0].x);
      EXPECT_EQ(s[i + 1].x, s[1].x);
    }
    // Raised: the lit band 400 / 1000 of the way to the top.
    const float rise = s[0].y - s[4].y;
    EXPECT_GT(rise, 100.0f);
    EXPECT_NEAR(s[0].y - s[2].y, 0.4f * rise, 1.0f);
    EXPECT_NEAR(s[1].y - s[3].y, 0.4f * rise, 1.0f);
    EXPECT_EQ(s[0].y, s[1].y);
    // Symmetric about the axis, the sides swapped by half a turn.
    const float foot = s[0].x - f.cx();
    EXPECT_NEAR(s[1].x - f.cx(), -foot, 1.0f);
    EXPECT_GT(std::abs(foot), 8.0f);
    EXPECT_EQ(foot > 0, angle == 0);
    for (int wing = 0; wing < 2; ++wing) {
      SCOPED_TRACE(wing == 0 ? "right wing" : "left wing");
      const auto& v = drawn[1 + wing].v;
      ASSERT_EQ(v.size(), 4u);
      const auto& base = wing == 0 ? s[0] : s[1];
      EXPECT_EQ(v[0], base);
      EXPECT_NEAR(v[1].x - f.cx(), 2 * (base.x - f.cx()), 2.0f) << "out to twice the foot";
      EXPECT_NEAR(v[1].y, s[2].y, 1.0f) << "raised to the lit band";
      EXPECT_EQ(v[1].rgba, clear);
      EXPECT_EQ(v[2], (wing == 0 ? s[2] : s[3]));
      EXPECT_EQ(v[3], (wing == 0 ? s[4] : s[5]));
    }
  }
}

// Without the shared vertex list neither the ring nor the beam draws.
TEST(LightningDraw, RingAndBeamNeedTheVertexList) {
  for (void (*fn)(Core&, uint32_t) : {&HitEffRushCancelDraw, &HitEffItigekiReadyDraw}) {
    drawer f(fn);
    f.c.st(f.w, CharacterWork::scalex, int16_t(1000));
    f.c.st_u32(core_addr(f.c, brc_sym_PolyEffVertex), 0);
    EXPECT_TRUE(f.draw_at(4).empty());
  }
}

}  // namespace lightning_draw_test
