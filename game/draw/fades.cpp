// Screen fades. The arithmetic runs in the C library's soft doubles and is stored as singles; the
// comparisons are made on the doubles.
#include "game/draw/fades.h"

#include "game/draw/colour_state.h"
#include "game/draw/rows/fades.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"

namespace {

// Each constant is the raw bit pattern of a single or a double: the singles are stored as fade
// values, and the doubles are only fed to the soft-double calls.
constexpr ee_f32 kZero{0x00000000u};
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f64 kOneD{0x3FF0000000000000u};
constexpr ee_f64 kZeroD{0x0000000000000000u};
constexpr ee_f64 kHundredD{0x4059000000000000u};
constexpr ee_f64 k255D{0x406FE00000000000u};
constexpr int32_t kDefaultLength = 60;

// The fade's words live at brc_sym_FadeState, but its mode is a separate word at brc_sym_FadeMode,
// so both must be read to know where a fade stands.
uint32_t fade(Core& c) { return core_addr(c, brc_sym_FadeState); }
int32_t mode(Core& c) { return c.ld_s32(brc_sym_FadeMode); }
void set_mode(Core& c, int32_t m) { c.st_u32(brc_sym_FadeMode, uint32_t(m)); }

// A new fade from `from`, in direction m.
void request(Core& c, int32_t m, ee_f32 from) {
  const uint32_t f = fade(c);
  // The start value goes to the colour state at once, so the field drawn before the first step
  // already shows it; clearing the cockpit word means any earlier SetFadeCockpitFlag must be
  // repeated after the request.
  c.st(f, FadeState::value, from);
  set_mode(c, m);
  c.st(f, FadeState::end_flag, 0);
  c.st(f, FadeState::cockpit, 0);
  gFadeValSet(c, from);
}

}  // namespace

void FadeInit(Core& c) {
  const uint32_t f = fade(c);
  set_mode(c, FADE_NONE);
  c.st(f, FadeState::value, kOne);
  c.st(f, FadeState::length, kDefaultLength);
  c.st(f, FadeState::end_command, 1);
  c.st(f, FadeState::cockpit, 0);
  c.st(f, FadeState::end_flag, 1);
  gFadeValSet(c, kOne);
}

ee_f32 FadeExecute(Core& c) {
  const uint32_t f = fade(c);
  const int32_t m = mode(c);
  if (m == FADE_IN || m == FADE_OUT) {
    // The step is 1/length, taken in doubles. A length of 4 gives 0.25 a field, so a fade-in from
    // 0 hands 0.25, 0.5, 0.75, then 1.0. A length of 0 gives an infinite step that ends the fade
    // in its first field, and a negative length moves the value the wrong way so it never ends.
    const ee_f64 len = ee_soft_fptodp(c, ee_fpu_cvt_s_w(c.ld(f, FadeState::length)));
    const ee_f64 step = ee_soft_dpdiv(c, kOneD, len);
    const ee_f64 was = ee_soft_fptodp(c, c.ld(f, FadeState::value));
    const ee_f64 moved = m == FADE_IN ? ee_soft_dpadd(c, was, step) : ee_soft_dpsub(c, was, step);
    const ee_f32 now = ee_soft_dptofp(c, moved);
    c.st(f, FadeState::value, now);
    // The moved value is narrowed to a single and widened again, so the end test sees exactly the
    // stored single and not the wider intermediate.
    const ee_f64 now_d = ee_soft_fptodp(c, now);
    const int32_t order = ee_soft_dpcmp(c, now_d, m == FADE_IN ? kOneD : kZeroD);
    // The fade is still running only while strictly below 1.0 (in) or above 0.0 (out); reaching or
    // passing the bound falls through to the end branch.
    if (m == FADE_IN ? order < 0 : order > 0) {
      gFadeValSet(c, now);
      return now;
    }
    // The fade has ended.
    if (c.ld(f, FadeState::end_command) != 0) set_mode(c, FADE_NONE);
    c.st(f, FadeState::value, m == FADE_IN ? kOne : kZero);
    c.st(f, FadeState::end_flag, 1);
  }
  if (mode(c) == FADE_NONE) c.st(f, FadeState::value, kOne);
  const ee_f32 v = c.ld(f, FadeState::value);
  gFadeValSet(c, v);
  return v;
}

// Same tail as FadeExecute without the step, so a value set by SetFadeVal shows here at once
// unless the mode is FADE_NONE.
ee_f32 FadeoutExecute(Core& c) {
  const uint32_t f = fade(c);
  if (mode(c) == FADE_NONE) c.st(f, FadeState::value, kOne);
  const ee_f32 v = c.ld(f, FadeState::value);
  gFadeValSet(c, v);
  return v;
}

void Rq_Fadein(Core& c) { request(c, FADE_IN, kZero); }
void Rq_Fadeout(Core& c) { request(c, FADE_OUT, kOne); }
void SetFadeSpeed(Core& c, int32_t fields) { c.st(fade(c), FadeState::length, fields); }
void SetFadeEndCommand(Core& c, int32_t on) { c.st(fade(c), FadeState::end_command, on); }
void SetFadeCockpitFlag(Core& c, int32_t on) { c.st(fade(c), FadeState::cockpit, on); }
void SetFadeFlag(Core& c) { set_mode(c, FADE_IN); }

// The percentage becomes a fraction in doubles: 50 gives 0.5, 33 gives the single nearest 0.33.
// Nothing clamps it, and the colour state only sees it at the next FadeExecute or FadeoutExecute.
void SetFadeVal(Core& c, int32_t percent) {
  const ee_f64 p = ee_soft_fptodp(c, ee_fpu_cvt_s_w(percent));
  const ee_f64 v = ee_soft_dpdiv(c, p, kHundredD);
  c.st(fade(c), FadeState::value, ee_soft_dptofp(c, v));
}

int32_t GetFadeFlag(Core& c) { return mode(c); }

// Example: 0.5 x 255 = 127.5 gives 127, and 1.0 gives 255.
int32_t GetFadeVal(Core& c) {
  const ee_f64 v = ee_soft_fptodp(c, c.ld(fade(c), FadeState::value));
  const ee_f64 scaled = ee_soft_dpmul(c, v, k255D);
  return ee_soft_dptoli(c, scaled);
}

int32_t IsFadeEnd(Core& c) { return c.ld(fade(c), FadeState::end_flag); }
int32_t GetFadeCockpitFlag(Core& c) { return c.ld(fade(c), FadeState::cockpit); }

// Only the low byte of the current colour is the grey. Alpha passes through, and each of R, G and
// B becomes channel x grey / 255 in integer arithmetic. With grey 0x80, 0xFF becomes 0x80 and 0x40
// becomes 0x20 (64 x 128 / 255 = 32.1).
uint32_t gStripGetFadeColor(Core& c, uint32_t color) {
  const uint32_t grey = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFF;
  uint32_t out = color & 0xFF000000u;
  for (uint32_t shift : {16u, 8u, 0u}) out |= ((color >> shift & 0xFF) * grey / 255) << shift;
  return out;
}

namespace {
// The exported names with their entry points; every function this file defines is listed.
const core_fn_def kFunctions[] = {
    CORE_FN(FadeInit, 0),           CORE_FN(FadeExecute, 0),        CORE_FN(FadeoutExecute, 0),
    CORE_FN(Rq_Fadein, 0),          CORE_FN(Rq_Fadeout, 0),         CORE_FN(SetFadeSpeed, 0),
    CORE_FN(SetFadeEndCommand, 0),  CORE_FN(SetFadeCockpitFlag, 0), CORE_FN(SetFadeFlag, 0),
    CORE_FN(SetFadeVal, 0),         CORE_FN(GetFadeFlag, 0),        CORE_FN(GetFadeVal, 0),
    CORE_FN(IsFadeEnd, 0),          CORE_FN(GetFadeCockpitFlag, 0), CORE_FN(gStripGetFadeColor, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_fades = kFunctions;
