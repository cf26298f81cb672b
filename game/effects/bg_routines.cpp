// Small routines of the stage background; see bg_routines.h.
#include "game/effects/bg_routines.h"

#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/records/battle.h"
#include "game/battle/screen.h"
#include "game/runtime/ee_float.h"
#include "game/battle/rows/camera.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/effects/rows/bg_routines.h"

namespace {

// Single-precision bit patterns, so the view arithmetic below rounds in the EE float format rather
// than the host's.
constexpr ee_f32 kOne{0x3F800000u};       // 1.0
constexpr ee_f32 kThousand{0x447A0000u};  // 1000.0
// BGLayerVisualOFF ANDs a word with this, so 0x80000512 becomes 0x512: bits 12 to 30 are cleared
// along with the shown bit.
constexpr uint32_t kLayerKeep = 0xFFFu;   // what hiding a layer keeps of its word

constexpr uint8_t kEyePatterns = 11;      // 0 idle, 1 to 10
// Pattern p reads bytes p * 3 to p * 3 + 2 of VEEyeLayers, so bytes 0 to 2 are never read.
constexpr uint8_t kShortPatterns = 8;     // patterns 1 to 8 run three steps
constexpr uint8_t kShortSteps = 3;
constexpr uint8_t kLongSteps = 9;         // patterns 9 and 10 run nine

// Both bounds are inclusive: facing +x at -19999 counts, at -20000 it does not.
constexpr int32_t kSideReach = 19999;     // mlstageside's bound either side of the centre

// The address of layer n's word in the table whose address is the word at BgLayers_ptr, reread on
// every call.
uint32_t layer_word(Core& c, int32_t n) {
  return BgLayerWords::word.at(uint32_t(n)).in(c.ld_u32(core_addr(c, brc_sym_BgLayers_ptr)));
}

// The background object records; a stage that has none loaded leaves the word 0, and the moves
// would then rewrite the bottom of memory.
uint32_t bg_works(Core& c, const char* who) {
  const uint32_t base = c.ld_u32(core_addr(c, brc_sym_BgWork_ptr));
  // The message carries the caller's name, so the trap tells which move found no records.
  if (base == 0) core_raise_printf(WASM_RT_TRAP_OOB, "%s: no background objects (BgWork is 0)", who);
  return base;
}

// Every record's world place from its base and offset: a positive x offset moves it to -x, a
// positive y offset up.
void place_all(Core& c, uint32_t base) {
  // Every record is recomputed, live or not and whatever its id; e.g. base (320, -40) with offsets
  // (9, -2) gives world x 31100 and world y 4200.
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    auto w = c.record<BgWork>(base + BgWork::bytes * i);
    w.st(BgWork::world_y, (int32_t(w.ld(BgWork::base_y)) + w.ld(BgWork::y_offset)) * -100);
    w.st(BgWork::world_x, (int32_t(w.ld(BgWork::base_x)) - w.ld(BgWork::x_offset)) * 100);
  }
}

// Flags are only read; a record must have BG_LIVE set and the exact id.
bool matches(Core& c, uint32_t work, int32_t id) {
  return (c.ld(work, BgWork::flags) & BG_LIVE) != 0 && c.ld(work, BgWork::object_id) == id;
}

}  // namespace

void bgprecalc(Core& c, int32_t factor) {
  // Each product is formed before the division by 1000; dividing the factor first can differ in
  // the last place. Factor 1000 gives the camera itself, and 0 gives no scroll and scale 1.
  const ee_f32 f = ee_fpu_cvt_s_w(factor);
  const ee_f32 sx = ee_fpu_cvt_s_w(c.ld_s32(core_addr(c, brc_sym_ScrollX)));
  const ee_f32 sy = ee_fpu_cvt_s_w(c.ld_s32(core_addr(c, brc_sym_ScrollY)));
  const ee_f32 bg_scale = c.ld(c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)), ScreenWork::scale_x);
  const uint32_t view = c.ld_u32(core_addr(c, brc_sym_BgView_ptr));
  c.st(view, BgView::x_scroll, (sx * f) / kThousand);
  c.st(view, BgView::y_scroll, (sy * f) / kThousand);
  // E.g. scale 0.75 at factor 500 gives 1 - 0.25 * 500 / 1000 = 0.875.
  c.st(view, BgView::scale, kOne - ((kOne - bg_scale) * f) / kThousand);
}

void BGLayerVisualON(Core& c, int32_t n) {
  const uint32_t at = layer_word(c, n);
  const uint32_t w = c.ld_u32(at);
  // A word of 0 stays 0, so an empty layer is never marked shown.
  if (w != 0) c.st_u32(at, w | BG_LAYER_SHOWN);
}

void BGLayerVisualOFF(Core& c, int32_t n) {
  const uint32_t at = layer_word(c, n);
  c.st_u32(at, c.ld_u32(at) & kLayerKeep);
}

int32_t BGWorld2ScreenY(Core& c, int32_t y) { return bg_screen_y(c, ee_fpu_cvt_s_w(y)); }

int32_t bg_screen_y(Core& c, ee_f32 y) {
  const uint32_t view = c.ld_u32(core_addr(c, brc_sym_BgView_ptr));
  // Each conversion truncates: y 10000, scroll 1500.5, scale 0.5 and offset 240 give 8499, 4249,
  // 4489, then 44.
  const int32_t from_top = ee_fpu_cvt_w_s(y - c.ld(view, BgView::y_scroll));
  const int32_t scaled = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(from_top) * c.ld(view, BgView::scale));
  const ee_f32 offset = c.ld_f32(core_addr(c, brc_sym_BgOffsetY));
  return core_div_s32(ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(scaled) + offset), 100);
}

void VEEye_Execute(Core& c) {
  const uint32_t pattern_at = core_addr(c, brc_sym_VEEyePattern);
  const uint32_t step_at = core_addr(c, brc_sym_VEEyeStep);
  const uint8_t pattern = c.ld_u8(pattern_at);
  const uint8_t step = c.ld_u8(step_at);
  int32_t layer = -1;
  if (pattern == 0) {
    // A drawn 0 stays idle; layer stays -1, so every eye layer is hidden on this call.
    c.st_u8(pattern_at, uint8_t(core_rem_s32(Random(c), kEyePatterns)));
  } else if (pattern <= kShortPatterns) {
    // E.g. pattern 2 step 1 reads byte 7.
    layer = c.ld_u8(core_addr(c, brc_sym_VEEyeLayers) + pattern * kShortSteps + step);
    c.st_u8(step_at, uint8_t(step + 1));
    // After the last step both bytes return to 0, so the next call draws again.
    if (step + 1 == kShortSteps) {
      c.st_u8(pattern_at, 0);
      c.st_u8(step_at, 0);
    }
  } else if (pattern < kEyePatterns) {
    // Patterns 9 and 10 share the same nine bytes.
    layer = c.ld_u8(core_addr(c, brc_sym_VEEyeLayers9) + step);
    c.st_u8(step_at, uint8_t(step + 1));
    if (step + 1 == kLongSteps) {
      c.st_u8(pattern_at, 0);
      c.st_u8(step_at, 0);
    }
  }
  // Exactly the chosen layer is shown; a byte outside 11 to 30 leaves all eyes hidden.
  for (int32_t n = VE_EYE_FIRST_LAYER; n <= VE_EYE_LAST_LAYER; ++n) {
    if (n == layer) BGLayerVisualON(c, n);
    else BGLayerVisualOFF(c, n);
  }
}

int32_t mybg_addxy(Core& c, int32_t id, int32_t dx, int32_t dy) {
  const uint32_t base = bg_works(c, "mybg_addxy");
  // Stays 0 when no live record has the id; otherwise it ends as the last match's x offset before
  // the move.
  int32_t before = 0;
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    const uint32_t w = base + BgWork::bytes * i;
    if (!matches(c, w, id)) continue;
    const int16_t x = c.ld(w, BgWork::x_offset);
    // Offsets wrap as 16-bit values: 32767 + 4 becomes -32765.
    c.st(w, BgWork::x_offset, int16_t(x + dx));
    c.st(w, BgWork::y_offset, int16_t(c.ld(w, BgWork::y_offset) + dy));
    before = x;
  }
  // Runs even when nothing matched.
  place_all(c, base);
  return before;
}

void mybg_setx(Core& c, int32_t id, int32_t value) {
  const uint32_t base = bg_works(c, "mybg_setx");
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    const uint32_t w = base + BgWork::bytes * i;
    // The value is truncated to 16 bits: 70000 becomes 4464.
    if (matches(c, w, id)) c.st(w, BgWork::x_offset, int16_t(value));
  }
  place_all(c, base);
}

void mybg_sety(Core& c, int32_t id, int32_t value) {
  const uint32_t base = bg_works(c, "mybg_sety");
  for (uint32_t i = 0; i < BG_WORKS; ++i) {
    const uint32_t w = base + BgWork::bytes * i;
    if (matches(c, w, id)) c.st(w, BgWork::y_offset, int16_t(value));
  }
  place_all(c, base);
}

int32_t mlstageside(Core& c, uint32_t work) {
  const uint8_t dir = c.ld(work, CharacterWork::direction);
  const int32_t x = c.ld(work, CharacterWork::posx);
  // Only directions 0 and 1 can answer 1; any other direction gives 0.
  return int32_t((dir == 1 && x >= -kSideReach) || (dir == 0 && x <= kSideReach));
}

void zev_backgirl_init(Core&) {}

namespace {
// The _AS entries register under the types the game's tables call through, so a call made through
// a different type traps.
const core_fn_def kFunctions[] = {
    CORE_FN(bgprecalc, 0x133348),
    CORE_FN(BGLayerVisualON, 0x133BB8),
    CORE_FN(BGLayerVisualOFF, 0x133BE8),
    CORE_FN(BGWorld2ScreenY, 0x133410),
    CORE_FN(zev_backgirl_init, 0x136848),
    CORE_FN(VEEye_Execute, 0x136850),
    CORE_FN_AS(BgLayerMoveFn, mybg_addxy, 0x136DA8),
    CORE_FN_AS(BgLayerSetFn, mybg_setx, 0x136E40),
    CORE_FN_AS(BgLayerSetFn, mybg_sety, 0x136EC0),
    CORE_FN_AS(WorkSideFn, mlstageside, 0x1927D8),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_bg_routines = kFunctions;
