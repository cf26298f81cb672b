// The stage's field. Every fight field and every rollback runs it: the per-field step (BGObjCreate:
// the brightness ramps, the stage objects' timers) and the background's drawing (BG_Execute) of the
// stage kit's stage with all 640 background records in 16 layers of 40 (near, middle and far,
// mirrored, wave, blended and opaque groups), the chase fading the near class, through the real
// setter table; then, in the same iteration and on the same list, the landed emitters alone drawing
// the same primitives from ready arrays (the floor, bench/draw_floor.h), and the fair floor: the EE
// steps that place the records and bend the wave rows, from ready operands, then the same emitters
// (bench/fair_floor.h). Goal: the field within 1.5 times the fair floor.
//   BM_StageField
//   vs_fair, vs_fair_best    the field's time over the fair floor's: totals, fastest of each (goal <= 1.5)
//   vs_floor, vs_floor_best  the same over the emitters-only floor's
//   field_best_us, floor_best_us, fair_best_us
//   prims, steps              the primitives a field draws, the fair floor's arithmetic steps
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench/bench_util.h"
#include "bench/draw_floor.h"
#include "bench/fair_floor.h"
#include "game/battle/screen.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_kit.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_kit.h"
#include "game/system/game_info.h"
#include "game/draw/rows/fades.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_field.h"
#include "game/effects/rows/super_darken.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "testing/draw_trace.h"

namespace {

using stage_kit::script;

constexpr int32_t kStage = 12;            // a stage that places and spawns no objects
constexpr uint32_t kArrays = 0x1A00000;   // the floor's vertex arrays
constexpr int32_t kLayers = 16, kPerLayer = 40;  // 640: the whole background pool
constexpr int32_t kColumns = 8;           // each layer a grid of 8 x 5 tiles of 64 x 64 on the screen
constexpr int16_t kTile = 64;

using setter_fn = void (*)(Core&, uint32_t, uint32_t, int32_t);

const core_fn_def& listed(setter_fn fn) {
  for (const core_fn_def& def : brc_fns_bg_layers)
    if (def.fn == reinterpret_cast<void (*)()>(fn)) return def;
  throw std::runtime_error("stage_field_bench: a setter is not in its module's list");
}

// Layer k: its parallax (near below 700, middle below 900, far below 2,000) and its group's mode.
struct layer_kind {
  int16_t parallax;
  uint8_t mode;  // 0 plain, else the script command that sets it (opaque 3, wave 10, mirror 11, blend 12)
};
constexpr layer_kind kKinds[kLayers] = {
    {1500, 0},  {1500, 3},  {1500, 11}, {1200, 12}, {1000, 0},  {950, 3},   // far
    {850, 0},   {850, 11},  {800, 10},  {750, 3},   {720, 12},              // middle
    {650, 0},   {600, 3},   {500, 11},  {400, 12},  {300, 0}};              // near: the chase fades these

struct stage_field {
  stage_kit::stage s{kStage};
  Core& c = s.c;
  uint32_t counter = 0;
  std::vector<draw_trace::prim> prims;

  stage_field() {
    draw_kit::module_data(c);
    for (auto row : {brc_sym_ColorState, brc_sym_FadeState, brc_sym_field_counter, brc_sym_BgSpriteSetTable,
                     brc_sym_Layer54Phase, brc_sym_BgChaseFade, brc_sym_DarkenValue, brc_sym_ChaseCounter,
                     brc_sym_ChaseTrnsl, brc_sym_ChaseFadeOn, brc_sym_ChaseLevel, brc_sym_ScrollX, brc_sym_ScrollY})
      s.t.place(row);
    gFadeValSet(c, EE_F32_ONE);
    c.st(battle_kit::fight::kScreenWork, ScreenWork::scale_x, EE_F32_ONE);
    c.st(battle_kit::fight::kScreenWork, ScreenWork::scale_y, EE_F32_ONE);
    // The setters by drawing variant, as the boot executable's table holds them.
    const setter_fn setters[8] = {&BG_SpriteSet,  &BG_SpriteSetR,  &BG_SpriteSetW,  nullptr,
                                       &BG_SpriteSetC, &BG_SpriteSetCR, &BG_SpriteSetCW, nullptr};
    for (uint32_t v = 0; v < 8; ++v)
      if (setters[v]) c.st(core_addr(c, brc_sym_BgSpriteSetTable), BgSpriteSetTable::setter.at(v), s.code(listed(setters[v])));

    stage_kit::file f;
    for (int32_t k = 0; k < kLayers; ++k) f.textures.push_back({uint16_t(kTile), uint16_t(kTile)});
    script& sc = f.layout;
    for (int32_t k = 0; k < kLayers; ++k) {
      sc.group(int16_t(k + 1), int16_t(40 - 2 * k), kKinds[k].parallax, int16_t(4 * k), int16_t(2 * k));
      if (kKinds[k].mode != 0) sc.op(kKinds[k].mode);
      for (int32_t i = 0; i < kPerLayer; ++i)
        sc.record(int16_t(k), int16_t(-256 + kTile * (i % kColumns)), int16_t(-96 - kTile * (i / kColumns)));
    }
    sc.end();
    s.write(f);
    s.set_up();
    if (c.ld_u32(core_addr(c, brc_sym_BgRecordTotal)) != uint32_t(kLayers * kPerLayer))
      throw std::runtime_error("stage_field_bench: the set-up did not make every record");
    // The chase fading the near class to half; the middle and far classes above its level, whole.
    c.st_u32(core_addr(c, brc_sym_ChaseFadeOn), 1);
    c.st_u32(core_addr(c, brc_sym_ChaseLevel), 0);
    c.st_u32(core_addr(c, brc_sym_ChaseTrnsl), 0x3F000000);
    step();
    prims = draw_trace::trace(c);
  }
  void step() {
    c.st_u32(core_addr(c, brc_sym_field_counter), ++counter);
    SpriteInit(c);
    BGObjCreate(c);
    BG_Execute(c);
  }
};

// The EE steps the field's primitives need. Every record is placed across: its row test (two
// conversions), its left and right edges (each a conversion, a subtraction from the scroll, a
// conversion, a scale, a conversion and a divide by 100; the right edge after a sum with the width)
// and the three conversions storing them. The first record of each row (five a layer) is placed down
// the same way through the vertical offset. A wave record bends 16 rows: each a sine-table word
// scaled, the amplitude, the row's y and v (a product and two divides by 15) and both x's, and its
// colour. Each layer works out its view (scroll and scale, three divides), its depth in double
// precision and the current colour.
brc_bench::ee_steps stage_steps() {
  using brc_bench::ee_steps;
  const ee_steps across{.add = 3, .mul = 2, .to_single = 9, .to_word = 4, .int_div = 2};
  const ee_steps down{.add = 5, .mul = 2, .to_single = 9, .to_word = 6, .int_div = 2};
  const ee_steps wave_row{.add = 3, .mul = 3, .div = 2, .to_single = 2};
  const ee_steps wave = ee_steps{.add = 1, .mul = 2, .to_single = 1, .to_word = 1} + 16 * wave_row;
  const ee_steps layer{.add = 2, .mul = 5, .div = 3, .to_single = 4, .to_word = 1, .d_from_single = 1, .d_mul = 1};
  int32_t waves = 0;
  for (const layer_kind& k : kKinds) waves += k.mode == 10 ? kPerLayer : 0;
  return uint32_t(kLayers * kPerLayer) * across + uint32_t(kLayers * kPerLayer / kColumns) * down +
         uint32_t(waves) * wave + uint32_t(kLayers) * layer;
}

void BM_StageField(benchmark::State& state) {
  stage_field field;
  const brc_bench::draw_floor floor(field.c, field.prims, kArrays, "stage_field_bench");
  const brc_bench::fair_floor fair(field.c, floor, stage_steps(), floor.end);
  brc_bench::time_beside_floors(state, field.c, fair, [&] { field.step(); }, [] {});
}
BENCHMARK(BM_StageField)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
