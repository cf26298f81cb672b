// The super flash: its acts by the stop timers, the stage's darkening, the effects they make and the
// fields they live, run through the real effect pass; its drawers by what they put on the draw list.
#include "game/effects/super_flash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/battle/anime.h"
#include "game/battle/battle_kit.h"
#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/rows/effects.h"
#include "game/battle/rows/round.h"
#include "game/draw/draw_list.h"
#include "game/effects/poly_kit.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "testing/draw_trace.h"

namespace super_flash_test {

using battle_kit::fight;
using draw_trace::in_pixel;
using draw_trace::kind;
using draw_trace::prim;

constexpr uint64_t kAdditive = 0x8000000048;

// The made effects' acts: standing still, so only the flash's own acts do anything.
void still(Core&, uint32_t) {}

// A fight whose kind 119 runs the flash's acts 0..3 and whose hit sparks' acts 8 and 9 stand still,
// each field through the real effect pass.
struct flash : fight {
  flash() {
    acts(0, {});
    const uint32_t kinds = t.place(brc_sym_ActTb_119);
    const core_fn_def flash_acts[] = {CORE_FN_AS(ActFn, KAKUSEI, 0), CORE_FN_AS(ActFn, KAKUSEI2, 0),
                                      CORE_FN_AS(ActFn, KAKUSEI3, 0), CORE_FN_AS(ActFn, KAKUSEI4, 0)};
    for (uint32_t act = 0; act < 4; ++act) c.st_u32(kinds + 4 * act, code(flash_acts[act]));
    const uint32_t sparks = t.place(brc_sym_ActTb_111);
    c.fill(sparks, 0, 4 * 10);
    for (uint32_t act : {8u, 9u}) c.st_u32(sparks + 4 * act, code(CORE_FN_NAMED("flash_test_still", still, 0)));
    for (auto fn : {KakuseiEffectDraw2, KakuseiEffectDraw3, KakuseiEffectDraw4})
      for (const core_fn_def& def : brc_fns_super_flash)
        if (def.fn == reinterpret_cast<void (*)()>(fn)) drawers.push_back(code(def));
  }
  std::vector<uint32_t> drawers;  // Draw2, Draw3, Draw4 as registered here
  // A flash effect of side `s` in act `act` with the act variable `stops`.
  uint32_t make(uint32_t s, uint16_t act, int16_t stops = 0) {
    guest_frame block(c, EffectCreateParam::bytes, true);
    c.st(block.addr(), EffectCreateParam::flags, int32_t(EFFECT_ACT | EFFECT_ACTWORK));
    c.st(block.addr(), EffectCreateParam::act, act);
    c.st(block.addr(), EffectCreateParam::actwork, stops);
    const uint32_t w = EffectCreate(c, fight::player(s), SUPER_FLASH_KIND, block.addr());
    EXPECT_NE(w, 0u);
    return w;
  }
  bool alive(uint32_t w) const { return (c.ld(w, CharacterWork::status) & STATUS_ALIVE) != 0; }
  // The live effects of the kind in the act, in pool order.
  std::vector<uint32_t> made(int32_t idno, uint16_t act) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < EFFECT_WORKS; ++i) {
      const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
      if (alive(w) && c.ld(w, CharacterWork::idno) == idno && c.ld(w, CharacterWork::actno) == act) out.push_back(w);
    }
    return out;
  }
  // How many there are, freeing them.
  size_t take(int32_t idno, uint16_t act) {
    const std::vector<uint32_t> found = made(idno, act);
    for (uint32_t w : found) c.st(w, CharacterWork::status, 0u);
    return found.size();
  }
  uint32_t flags() const { return c.ld(brc_sym_g_info, GameInfo::flag_word); }
  uint16_t stop(uint32_t s) const {
    return c.ld(core_addr(c, brc_sym_ForceStopTime), ForceStopTimers::side.at(s));
  }
};

// A side-1 flash with act variable bytes 20 (its own side) and 5: side 1 stops at least 40 fields,
// side 0 at least 10; the stage darkens; the beam (119/1), the disc (119/2) and the ring (111/9) are
// made in that order, and the flash itself is gone in the same pass, before any drawing.
TEST(SuperFlash, TheStartFreezesBothSidesAndMakesThreeEffects) {
  flash f;
  const uint32_t w = f.make(1, 0, int16_t(5 << 8 | 20));
  f.c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
  EffectExecute(f.c);
  EXPECT_EQ(f.stop(1), 40);
  EXPECT_EQ(f.stop(0), 10);
  EXPECT_NE(f.flags() & 1u, 0u) << "the stage darkened";
  EXPECT_TRUE(f.made(SUPER_FLASH_KIND, 0).empty()) << "removed in its own pass";
  EXPECT_NE(f.c.ld(w, CharacterWork::idno), SUPER_FLASH_KIND) << "its slot taken by the disc's first sparks";
  const auto beam = f.made(SUPER_FLASH_KIND, SUPER_FLASH_BEAM), disc = f.made(SUPER_FLASH_KIND, SUPER_FLASH_DISC),
             ring = f.made(EFFECT_HIT_SPARK, SUPER_FLASH_RING);
  ASSERT_EQ(beam.size(), 1u);
  ASSERT_EQ(disc.size(), 1u);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_LT(beam[0], disc[0]);
  EXPECT_LT(disc[0], ring[0]);
  EXPECT_EQ(f.c.ld(beam[0], CharacterWork::side), 1);

  // Side 0's flash swaps the bytes' sides and sets no drawer, only its own end; the timers only ever
  // rise.
  flash g;
  const uint32_t v = g.make(0, 0, int16_t(30 << 8 | 2));
  KAKUSEI(g.c, v);
  EXPECT_EQ(g.stop(0), 4);
  EXPECT_EQ(g.stop(1), 60);
  EXPECT_EQ(g.c.ld(v, CharacterWork::drawfunc), 0u);
  EXPECT_NE(g.c.ld(v, CharacterWork::status) & STATUS_DELETE, 0u);
  KAKUSEI(g.c, g.make(0, 0, int16_t(1 << 8 | 1)));
  EXPECT_EQ(g.stop(0), 4);
  EXPECT_EQ(g.stop(1), 60);
}

// Each flash act installs its drawer and darkens the stage every field it runs, and lives its fields
// through the effect pass: the beam 15, the disc 35, the halo 40.
TEST(SuperFlash, FlashEffectsLiveTheirFieldsDarkeningTheStage) {
  struct Case {
    uint16_t act;
    uint32_t drawer;  // which of the fixture's
    int fields;
  };
  for (const Case k : {Case{SUPER_FLASH_BEAM, 0, 15}, Case{SUPER_FLASH_DISC, 1, 35}, Case{SUPER_FLASH_HALO, 2, 40}}) {
    SCOPED_TRACE(testing::Message() << "act " << k.act);
    flash f;
    const uint32_t w = f.make(0, k.act);
    int fields = 0;
    for (; fields < 100 && f.alive(w); ++fields) {
      f.c.st(brc_sym_g_info, GameInfo::flag_word, 0u);
      f.take(EFFECT_HIT_SPARK, SUPER_FLASH_SPARK);
      EffectExecute(f.c);
      EXPECT_NE(f.flags() & 1u, 0u) << "field " << fields;
      if (f.alive(w)) {
        EXPECT_EQ(f.c.ld(w, CharacterWork::drawfunc), f.drawers[k.drawer]) << "field " << fields;
      }
    }
    EXPECT_EQ(fields - 1, k.fields) << "fields it lived through";
  }
}

// The disc throws six sparks (111/8) a field at act fields 0..10, four at 11..20 and none after, nor
// in hit stop; it makes the halo (119/3) once at field 30, even in hit stop, where its timer stands.
TEST(SuperFlash, TheDiscThrowsSparksAndMakesTheHaloOnce) {
  flash f;
  const uint32_t w = f.make(0, SUPER_FLASH_DISC);
  for (int16_t t = 0; t < 35; ++t) {
    for (uint8_t stop : {uint8_t(0), uint8_t(2)}) {
      f.c.st(w, CharacterWork::acttime, t);
      f.c.st(w, CharacterWork::hitstop, stop);
      KAKUSEI3(f.c, w);
      const size_t want = stop != 0 ? 0 : t <= 10 ? 6 : t <= 20 ? 4 : 0;
      EXPECT_EQ(f.take(EFFECT_HIT_SPARK, SUPER_FLASH_SPARK), want) << "t " << t << " hit stop " << int(stop);
      EXPECT_EQ(f.made(SUPER_FLASH_KIND, SUPER_FLASH_HALO).size(), t < 30 ? 0u : 1u) << "t " << t;
    }
  }
  EXPECT_EQ(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  f.c.st(w, CharacterWork::acttime, int16_t(35));
  f.c.st(w, CharacterWork::hitstop, uint8_t(0));
  KAKUSEI3(f.c, w);
  EXPECT_NE(f.c.ld(w, CharacterWork::status) & STATUS_DELETE, 0u);
  EXPECT_EQ(f.take(EFFECT_HIT_SPARK, SUPER_FLASH_SPARK), 0u);
}

// ---- The drawers ----

struct drawer : poly_kit::effect_draw {
  template <class Fn>
  explicit drawer(Fn* fn) : effect_draw(brc_fns_super_flash, fn) {}
  float cx() const { return draw_trace::as_float(sx.bits); }
  float cy() const { return draw_trace::as_float(sy.bits); }
  std::vector<prim> draw_at(int16_t t, uint8_t facing = 0) {
    c.st(w, CharacterWork::acttime, t);
    c.st(w, CharacterWork::direction, facing);
    return draw();
  }
};

// The disc: radius (3t + 30) x zoom, white inside and pale blue at its edge, its glow from there to
// 1.7 of it fading to clear blue, 1 before the work, added. Alpha 250 to field 20, then each field
// x 0.975 to field 28 and x 0.8 after, truncated each time: 243 at 21, 160 at 29.
TEST(SuperFlash, TheDiscSwellsAndFades) {
  struct Case {
    int16_t t;
    uint32_t alpha;
  };
  for (const Case k : {Case{0, 250}, Case{20, 250}, Case{21, 243}, Case{29, 160}}) {
    SCOPED_TRACE(testing::Message() << "t " << k.t);
    drawer f(&KakuseiEffectDraw3);
    f.zoom(0x3F000000);  // 0.5
    const auto drawn = f.draw_at(k.t);
    ASSERT_EQ(drawn.size(), 2u);
    const double r = (3 * k.t + 30) * 0.5;
    const uint32_t edge = rgb_conv2((k.alpha << 24) + 0xC0C0FF);
    EXPECT_EQ(drawn[0].k, kind::fan);
    EXPECT_EQ(drawn[0].v[0].rgba, rgb_conv2(k.alpha << 24 | 0xFFFFFF));
    EXPECT_EQ(drawn[0].v[1].rgba, edge);
    EXPECT_TRUE(in_pixel(drawn[0].v[1].y, f.cy() + r)) << "angle 0 lies below the centre";
    EXPECT_EQ(drawn[1].k, kind::strip);
    EXPECT_EQ(drawn[1].v[0].rgba, edge);
    EXPECT_EQ(drawn[1].v[1].rgba, rgb_conv2(0x008080FF));
    EXPECT_TRUE(in_pixel(drawn[1].v[0].y, f.cy() + r));
    EXPECT_TRUE(in_pixel(drawn[1].v[1].y, f.cy() + 1.7 * r));
    for (const prim& p : drawn) {
      EXPECT_EQ(p.depth, 99.0f);
      EXPECT_EQ(p.alpha, kAdditive);
    }
  }
}

// The halo: two rings from radius (5t + 130) x zoom, inwards to 0.85 of it and outwards to 1.2, each
// bright there (alpha 120 - 110t / 40) and clear blue at its far side, 2 before the work, added.
TEST(SuperFlash, TheHaloWidensAndFades) {
  struct Case {
    int16_t t;
    uint32_t alpha;
    double r;
  };
  for (const Case k : {Case{0, 120, 130}, Case{39, 13, 325}, Case{20, 65, 230}}) {
    SCOPED_TRACE(testing::Message() << "t " << k.t);
    drawer f(&KakuseiEffectDraw4);
    const auto drawn = f.draw_at(k.t);
    ASSERT_EQ(drawn.size(), 2u);
    const double reach[2] = {0.85, 1.2};
    for (uint32_t i = 0; i < 2; ++i) {
      const prim& p = drawn[i];
      EXPECT_EQ(p.k, kind::strip);
      EXPECT_EQ(p.depth, 98.0f);
      EXPECT_EQ(p.alpha, kAdditive);
      EXPECT_EQ(p.v[0].rgba, rgb_conv2(k.alpha << 24 | 0xCFCFFF)) << i;
      EXPECT_EQ(p.v[1].rgba, rgb_conv2(0x008080FF)) << i;
      EXPECT_TRUE(in_pixel(p.v[0].y, f.cy() + k.r)) << i;
      EXPECT_TRUE(in_pixel(p.v[1].y, f.cy() + reach[i] * k.r)) << i;
    }
  }
}

// The beam: its centre line 16 steps of 80 x zoom along the diagonal, from 8 before the work to 7
// after, down to the right for facing 0 and down to the left for facing 1; the core a tenth of a step
// either side at field 0 and 0.03 at field 14, white in the middle and violet at its edges; the glow
// out to four times that. All at the work's depth, added.
TEST(SuperFlash, TheBeamRunsAlongTheFacingsDiagonal) {
  struct Case {
    int16_t t;
    uint8_t facing;
    double half;  // the core's half width against a step
  };
  for (const Case k : {Case{0, 0, 0.1}, Case{0, 1, 0.1}, Case{14, 0, 0.03}}) {
    SCOPED_TRACE(testing::Message() << "t " << k.t << " facing " << int(k.facing));
    drawer f(&KakuseiEffectDraw2);
    f.zoom(0x3F000000);  // 0.5: 40 pixels a step
    const auto drawn = f.draw_at(k.t, k.facing);
    ASSERT_EQ(drawn.size(), 4u);
    const double dir = k.facing == 1 ? -1 : 1, p = k.half * 40, q = k.half * 40 * dir;
    const double out[4] = {1, -1, 4, -4}, in[4] = {0, 0, 1, -1};
    const uint32_t out_colour[4] = {rgb_conv2(0xC06060F0), rgb_conv2(0xC06060F0), rgb_conv2(0x008080F0),
                                    rgb_conv2(0x008080F0)};
    const uint32_t in_colour[4] = {rgb_conv2(0xFFFFFFFF), rgb_conv2(0xFFFFFFFF), rgb_conv2(0x808080F0),
                                   rgb_conv2(0x808080F0)};
    for (uint32_t s = 0; s < 4; ++s) {
      const prim& strip = drawn[s];
      EXPECT_EQ(strip.k, kind::strip);
      ASSERT_EQ(strip.v.size(), 32u);
      EXPECT_EQ(strip.depth, 100.0f);
      EXPECT_EQ(strip.alpha, kAdditive);
      for (uint32_t i = 0; i < 16; ++i) {
        const double u = double(i) - 8, x = f.cx() + 40 * dir * u, y = f.cy() + 40 * u;
        EXPECT_TRUE(in_pixel(strip.v[2 * i].x, x + out[s] * p)) << s << " " << i;
        EXPECT_TRUE(in_pixel(strip.v[2 * i].y, y - out[s] * q)) << s << " " << i;
        EXPECT_TRUE(in_pixel(strip.v[2 * i + 1].x, x + in[s] * p)) << s << " " << i;
        EXPECT_TRUE(in_pixel(strip.v[2 * i + 1].y, y - in[s] * q)) << s << " " << i;
        EXPECT_EQ(strip.v[2 * i].rgba, out_colour[s]);
        EXPECT_EQ(strip.v[2 * i + 1].rgba, in_colour[s]);
      }
    }
  }
}

// Without the shared vertex list no flash drawer draws, though each still selects additive blending.
TEST(SuperFlash, DrawersNeedTheVertexList) {
  for (void (*fn)(Core&, uint32_t) : {&KakuseiEffectDraw2, &KakuseiEffectDraw3, &KakuseiEffectDraw4}) {
    drawer f(fn);
    f.c.st_u32(core_addr(f.c, brc_sym_PolyEffVertex), 0);
    EXPECT_TRUE(f.draw_at(4).empty());
    EXPECT_EQ(f.c.ld_u64(brc_sym_BlendWord), kAdditive);
  }
}

}  // namespace super_flash_test
