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
#include "bench/draw_floor.h"
#include "bench/fight_drawing.h"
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
constexpr uint32_t kArrays = 0x1780000;   // the floor's vertex arrays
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
    for (auto row : {brc_sym_LightningWork_ptr, brc_sym_AfterImages, brc_sym_AfterImageSave}) f.t.place(row);
    f.t.place(brc_sym_LightningPass);
    const uint32_t colours = f.t.place(brc_sym_LightningColours);
    for (uint32_t k = 0; k < 5; ++k) c.st_u32(colours + 4 * k, k == 2 ? 0xF0F0FFu : 0x4060FFu);
    brc_bench::fight_drawing(f, kReent, kBreak);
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

void BM_EffectDrawersField(benchmark::State& state) {
  drawers_field field;
  Core& c = field.c;
  const brc_bench::draw_floor floor(c, field.prims, kArrays, "effect_drawers_bench");
  brc_bench::time_beside_floor(state, c, floor, [&] { field.step(); }, [] {});
}
BENCHMARK(BM_EffectDrawersField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
