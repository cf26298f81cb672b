// The stage's per-field driver; see stage_field.h.
#include "game/effects/stage_field.h"

#include <array>

#include "game/battle/effects.h"
#include "game/battle/pools.h"
#include "game/battle/random.h"
#include "game/battle/screen.h"
#include "game/draw/bg_strip.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/packet.h"
#include "game/draw/sprite_arg.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/effects/stage_props.h"
#include "game/effects/stage_weather.h"
#include "game/effects/super_darken.h"
#include "game/effects/super_finish.h"
#include "game/object_draw/draw_pass.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/battle/rows/camera.h"
#include "game/battle/rows/round.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/bg_routines.h"
#include "game/effects/rows/stage_bg.h"
#include "game/effects/rows/stage_field.h"
#include "game/effects/rows/super_darken.h"
#include "game/records/rows/pools.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// The per-field brightness steps, as single-precision bit patterns; kStep10, kStep08 and kStep06
// are 0.1, 0.08 and 0.06, and each ramp takes the nearer classes by the larger steps.
constexpr ee_f32 kStep15{0x3E19999Au}, kStep12{0x3DF5C28Fu}, kStep10{0x3DCCCCCDu};
constexpr ee_f32 kStep08{0x3DA3D70Au}, kStep06{0x3D75C28Fu};
constexpr ee_f32 kDimmed{0x3E800000u};   // 0.25: the far class under a dimming
constexpr ee_f32 kUnseen{0x3C23D70Au};   // 0.01: a class this dark is not drawn
constexpr ee_f32 kBlendMost{0x3F733333u};  // 0.95: a blended layer is never more opaque
// The bounds the clamps compare against in double precision; kOneD is the IEEE-754 double pattern
// of 1.0.
constexpr ee_f64 kZeroD{0};
constexpr ee_f64 kOneD{0x3FF0000000000000u};
// Layer 54's translucency for phases 0, 1 and 2 (0.0, 0.3, 0.6), placed in the Core's data by
// kData; at phase 0 the layer is not drawn.
constexpr auto kLayer54 = le_bytes(std::array<uint32_t, LAYER54_PHASES>{0, 0x3E99999A, 0x3F19999A});

constexpr int32_t kStageIdno = 128;  // the first stage-object idno
// Spawns are held back when the live background count is above these: 16 live still spawns, 17
// does not.
constexpr int32_t kFewObjects = 16, kFewObjectsStage6 = 10;
// The request bits ramp clears at the end of every call, so a request lasts one field.
constexpr uint32_t kRequests = BATTLE_DARKEN | BATTLE_DIM | BATTLE_DEEP_DARKEN;

// d is a depth class from depth_class, so 0, 1 or 2.
uint32_t brightness_at(Core& c) { return core_addr(c, brc_sym_BgBrightness); }
ee_f32 brightness(Core& c, uint32_t d) { return c.ld(brightness_at(c), BgBrightness::depth_class.at(d)); }
void set_brightness(Core& c, uint32_t d, ee_f32 v) { c.st(brightness_at(c), BgBrightness::depth_class.at(d), v); }

// The clamps test the single against 0 and 1 in double precision, as the game does.
bool below_zero(Core& c, ee_f32 v) { return ee_soft_dpcmp(c, ee_soft_fptodp(c, v), kZeroD) < 0; }
// True only when v is strictly above 1.0; exactly 1.0 is kept as it is.
bool above_one(Core& c, ee_f32 v) { return ee_soft_dpcmp(c, kOneD, ee_soft_fptodp(c, v)) < 0; }

// The result is clamped to zero only when below it; the test runs in double precision, so a single
// that is a hair under zero still clamps.
void down(Core& c, uint32_t d, ee_f32 step) {
  const ee_f32 v = brightness(c, d) - step;
  set_brightness(c, d, below_zero(c, v) ? EE_F32_ZERO : v);
}

void up(Core& c, uint32_t d, ee_f32 step) {
  const ee_f32 v = brightness(c, d) + step;
  set_brightness(c, d, above_one(c, v) ? EE_F32_ONE : v);
}

// The far class moves toward 0.25 by 0.06 and stops there.
void toward_dimmed(Core& c) {
  // Plain single comparisons here. From 0 the far class goes 0.06, 0.12, 0.18, 0.24, then 0.30
  // clamps to 0.25; from 1.0 it falls by 0.06 until the step would pass 0.25.
  const ee_f32 v = brightness(c, BG_FAR_CLASS);
  if (v < kDimmed) {
    const ee_f32 r = v + kStep06;
    set_brightness(c, BG_FAR_CLASS, kDimmed < r ? kDimmed : r);
  } else {
    const ee_f32 r = v - kStep06;
    set_brightness(c, BG_FAR_CLASS, r < kDimmed ? kDimmed : r);
  }
}

// A darken request wins over every other ramp. Otherwise nothing moves while DarkenValue is above
// zero; after that come dim, then deep darken, then the climb back to 1.0. Only the darken path
// sets BATTLE_DARKENED, on the field the far class clamps to zero: from 1.0, ten steps of 0.1 land
// just below zero, so that happens on the tenth field.
void ramp(Core& c) {
  uint32_t f = c.ld(brc_sym_g_info, GameInfo::flag_word);
  if ((f & BATTLE_DARKEN) != 0) {
    down(c, 0, kStep15);
    down(c, 1, kStep12);
    const ee_f32 v = brightness(c, BG_FAR_CLASS) - kStep10;
    if (below_zero(c, v)) {
      set_brightness(c, BG_FAR_CLASS, EE_F32_ZERO);
      f |= BATTLE_DARKENED;
    } else {
      set_brightness(c, BG_FAR_CLASS, v);
    }
  } else if (!(EE_F32_ZERO < c.ld_f32(core_addr(c, brc_sym_DarkenValue)))) {
    if ((f & BATTLE_DIM) != 0) {
      down(c, 0, kStep10);
      down(c, 1, kStep08);
      toward_dimmed(c);
    } else if ((f & BATTLE_DEEP_DARKEN) != 0) {
      down(c, 0, kStep15);
      down(c, 1, kStep12);
      down(c, BG_FAR_CLASS, kStep10);
    } else {
      up(c, 0, kStep10);
      up(c, 1, kStep08);
      up(c, BG_FAR_CLASS, kStep06);
    }
  }
  // Request bits are dropped even when brightness was frozen; BATTLE_DARKENED, set into f above,
  // is kept.
  c.st(brc_sym_g_info, GameInfo::flag_word, f & ~kRequests);
}

// The spawn block, cleared; each spawn writes what it names.
struct spawner {
  Core& c;
  uint32_t block;
  void at(uint32_t flags, int32_t x, int32_t y) {
    c.st(block, EffectCreateParam::flags, int32_t(flags));
    c.st(block, EffectCreateParam::x, x);
    c.st(block, EffectCreateParam::y, y);
  }
  void make(int32_t idno) { EffectCreate(c, 0, idno, block); }
};

// fc masks set each stage's timer: fc & 31 fires on one field in 32. n is the live
// background-object count. Stages 2 and 3 spawn even when paused. Random is called only once a
// stage's timer has passed, so other fields leave the seed alone.
void spawn(Core& c, int32_t stage, int32_t n) {
  guest_frame frame(c, EffectCreateParam::bytes, true);
  spawner s{c, frame.addr()};
  const uint32_t fc = c.ld_u32(core_addr(c, brc_sym_field_counter));
  const bool paused = c.ld_u32(brc_sym_Pause) != 0;
  switch (stage) {
    // Every unpaused field makes one idno 129 with act 0 and no position flag.
    case 1:
      if (paused) break;
      c.st(s.block, EffectCreateParam::flags, int32_t(EFFECT_ACT));
      c.st(s.block, EffectCreateParam::act, uint16_t(0));
      s.make(kStageIdno + 1);
      break;
    case 2:
      if (n > kFewObjects || (fc & 31) != 0) break;
      s.at(EFFECT_AT, -200000, 0);
      s.make(kStageIdno);
      break;
    case 3: {
      if (n > kFewObjects || (fc & 255) != 0) break;
      const int32_t r = Random(c);
      // One Random picks the side: odd gives -140000, even gives 260000.
      s.at(EFFECT_AT | EFFECT_ACT | EFFECT_VALUES, (r & 1) != 0 ? -140000 : 260000, -55000);
      c.st(s.block, EffectCreateParam::act, uint16_t(12));
      c.st(s.block, EffectCreateParam::actvalue2, 60000);
      c.st(s.block, EffectCreateParam::pushx, -5000);
      s.make(kStageIdno);
      break;
    }
    case 4:
      if ((fc & 31) == 0 && !paused) {
        // The block is reused for the second of the pair; only x changes between the two makes.
        s.at(EFFECT_AT, 102400, 102400);
        s.make(kStageIdno);
        c.st(s.block, EffectCreateParam::x, -102400);
        s.make(kStageIdno);
      }
      // Runs every 8th field whether paused or not.
      if ((fc & 7) == 0) JMBack(c);
      break;
    case 5:
      if ((fc & 7) == 0 && !paused) {
        s.at(EFFECT_AT, 31000, -42000);
        s.make(kStageIdno);
      }
      // These run every field, paused or not.
      ZevBack(c, 0);
      ZevSHPExe(c);
      break;
    case 6: {
      // The bar and eye run before the crowding and timer checks, so they step every field.
      PoBarExe(c);
      PoEyeExe(c);
      if (n > kFewObjectsStage6 || (fc & 63) != 0) break;
      // A one-in-four chance. r then gives the side (odd: +80000), actwork r & 3, and with r & 2
      // set y 3600 and push 800; otherwise a third Random chooses between -2000/650 and -3800/500.
      if ((Random(c) & 3) != 0) break;
      const int32_t r = Random(c);
      int32_t y, push;
      if ((r & 2) != 0) {
        y = 3600;
        push = 800;
      } else if ((Random(c) & 1) != 0) {
        y = -2000;
        push = 650;
      } else {
        y = -3800;
        push = 500;
      }
      s.at(EFFECT_AT | EFFECT_ACTWORK | EFFECT_VALUES, (r & 1) != 0 ? 80000 : -80000, y);
      c.st(s.block, EffectCreateParam::actwork, int16_t(r & 3));
      c.st(s.block, EffectCreateParam::actvalue2, push);
      // Pause is checked only here, so a paused field takes the same Random steps and the seed
      // sequence does not change.
      if (!paused) s.make(kStageIdno);
      break;
    }
    case 7:
      if ((fc & 15) == 0) VEEye_Execute(c);
      break;
    case 9:
      if (n > kFewObjects || (fc & 63) != 0 || paused) break;
      s.at(EFFECT_AT, 102400, 2000);
      s.make(kStageIdno);
      break;
    case 10:
      // Crowding and pause stop both timers. At a count of 256 both fire, since 256 is also a
      // multiple of 64.
      if (n > kFewObjects || paused) break;
      if ((fc & 255) == 0) {
        s.at(EFFECT_AT, 102400, 2000);
        s.make(kStageIdno);
      }
      if ((fc & 63) == 0) {
        s.at(EFFECT_AT, 102400, 2000);
        s.make(kStageIdno + 2);
      }
      break;
    default: break;
  }
}

// The depth class a layer is drawn in: near (and layer 51) 0, middle 1, far 2, the farthest 0 again.
uint32_t depth_class(int32_t layer, int32_t parallax) {
  // Layer 51 is class 0 at any parallax; at parallax 1500 any other layer would be class 2.
  if (layer == BG_LAYER_CLOUDS || parallax < 700) return 0;
  if (parallax < 900) return 1;
  if (parallax < 2000) return 2;
  return 0;
}

// Wave outranks mirrored. The value indexes the setter table and may later gain the chase bit.
uint32_t variant(uint32_t flags) {
  if ((flags & BG_WAVE) != 0) return BG_VARIANT_WAVE;
  if ((flags & BG_MIRRORED) != 0) return BG_VARIANT_MIRRORED;
  return 0;
}

// The colour is set before the translucency check, so a layer with t at or below 0 still changes
// the current colour. BgLastRowY is set to 1 for each layer that reaches it. Layers 50 to 53
// return after their own effect and never reach a setter.
void draw_layer(Core& c, uint32_t r, uint32_t strip, int32_t k, bool chase_fade) {
  auto rec = c.record<BgWork>(r);
  const int32_t layer = rec.ld(BgWork::object_id);
  const int32_t parallax = rec.ld(BgWork::parallax);
  const uint32_t d = depth_class(layer, parallax);
  const ee_f32 b = brightness(c, d);
  if (b <= kUnseen) return;
  gCurrentColorSet(c, b);
  ee_f32 t = GetChaseTrnsl(c, int32_t(d));
  c.st(strip, SpriteArg::alpha, t);
  if (t <= EE_F32_ZERO) return;
  c.st(strip, SpriteArg::z, ee_fpu_cvt_s_w(rec.ld(BgWork::z)));
  bgprecalc(c, parallax);
  const uint32_t flags = rec.ld(BgWork::flag_word);
  if ((flags & BG_BLEND_1) != 0) {
    SetBlendingMode(c, 1);
    // A blended layer is capped at 0.95. A capped layer stays below 1.0, so it still takes the
    // chase bit.
    if (kBlendMost < t) {
      t = kBlendMost;
      c.st(strip, SpriteArg::alpha, t);
    }
  } else {
    SetBlendingMode(c, 0);
  }
  gStripDraw_Set_z_transl(c, c.ld(strip, SpriteArg::z), t);
  c.st_u32(core_addr(c, brc_sym_BgLastRowY), 1);
  switch (layer) {
    case BG_LAYER_MAGIC: MagicSquare_Execute(c, r); return;
    case BG_LAYER_CLOUDS:
      ZevCloud_Execute(c, r);
      ZevCloudR_Execute(c, r);
      return;
    case BG_LAYER_PROPELLER: ZevPropeller_Execute(c, r); return;
    case BG_LAYER_SPACE: AnotherSpace_Execute(c, r); return;
    case BG_LAYER_PULSE: {
      const uint32_t phase_at = core_addr(c, brc_sym_Layer54Phase);
      int32_t phase = c.ld_s16(phase_at);
      // The phase advances on odd field counts and wraps mod 3, so phase 2 goes to 0.
      if ((c.ld_u32(core_addr(c, brc_sym_field_counter)) & 1) != 0) {
        phase = core_rem_s32(phase + 1, int32_t(LAYER54_PHASES));
        c.st_u16(phase_at, uint16_t(phase));
      }
      t = c.ld(core_addr(c, brc_sym_Layer54Trnsl), Layer54Trnsl::phase.at(uint32_t(phase)));
      c.st(strip, SpriteArg::alpha, t);
      gStripDraw_Set_z_transl(c, c.ld(strip, SpriteArg::z), t);
      break;
    }
    default: break;
  }
  uint32_t v = variant(flags);
  if (chase_fade && t < EE_F32_ONE) v |= BG_VARIANT_CHASE;
  // Only layer 54's phase value can reach here at zero, because the earlier check returned on any
  // t at or below 0.
  if (t <= EE_F32_ZERO) return;
  // The setter receives the layer's first record, the shared strip and the record count k.
  const uint32_t setter = c.ld(core_addr(c, brc_sym_BgSpriteSetTable), BgSpriteSetTable::setter.at(v));
  call_indirect<BgSpriteSetFn>(c, setter, r, strip, k);
}

void draw_layers(Core& c) {
  // One strip frame, set up once, carries every layer's depth and translucency to the setters.
  guest_frame frame(c, SpriteArg::bytes, true);
  const uint32_t strip = frame.addr();
  c.st(strip, SpriteArg::u1, EE_F32_ONE);
  c.st(strip, SpriteArg::v1, EE_F32_ONE);
  c.st(strip, SpriteArg::flags, uint16_t(5));
  c.st(strip, SpriteArg::angle, 0);
  c.st(strip, SpriteArg::alpha, EE_F32_ONE);
  const int32_t fade = IsChaseFade(c);
  c.st_u32(core_addr(c, brc_sym_BgChaseFade), uint32_t(fade));
  BGLayerAnimetion(c);
  gCurrentColorSet(c, brightness(c, 0));
  SetBlendingMode(c, 0);
  const uint32_t layers = c.ld_u32(core_addr(c, brc_sym_BgLayers_ptr));
  const int32_t total = c.ld_s32(core_addr(c, brc_sym_BgRecordTotal));
  uint32_t r = c.ld_u32(core_addr(c, brc_sym_BgWork_ptr));
  for (int32_t sum = 0; sum < total;) {
    const int16_t layer = c.ld(r, BgWork::object_id);
    // The first record's object_id picks the layer word. Its low 16 bits are the record count and
    // BG_LAYER_SHOWN marks it drawn; hidden layers are stepped over, records and all.
    const uint32_t e = c.ld(layers, BgLayerWords::word.at(uint32_t(int32_t(layer))));
    const int32_t k = int32_t(e & 0xFFFF);
    // A layer that counts no records would hold the walk on its first record for ever.
    if (k == 0) core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "BG_Execute: layer %d counts no records", layer);
    if ((e & BG_LAYER_SHOWN) != 0) draw_layer(c, r, strip, k, c.ld_s32(core_addr(c, brc_sym_BgChaseFade)) != 0);
    sum += k;
    r += BgWork::bytes * uint32_t(k);
  }
}

}  // namespace

void BGObjCreate(Core& c) {
  // The live count is taken before the ramp and the spawns.
  const int32_t n = GetBGObjCnt(c);
  ramp(c);
  spawn(c, c.ld_s32(core_addr(c, brc_sym_StageNumber)), n);
}

void BG_Execute(Core& c) {
  // A nonzero flash byte stops everything, stage 1's rain and the colour clear included.
  if (c.ld(brc_sym_g_info, GameInfo::flash) != 0) return;
  if ((c.ld(brc_sym_g_info, GameInfo::flag_word) & BATTLE_FINISH) != 0 && KakuseiFinish(c) != 0) return;
  // A blackout skips only the layers: the rain and the colour clear still run.
  if ((c.ld(brc_sym_g_info, GameInfo::flag_word) & GAME_FLAG_BLACKOUT) == 0) draw_layers(c);
  if (c.ld_s32(core_addr(c, brc_sym_StageNumber)) == 1) RainExecute(c);
  // Returns the current colour to full white after the layers have changed it.
  gCurrentColorClear(c);
}

void GroundShakeExe(Core& c, uint32_t shake) {
  auto s = c.record<ScreenShake>(shake);
  const int16_t position = s.ld(ScreenShake::position);
  // Position 0 marks the shake as idle. While the pattern runs, position indexes its bytes.
  if (position == 0) return;
  const int16_t type = s.ld(ScreenShake::type);
  // The low two bits of type pick one of four patterns.
  const uint32_t pattern = c.ld(core_addr(c, brc_sym_ShakePatterns), ShakePatternTable::pattern.at(uint32_t(type) & 3));
  const int8_t step = c.ld_s8(pattern + uint32_t(int32_t(position)));
  // With the bytes 0, 3, -2 and the end byte, starting at position 1, an unmirrored shake gives
  // -3, then 2, then at the end byte offset 0 and position 0.
  if (step == SHAKE_END) {
    s.st(ScreenShake::offset, EE_F32_ZERO);
    s.st(ScreenShake::position, int16_t(0));
    return;
  }
  s.st(ScreenShake::position, int16_t(position + 1));
  s.st(ScreenShake::offset, ee_fpu_cvt_s_w((type & SHAKE_MIRROR) != 0 ? step : -step));
}

namespace {
using ShakeFn = void(uint32_t shake);
const core_fn_def kFunctions[] = {
    CORE_FN(BGObjCreate, 0x134118),
    CORE_FN(BG_Execute, 0x133D38),
    CORE_FN_AS(ShakeFn, GroundShakeExe, 0x11AB58),
};
// Places kLayer54's bytes at Layer54Trnsl in the Core's data.
const core_data kData[] = {{brc_sym_Layer54Trnsl, kLayer54.data(), uint32_t(kLayer54.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_field = kFunctions;
const std::span<const core_data> brc_data_stage_field = kData;
