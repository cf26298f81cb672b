// The effect drawers in a fight field. Rollback re-runs these drawers every field: one drawing pass
// (GraphicExecuteRoot from an empty draw list) over one clash lightning jittered anew (118 segments), 40
// hit-effect drawers (blades, discs, splash dots, rush-cancel rings, kill beams) and both fighters with
// their after-images; then, in the same iteration and on the same list, the landed emitters alone draw
// the same primitives from ready arrays (the floor, as the opening's benchmark does). Goal: the pass
// within 1.5 times the floor.
//   BM_EffectDrawersField
//   vs_floor, vs_floor_best  the pass's time over the floor's: totals, fastest of each (goal <= 1.5)
//   field_best_us, floor_best_us
//   prims                     the primitives a field draws
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench/bench_util.h"
#include "game/battle/battle_kit.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/sine.h"
#include "game/draw/strip.h"
#include "game/draw/strip_tex.h"
#include "game/draw/textures.h"
#include "game/effects/after_image.h"
#include "game/effects/effect_drawers.h"
#include "game/effects/lightning_draw.h"
#include "game/effects/poly_effects.h"
#include "game/object_draw/draw_pass.h"
#include "game/records/battle.h"
#include "game/system/heap.h"
#include "game/system/libc.h"
#include "game/draw/rows/draw_list.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/matrix.h"
#include "game/draw/rows/sprite_arg.h"
#include "game/effects/rows/after_image.h"
#include "game/effects/rows/effect_drawers.h"
#include "game/effects/rows/lightning_draw.h"
#include "game/effects/rows/poly_eff.h"
#include "game/records/rows/poly_vertex.h"
#include "game/system/rows/heap.h"
#include "testing/draw_trace.h"

namespace {

using battle_kit::fight;
using brc_bench::bench_clock;
using brc_bench::seconds;

// Away from the kit's own act functions (from 0x1F0000) and the other benchmarks' (0x1E0000).
constexpr uint32_t kDrawerCode = 0x1E2000;
constexpr uint32_t kPicture = 0x1700000;  // a 64 x 32 picture every textured drawer and fighter shows
constexpr uint32_t kCells = 0x1710000;    // the fighters' cell table (only tested against 0)
constexpr uint32_t kGcl = 0x1711000;      // their image 0: no rectangles, the anchor (128, 128)
constexpr uint32_t kGclList = 0x1711100;
constexpr uint32_t kArrays = 0x1780000;   // the floor's vertex arrays, 0x200 apart
constexpr uint32_t kReent = 0x1760000;    // the C library's record (rand), and its heap
constexpr uint32_t kBreak = 0x1770000;
constexpr int16_t kEffectSlot = 77, kFighterSlot = 78;
constexpr int32_t kWarmFields = 20;  // the fighters' after-image rings filled

using drawer_fn = void (*)(Core&, uint32_t);

const core_fn_def& listed(drawer_fn fn) {
  for (auto fns : {brc_fns_effect_drawers, brc_fns_lightning_draw})
    for (const core_fn_def& def : fns)
      if (def.fn == reinterpret_cast<void (*)()>(fn)) return def;
  throw std::runtime_error("effect_drawers_bench: a drawer is not in its module's list");
}

struct drawers_field {
  fight f;
  Core& c = f.c;
  uint32_t lightning = 0;
  int32_t n = 0;
  bool registered[8] = {};  // the drawers, by kind
  std::vector<draw_trace::prim> prims;  // one field's, the floor's to draw

  drawers_field() {
    draw_kit::module_data(c);
    for (auto row : {brc_sym_ColorState, brc_sym_nl_matrix, brc_sym_nl_sin, brc_sym_nl_cos, brc_sym_PolyEffVertex,
                     brc_sym_obj_scale, brc_sym_LightningWork_ptr, brc_sym_AfterImages, brc_sym_AfterImageSave})
      f.t.place(row);
    f.t.place(brc_sym_LightningPass);
    const uint32_t colours = f.t.place(brc_sym_LightningColours);
    for (uint32_t k = 0; k < 5; ++k) c.st_u32(colours + 4 * k, k == 2 ? 0xF0F0FFu : 0x4060FFu);
    const uint32_t discs[2] = {f.t.place(brc_sym_DiscAlpha173), f.t.place(brc_sym_DiscAlpha175)};
    for (uint32_t d : discs)
      for (uint32_t i = 0; i < 16; ++i) c.st_u8(d + i, uint8_t(250 - 12 * i));
    f.t.place(brc_sym_BladeVerts);
    SinMake(c);
    clib_initial_data(c, kReent, kBreak);
    c.st(core_addr(c, brc_sym_HeapState), HeapState::scratch, SCRATCHPAD_BASE);
    PolyEffInit(c);
    Poly_Effect_Initial(c);
    gFadeValSet(c, EE_F32_ONE);
    c.st(fight::kScreenWork, ScreenWork::scale_y, EE_F32_ONE);
    InitAfterImage(c);
    draw_kit::plain_image(c, kPicture, 6, 5);
    PXF_Entry(c, kPicture, kEffectSlot, -1, 0);
    c.st_u32(kGcl, kGclList);
    c.st_u32(kGclList, 0);
    c.st_u16(kGclList + 4, 128);
    c.st_u16(kGclList + 6, 128);
    for (uint32_t s = 0; s < 2; ++s) fighter(s);

    const drawer_fn kinds[] = {&HitEff172Draw,         &HitEff173Draw,         &HitEff175Draw,
                               &HitEffSlashSplashDraw, &HitEffHandFightSplashDraw, &HitEffRushCancelDraw,
                               &HitEffItigekiReadyDraw};
    const uint32_t counts[] = {6, 6, 6, 6, 6, 5, 5};  // 40
    lightning = effect(0, &LightningEffectDraw, 0);
    c.st(lightning, CharacterWork::posy, -12000);
    uint32_t i = 1;
    for (uint32_t k = 0; k < std::size(kinds); ++k)
      for (uint32_t m = 0; m < counts[k]; ++m, ++i) effect(i, kinds[k], k + 1);
    for (int32_t w = 0; w < kWarmFields; ++w) step();
    prims = draw_trace::trace(c);
  }
  // A fighter showing the picture from a slot of its own, its after-images wanted.
  void fighter(uint32_t s) {
    const uint32_t w = fight::player(s);
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::status, r.ld(CharacterWork::status) | STATUS_ALIVE | STATUS_VISIBLE);
    r.st(CharacterWork::celltable, kCells);
    r.st(CharacterWork::gcltable, kGcl);
    r.st(CharacterWork::cellno, int16_t(0));
    r.st(CharacterWork::loadedcell, int16_t(0));
    r.st(CharacterWork::slotno, int16_t(kFighterSlot + int16_t(s)));
    r.st(CharacterWork::vrectno, int8_t(-1));
    r.st(CharacterWork::priority, int16_t(50));
    r.st(CharacterWork::drawflags, DRAW_NO_SHADOW);
    r.st(CharacterWork::alpha, uint8_t(255));
    r.st(CharacterWork::alpha2, uint8_t(255));
    r.st(CharacterWork::hitstop, uint8_t(0));
    f.at(w, s == 0 ? -9000 : 9000, 0);
    const player_data_addr player = r.ld(CharacterWork::player);
    c.st(player, PlayerData::stateflags, int16_t(c.ld(player, PlayerData::stateflags) | PLAYER_AFTER_IMAGES));
    PXF_Entry(c, kPicture, kFighterSlot + int32_t(s), -1, 0);
  }
  // Effect i drawn by `fn`, spread along the stage.
  uint32_t effect(uint32_t i, drawer_fn fn, uint32_t kind) {
    const uint32_t w = battle_kit::work(battle_kit::kEffects, i);
    battle_kit::put_kind(c, w, 115, 0, 0, STATUS_ALIVE | STATUS_VISIBLE);
    f.at(w, -20000 + 1000 * int32_t(i), -5000 - 500 * int32_t(kind));
    auto r = c.record<CharacterWork>(w);
    r.st(CharacterWork::priority, int16_t(100));
    r.st(CharacterWork::alpha, uint8_t(200));
    r.st(CharacterWork::acttime, int16_t(i % 12));
    r.st(CharacterWork::cellbase, kEffectSlot);
    r.st(CharacterWork::cellno, int16_t(0));
    r.st(CharacterWork::loadedcell, int16_t(-1));
    r.st(CharacterWork::scalex, int16_t(fn == &HitEffItigekiReadyDraw ? 300 : 1000));
    r.st(CharacterWork::scaley, int16_t(fn == &HitEffItigekiReadyDraw ? 400 : 1000));
    r.st(CharacterWork::angle, int16_t(0x1800 * int32_t(i)));
    r.st(CharacterWork::actvalue2, int32_t(0x900 * i));
    r.st(CharacterWork::pushx, int32_t(0x500 * i));
    r.st(CharacterWork::direction, uint8_t(i & 1));
    const uint32_t code = kDrawerCode + 0x40 * kind;
    if (!registered[kind]) f.t.register_fn(listed(fn), code);
    registered[kind] = true;
    r.st(CharacterWork::drawfunc, code);
    return w;
  }
  // One field: the bolt a new act field (so jittered), the whole drawing pass.
  void step() {
    c.st(lightning, CharacterWork::acttime, int16_t(1 + n % 15));
    ++n;
    SpriteInit(c);
    GraphicExecuteRoot(c);
  }
};

// The floor: each primitive of the traced field drawn again by its emitter, from arrays made once.
struct floor_list {
  struct item {
    draw_trace::kind k;
    int32_t slot, n;
    uint64_t blend;
    uint32_t at;
  };
  std::vector<item> items;
  explicit floor_list(Core& c, const std::vector<draw_trace::prim>& prims) {
    uint32_t at = kArrays;
    for (const draw_trace::prim& p : prims) {
      const bool textured = p.slot >= 0;
      item it{p.k, p.slot, int32_t(p.v.size()), p.alpha, at};
      if (p.k == draw_trace::kind::sprite) {
        if (!textured || p.v.size() != 2) throw std::runtime_error("effect_drawers_bench: a sprite of another form");
        // The sprite's two corners as vertices 0 and 3 of a textured quad.
        tex_vertex(c, at, p.v[0], p.depth);
        tex_vertex(c, at + 3 * TexStripVertex::bytes, p.v[1], p.depth);
      } else if (p.k == draw_trace::kind::strip || p.k == draw_trace::kind::fan) {
        for (size_t i = 0; i < p.v.size(); ++i) {
          if (textured) {
            tex_vertex(c, at + TexStripVertex::bytes * uint32_t(i), p.v[i], p.depth);
          } else {
            const uint32_t v = at + StripVertex::bytes * uint32_t(i);
            c.st(v, StripVertex::x, ee_fpu_cvt_s_w(int32_t(p.v[i].x)));
            c.st(v, StripVertex::y, ee_fpu_cvt_s_w(int32_t(p.v[i].y)));
            c.st(v, StripVertex::z, ee_fpu_cvt_s_w(int32_t(p.depth)));
            c.st(v, StripVertex::colour, p.v[i].rgba);  // the ready emitters take GS colours
          }
        }
        if (textured && p.k == draw_trace::kind::fan) throw std::runtime_error("effect_drawers_bench: a textured fan");
      } else {
        throw std::runtime_error("effect_drawers_bench: a primitive the floor has no emitter for");
      }
      items.push_back(it);
      at += 0x200;
    }
  }
  // A textured vertex; the emitter halves the colour's channels, so they are doubled back.
  static void tex_vertex(Core& c, uint32_t v, const draw_trace::vertex& d, float depth) {
    c.st(v, TexStripVertex::x, ee_fpu_cvt_s_w(int32_t(d.x)));
    c.st(v, TexStripVertex::y, ee_fpu_cvt_s_w(int32_t(d.y)));
    c.st(v, TexStripVertex::z, ee_fpu_cvt_s_w(int32_t(depth)));
    c.st(v, TexStripVertex::u, ee_fpu_cvt_s_w(int32_t(d.u)));
    c.st(v, TexStripVertex::v, ee_fpu_cvt_s_w(int32_t(d.v)));
    const uint32_t g = d.rgba;
    c.st(v, TexStripVertex::colour, (g & 0x7F) << 17 | (g >> 8 & 0x7F) << 9 | (g >> 16 & 0x7F) << 1 | (g >> 24) << 25);
  }
  void draw(Core& c) const {
    for (const item& it : items) {
      c.st_u64(brc_sym_BlendWord, it.blend);
      if (it.k == draw_trace::kind::sprite) {
        draw_bg_sprite(c, it.at, it.slot, false);
      } else if (it.slot >= 0) {
        nlsDispStripTexTrnsl(c, it.n, it.at, it.slot);
      } else if (it.k == draw_trace::kind::fan) {
        nlcDispFanTrnsl(c, it.n, it.at);
      } else {
        nlcDispStripTrnsl(c, it.n, it.at);
      }
    }
  }
};

void BM_EffectDrawersField(benchmark::State& state) {
  drawers_field field;
  Core& c = field.c;
  const floor_list floor(c, field.prims);
  double best_field = 0, best_floor = 0, total_field = 0, total_floor = 0;
  for (auto _ : state) {
    const auto t0 = bench_clock::now();
    field.step();
    const auto t1 = bench_clock::now();
    SpriteInit(c);
    const auto t2 = bench_clock::now();
    floor.draw(c);
    const auto t3 = bench_clock::now();
    const double a = seconds(t0, t1), b = seconds(t2, t3);
    total_field += a;
    total_floor += b;
    if (best_field == 0 || a < best_field) best_field = a;
    if (best_floor == 0 || b < best_floor) best_floor = b;
    state.SetIterationTime(a);
  }
  if (c.ld_s32(brc_sym_DrawCount) != int32_t(field.prims.size())) {
    state.SkipWithError("the floor did not draw every primitive");
    return;
  }
  state.counters["prims"] = double(field.prims.size());
  state.counters["vs_floor"] = total_field / total_floor;
  state.counters["vs_floor_best"] = best_field / best_floor;
  state.counters["field_best_us"] = best_field * 1e6;
  state.counters["floor_best_us"] = best_floor * 1e6;
}
BENCHMARK(BM_EffectDrawersField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
