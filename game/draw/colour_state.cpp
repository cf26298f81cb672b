// The colour state. Every product is an EE single multiply in the order the game forms it (the fade
// value first, then k, then the channel or 255), since truncation makes the order part of the result.
#include "game/draw/colour_state.h"

#include "game/draw/rows/fades.h"
#include "game/draw/strip_tex.h"
#include "game/runtime/addresses.h"
#include "game/system/rows/heap.h"

namespace {

constexpr ee_f32 k255{0x437F0000u};

uint32_t state(Core& c) { return core_addr(c, brc_sym_ColorState); }

// The channel setters' conversion: truncated, 0 for any negative value, all ones from 2^32 up (an
// exponent of 255 reads as the largest float, so it lands there too).
constexpr uint32_t to_unsigned(ee_f32 a) {
  if (ee_f32_sign(a)) return 0;
  const uint32_t e = ee_f32_exp(a);
  if (e >= 159) return 0xFFFFFFFFu;
  if (e < 127) return 0;
  const uint32_t m = ee_f32_frac(a) | 0x800000u;
  return e < 150 ? m >> (150 - e) : m << (e - 150);
}

// The three channels ORed without masking, so carries and a sign spill into the bytes above.
constexpr uint32_t channels(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }
constexpr uint32_t grey(int32_t g) { return channels(uint32_t(g), uint32_t(g), uint32_t(g)); }

void set_current(Core& c, uint32_t colour) { c.st(state(c), ColorState::current, colour); }
ee_f32 fade_value(Core& c) { return c.ld(state(c), ColorState::fade_value); }

// Each channel of c (alpha dropped) times f.
uint32_t scaled(uint32_t c, ee_f32 f) {
  auto one = [f](uint32_t x) { return to_unsigned(ee_fpu_mul(ee_fpu_cvt_s_w(int32_t(x & 0xFF)), f)); };
  return channels(one(c >> 16), one(c >> 8), one(c));
}

}  // namespace

void gFadeValSet(Core& c, ee_f32 value) {
  c.st(state(c), ColorState::fade_value, value);
  set_current(c, grey(ee_fpu_cvt_w_s(value * k255)));
}

void gCurrentColorClear(Core& c) { set_current(c, grey(ee_fpu_cvt_w_s(fade_value(c) * k255))); }

void gCurrentColorSet(Core& c, ee_f32 k) {
  const ee_f32 f = fade_value(c) * k;
  set_current(c, grey(ee_fpu_cvt_w_s(f * k255)));
}

void gCurrentColorSetARBG(Core& c, uint32_t colour) { set_current(c, scaled(colour, fade_value(c))); }

void gCurrentColorSetARBGFade(Core& c, uint32_t colour, ee_f32 k) {
  set_current(c, scaled(colour, fade_value(c) * k));
}

uint32_t gCurrentColorGet(Core& c) { return c.ld(state(c), ColorState::current); }

void gColPush(Core& c, uint32_t colour) {
  auto s = c.record<ColorState>(state(c));
  s.st(ColorState::pushed, s.ld(ColorState::current));
  s.st(ColorState::current, colour);
}

void gColPop(Core& c) {
  auto s = c.record<ColorState>(state(c));
  s.st(ColorState::current, s.ld(ColorState::pushed));
}

void gSetObjColorOffset(Core& c, uint32_t colour) {
  c.st(state(c), ColorState::offset_flag, colour != 0 ? 1 : 0);
  const uint32_t vertices = c.ld_u32(core_addr(c, brc_sym_Vertex03Work_ptr));
  for (uint32_t i = 0; i < 4; ++i) c.st(vertices + TexStripVertex::bytes * i, TexStripVertex::offset_colour, colour);
}
