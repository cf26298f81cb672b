// The chase effect: the stage counter that follows the camera's height through a chase, the fade of
// the background's depth classes it drives, and the chase drawing over the emptied background. See
// chase.h.
#include "game/effects/chase.h"

#include "game/battle/random.h"
#include "game/battle/relations.h"
#include "game/battle/screen.h"
#include "game/draw/boxes.h"
#include "game/effects/bg_layers.h"
#include "game/effects/bg_routines.h"
#include "game/effects/chase_draw.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/system/libc.h"
#include "game/battle/rows/camera.h"
#include "game/effects/rows/bg_layers.h"
#include "game/effects/rows/chase.h"
#include "game/effects/rows/chase_draw.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// Runs the chase effect each field. ChaseFadeOutExe moves the stored chase counter towards a
// target worked from the camera's height, and a hold count keeps it climbing for a while after the
// camera drops or the chase ends. SetChaseTrnsl then turns the counter into the fade state
// (translucency, level, on) that GetChaseTrnsl hands out per depth class. ChaseEffectExe reads the
// same counter to choose what to draw: the streaks from 100, the pulsing back colour from 200 and
// the waterfalls from 251, each scaled by the far class's brightness. ChaseInit sets the counter
// to -100 and turns the fade off before either runs.
constexpr ee_f64 kOneD{0x3FF0000000000000u};       // 1.0
constexpr ee_f64 kHundredD{0x4059000000000000u};   // 100.0
constexpr ee_f64 k150D{0x4062C00000000000u};       // 150.0
constexpr ee_f64 k600D{0x4082C00000000000u};       // 600.0
constexpr int32_t kStart = -100;                   // the counter at fight load
constexpr int32_t kHighCamera = 10099;             // camera height (world units) that holds the chase
constexpr int32_t kVeryHighCamera = 39999;         // after the chase: so high the counter holds
// Hold lengths in fields: 60 is refilled each field the camera is above kHighCamera during a
// chase, and 10 is set when the camera is above kVeryHighCamera after the chase.
constexpr int32_t kHoldChasing = 60, kHoldAfter = 10;
// Once the counter passes this during an after-chase hold, the hold is cut to 0 at once.
constexpr int32_t kHoldLimit = 400;
// From this counter on, Y clipping is switched off every field.
constexpr int32_t kClipOff = 250;
constexpr int32_t kDrawFrom = 100, kBackFrom = 200, kFallsFrom = 251;
constexpr uint8_t kFinishBits = 63;  // g_info flags above this: a super finish requested or running
constexpr uint32_t kFallScrollEnd = 1200;
constexpr int32_t kFallScrollStep = 5;
// A streak's alpha a becomes the colour word a x kAlphaUnit, less 1 for the centre and less
// 0x800000 for the edges.
constexpr uint32_t kAlphaUnit = 0x2000000u;

// The three values SetChaseTrnsl stores: the fade of the class at `level`, that level, and whether
// the fade applies at all.
struct fade_state {
  ee_f32 translucency;
  int32_t level;
  int32_t on;
};

uint32_t at(Core& c, auto row) { return core_addr(c, row); }

// 1.0 - float(n) / 100.0 in double.
ee_f32 fade_of(Core& c, int32_t n) {
  const ee_f64 d = ee_soft_fptodp(c, ee_fpu_cvt_s_w(n));
  const ee_f64 part = ee_soft_dpdiv(c, d, kHundredD);
  const ee_f64 left = ee_soft_dpsub(c, kOneD, part);
  return ee_soft_dptofp(c, left);
}

// Counter 1..99 fades class 0, and from 100 each hundred moves the level up one. Example: 150
// gives e 0, so a fade of 50 (0.5) at level 1. 250 gives e = 150 / 100 = 1, so a fade of 50 at
// level 2. 199 still has e 0 and fades class 1 to 0.01, while 200 gives level 2 at fade 1.0.
fade_state fade_from(Core& c, int32_t counter) {
  if (counter < 1) return {EE_F32_ONE, 0, 0};
  if (counter < kDrawFrom) return {fade_of(c, counter), 0, 1};
  const int32_t e = counter < 199 ? 0 : core_div_s32(counter - 100, 100);
  return {fade_of(c, counter - 100 - 100 * e), e + 1, 1};
}

// Closes a fifth of the gap when the gap is 30 or more, else adds 5, so the counter still rises
// when the target is below it. Example from 0 with target 100: 20, 36, 48, 58.
int32_t step_towards(int32_t c, int32_t target) {
  return target - c > 29 ? c + core_div_s32(target - c, 5) : c + 5;
}

// The far depth class's brightness scales every drawn part of the effect.
ee_f32 far_brightness(Core& c) {
  return c.ld(at(c, brc_sym_BgBrightness), BgBrightness::depth_class.at(BG_FAR_CLASS));
}

// Red v is min(counter - 200, 200) times the brightness. Green is g = v x 150 / 600, times (tri +
// 32) x 4 with the low byte cut, where tri is a 0..32 triangle wave of the field counter. Example:
// counter 240, brightness 1, field 0 gives v 40 and g 10, then 32 x 10 x 4 = 0x500, so the colour
// is 0x280500. When v is 0 the back colour is left as it was.
void back_colour(Core& c, int32_t counter, ee_f32 c2) {
  const int32_t over = counter - kBackFrom < 200 ? counter - kBackFrom : 200;
  const int32_t v = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(over) * c2);
  if (v == 0) return;
  const ee_f64 vd = ee_soft_litodp(c, v);
  const ee_f64 scaled = ee_soft_dpmul(c, vd, k150D);
  const ee_f64 part = ee_soft_dpdiv(c, scaled, k600D);
  const uint32_t g = ee_soft_dptoul(c, part);
  const uint32_t fc = c.ld_u32(at(c, brc_sym_field_counter));
  uint32_t tri = fc & 0x1F;
  if ((fc & 0x20) != 0) tri = 32 - tri;
  const uint32_t colour = (((tri + 32) * g * 4) & ~0xFFu) | uint32_t(v) << 16;
  nlSetBackColor(c, colour, colour, colour);
}

// The generators are called in the order rand, Random, rand, rand. The streak gets y from 0 down
// to -99,900, x 0..639, speed 300..1090 in steps of 10, fade-in 32 and life 64..127.
void respawn(Core& c, uint32_t streak) {
  auto s = c.record<ChaseStreak>(streak);
  const int32_t r0 = clib::rand(c);
  s.st(ChaseStreak::y, core_rem_s32(r0, 1000) * -100);
  const int32_t r1 = Random(c);
  s.st(ChaseStreak::x, core_rem_s32(r1, 640));
  const int32_t r2 = clib::rand(c);
  s.st(ChaseStreak::speed, int16_t(core_rem_s32(r2, 80) * 10 + 300));
  s.st(ChaseStreak::fade_in, int16_t(32));
  const int32_t r3 = clib::rand(c);
  s.st(ChaseStreak::life, int16_t((r3 & 0x3F) | 0x40));
}

// Draws at the streak's y before it moves, then moves it up by speed x 5. Alpha u rises 4, 8, ...
// 128 over the 32 fade-in fields, holds at 128 until life drops under 32, then falls by 4 a field,
// all scaled by c2. Life drops by one after each draw, so respawn takes the streak once life
// reaches 0.
void draw_streak(Core& c, uint32_t streak, ee_f32 c2) {
  auto s = c.record<ChaseStreak>(streak);
  int16_t speed = s.ld(ChaseStreak::speed);
  // Speed is clamped to 300..1090 and written back before it is used.
  if (speed < 300) speed = 300;
  if (speed > 1090) speed = 1090;
  s.st(ChaseStreak::speed, speed);
  const int32_t y = s.ld(ChaseStreak::y);
  const int32_t sy = BGWorld2ScreenY(c, y);
  const int16_t o = s.ld(ChaseStreak::fade_in);
  s.st(ChaseStreak::fade_in, int16_t(o - 1));
  s.st(ChaseStreak::y, y - speed * 5);
  const int16_t life = s.ld(ChaseStreak::life);
  const int32_t u = o >= 1 ? 128 - 4 * (o - 1) : 4 * (life < 32 ? life : 32);
  const uint32_t a = ee_soft_fptoui(c, ee_fpu_cvt_s_w(u) * c2);
  TokorotenDraw(c, s.ld(ChaseStreak::x), sy, speed, a * kAlphaUnit - 1, a * kAlphaUnit - 0x800000u);
  s.st(ChaseStreak::life, int16_t(life - 1));
}

}  // namespace

ee_f32 GetChaseTrnsl(Core& c, int32_t d) {
  if (c.ld_s32(at(c, brc_sym_ChaseFadeOn)) == 0) return EE_F32_ONE;
  const int32_t level = c.ld_s32(at(c, brc_sym_ChaseLevel));
  if (d < level) return EE_F32_ZERO;
  if (d == level) return c.ld_f32(at(c, brc_sym_ChaseTrnsl));
  return EE_F32_ONE;
}

int32_t IsChaseFade(Core& c) { return c.ld_s32(at(c, brc_sym_ChaseFadeOn)); }

int32_t IsChaseEffectDraw(Core& c) {
  const int32_t counter = c.ld_s32(at(c, brc_sym_ChaseCounter));
  // Example: 150 gives 2 and 99 gives 1.
  return counter <= 0 ? 0 : core_div_s32(counter, 100) + 1;
}

void SetChaseTrnsl(Core& c, int32_t counter) {
  const fade_state f = fade_from(c, counter);
  c.st_f32(at(c, brc_sym_ChaseTrnsl), f.translucency);
  c.st_u32(at(c, brc_sym_ChaseLevel), uint32_t(f.level));
  c.st_u32(at(c, brc_sym_ChaseFadeOn), uint32_t(f.on));
}

// Bands 0-2 start at the right edge and lean left 8 a row, and bands 3-5 start at the left edge
// and lean right. Within each trio the y offsets are 0, 400 and 800. The ring and ring index are
// left as they are.
void ChaseInit(Core& c) {
  const uint32_t falls = at(c, brc_sym_WaterFalls);
  for (uint32_t k = 0; k < WATER_FALLS; ++k) {
    auto w = c.record<WaterFall>(falls + WaterFall::bytes * k);
    const bool right = k < 3;
    w.st(WaterFall::x, right ? 640 : 0);
    w.st(WaterFall::x_step, right ? -8 : 8);
    w.st(WaterFall::y_offset, int32_t(400 * (k % 3)));
    w.st(WaterFall::word_12, 0);
  }
  c.st_u32(at(c, brc_sym_ChaseCounter), uint32_t(kStart));
  c.st_f32(at(c, brc_sym_ChaseTrnsl), EE_F32_ONE);
  c.st_u32(at(c, brc_sym_ChaseHold), 0);
  c.st_u32(at(c, brc_sym_ChaseFadeOn), 0);
  c.st_u32(at(c, brc_sym_ChaseLevel), 0);
  c.st_u32(at(c, brc_sym_StripEffectState), 0);
}

void ChaseEnd(Core&) {}

void ChaseFadeOutExe(Core& c) {
  // The height is the negation of ScrollY, and the target is height / 100 - 100, so 20,000 gives
  // 100.
  const int32_t height = -c.ld_s32(at(c, brc_sym_ScrollY));
  const int32_t target = core_div_s32(height, 100) - 100;
  const uint32_t hold_at = at(c, brc_sym_ChaseHold);
  int32_t counter = c.ld_s32(at(c, brc_sym_ChaseCounter));
  int32_t hold = c.ld_s32(hold_at);
  if (IsChase(c) != 0) {
    // While chased above kHighCamera, the hold is refilled to 60 and the counter steps. Lower down
    // it steps only while the hold lasts, and the hold is not counted down during the chase.
    if (height > kHighCamera) {
      hold = kHoldChasing;
      counter = step_towards(counter, target);
    } else if (hold >= 1) {
      counter = step_towards(counter, target);
    }
  } else if (hold < 1) {
    if (counter < 1) counter = 0;
    else if (height > kVeryHighCamera) hold = kHoldAfter;
    else counter += core_div_s32(-counter - 50, 10);
  } else {
    // After-chase hold: it counts down while the counter steps as step_towards does, and passing
    // kHoldLimit ends it.
    hold -= 1;
    counter = target - counter < 30 ? counter + 5 : counter + core_div_s32(target - counter, 5);
    if (counter > kHoldLimit) hold = 0;
  }
  c.st_u32(hold_at, uint32_t(hold));
  c.st_u32(at(c, brc_sym_ChaseCounter), uint32_t(counter));
  // The fade state is rewritten every field from the stored counter.
  SetChaseTrnsl(c, counter);
  if (counter >= kClipOff) SetYClipOff(c);
}

void ChaseEffectExe(Core& c) {
  const int32_t counter = c.ld_s32(at(c, brc_sym_ChaseCounter));
  // Below 100, or with game flags above kFinishBits, nothing runs at all, not even the scroll or
  // the streaks.
  if (counter < kDrawFrom || c.ld(at(c, brc_sym_g_info), GameInfo::flags) > kFinishBits) return;
  const ee_f32 c2 = far_brightness(c);
  if (counter > kBackFrom - 1) back_colour(c, counter, c2);
  bgprecalc(c, 1000);
  const uint32_t scroll_at = at(c, brc_sym_ChaseScroll);
  // Example: 3 - 5 = -2, which wraps to 1198.
  int32_t scroll = c.ld_s32(scroll_at) - kFallScrollStep;
  while (scroll < 1) scroll += int32_t(kFallScrollEnd);
  c.st_u32(scroll_at, uint32_t(scroll));
  const uint32_t streaks = at(c, brc_sym_ChaseStreaks);
  for (uint32_t i = 0; i < CHASE_STREAKS; ++i) {
    const uint32_t s = ChaseStreaks::streak.at(i).in(streaks);
    // A streak with life 0 or less is reborn and not drawn this field.
    if (c.ld(s, ChaseStreak::life) < 1) respawn(c, s);
    else draw_streak(c, s, c2);
  }
  if (counter < kFallsFrom) return;
  // Waterfall strength is min(counter - 250, 100) times the brightness. It is stored before the
  // zero check, so WaterFallDraw reads this field's value.
  const int32_t level = counter - 250 < 100 ? counter - 250 : 100;
  const int32_t strength = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(level) * c2);
  c.st_u32(at(c, brc_sym_ChaseStrength), uint32_t(strength));
  if (strength == 0) return;
  const uint32_t falls = at(c, brc_sym_WaterFalls);
  for (uint32_t k = 0; k < WATER_FALLS; ++k) WaterFallDraw(c, falls + WaterFall::bytes * k);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(ChaseInit, 0x15D7F8),          CORE_FN(ChaseEnd, 0x15D8A0),
    CORE_FN(ChaseFadeOutExe, 0x15CC90),    CORE_FN(ChaseEffectExe, 0x15D400),
    CORE_FN(IsChaseFade, 0x15CB90),        CORE_FN(GetChaseTrnsl, 0x15CB98),
    CORE_FN(IsChaseEffectDraw, 0x15CDF0),  CORE_FN(SetChaseTrnsl, 0x15CBE8),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_chase = kFunctions;
