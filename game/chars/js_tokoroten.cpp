// JS's full-screen strip effect: the per-field driver over the 128 streak records (place, move,
// shrink, gather, hold, fade, by the state the fight step passes) and the drawing of one streak, a
// bright head with a tail twice its length pointing against its travel, as two translucent strips.
#include "game/chars/js_tokoroten.h"

#include "game/chars/rows/js.h"
#include "game/draw/draw_list.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/frame.h"
#include "game/system/libc.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr int32_t BLEND_ADD = 1;
constexpr int32_t BLEND_PLAIN = 0;
constexpr ee_f32 kStreakZ{0x43960000u};  // 300.0
constexpr ee_f32 kRootTwo{0x3FB504F3u};  // 1.41421354
constexpr ee_f32 kHalf{0x3F000000u};     // 0.5

// The field the streaks live in (1/100 pixel): they wrap from one edge to the other.
constexpr int32_t kLeft = -32000, kRight = 96000, kWrapX = 128000;
constexpr int32_t kTop = -22400, kBottom = 67200, kWrapY = 89600;
// Placing spans exactly one wrap width and height: 1,280 columns x 100 = 128,000 = kWrapX, and 896
// rows x 100 = 89,600 = kWrapY. So x runs from -32,000 to 95,900.
constexpr int32_t kPlaceColumns = 1280, kPlaceRows = 896;
// Equal to STRIP_SCALE_FULL, so at full scale a streak's length is its width + 72: a width-2
// streak gets 74.
constexpr int32_t kScaleUnit = 80000;
constexpr int32_t kLengthBase = 72;  // length = scale x (width + 72) / 80,000
// The truncation compounds field by field: 80,000, then 77,600, then 75,272. A width-2 streak's
// length goes 74, 71, 69.
constexpr int32_t kShrinkPercent = 97;
// Each gathering field closes 1/125 of the remaining gap, truncated. A head within 125 of its goal
// therefore stops moving.
constexpr int32_t kGatherX = 32000, kGatherY = 40000, kGatherSteps = 125;
constexpr int32_t kFadeGrow = 1000, kFadeStep = 8;
constexpr uint32_t kEdgeColour = 0x80;  // dark blue at the streak's alpha; the head is white

// Pause values 1, 2 and 128..143 skip only the update; JSTokorotenExecute still draws the streaks.
bool frozen(Core& c) {
  const uint32_t pause = c.ld_u32(brc_sym_Pause);
  return pause == 1 || pause == 2 || (pause >= 128 && pause <= 143);
}

int32_t scale_length(int32_t scale, int32_t width) { return scale * (width + kLengthBase) / kScaleUnit; }

// One field of travel by `length` in the strip's direction, wrapping at the field's edges.
void move(Core& c, uint32_t s, int32_t direction, int32_t length) {
  int32_t x = c.ld(s, JSStreak::x);
  // Only the two sideways directions move x. Every direction, STRIP_UP included, adds the same 100
  // x length to y. Example: x 95,000 moving +x by 10 reaches 96,000 ≥ kRight and wraps to -32,000.
  if (direction == STRIP_TO_PLUS_X) {
    x += 100 * length;
    if (x >= kRight) x -= kWrapX;
  } else if (direction == STRIP_TO_MINUS_X) {
    x -= 100 * length;
    if (x <= kLeft) x += kWrapX;
  }
  c.st(s, JSStreak::x, x);
  int32_t y = c.ld(s, JSStreak::y) + 100 * length;
  if (y >= kBottom) y -= kWrapY;
  c.st(s, JSStreak::y, y);
}

int32_t toward(int32_t v, int32_t goal) { return v < goal ? v + (goal - v) / kGatherSteps : v - (v - goal) / kGatherSteps; }

void vertex(Core& c, uint32_t at, ee_f32 x, ee_f32 y, uint32_t colour) {
  auto v = c.record<StripVertex>(at);
  v.st(StripVertex::x, x);
  v.st(StripVertex::y, y);
  v.st(StripVertex::z, kStreakZ);
  v.st(StripVertex::colour, colour);
}
ee_f32 f(int32_t v) { return ee_fpu_cvt_s_w(v); }

// One streak: its head at (x, y) in pixels with `centre`, the rest `edge`.
void JSTokorotenDraw(Core& c, int32_t x, int32_t y, int32_t length, int32_t width, uint32_t centre, uint32_t edge,
                     int32_t direction) {
  // Both strips are drawn additively and the mode is reset afterwards. An unknown direction such
  // as 3 still sets and resets the mode but draws nothing.
  SetBlendingMode(c, BLEND_ADD);
  if (direction == STRIP_TO_PLUS_X || direction == STRIP_TO_MINUS_X || direction == STRIP_UP) {
    // The second strip reuses this buffer and rewrites only v1, so both strips share the vertices
    // v, v2 and v3.
    guest_frame strip(c, 4 * StripVertex::bytes);
    const uint32_t v = strip.addr();
    const uint32_t v1 = v + StripVertex::bytes, v2 = v1 + StripVertex::bytes, v3 = v2 + StripVertex::bytes;
    const int32_t tail = 2 * length;
    if (direction == STRIP_UP) {
      // d is half the diamond's diagonal: width x √2 / 2, about 2.83 for width 4.
      const ee_f32 d = f(width) * kRootTwo * kHalf;
      const ee_f32 fx = f(x), fy = f(y);
      vertex(c, v, fx - d, fy, edge);
      vertex(c, v1, fx, fy - d, edge);
      vertex(c, v2, fx, fy, centre);
      vertex(c, v3, fx + d, fy, edge);
      nlDispStripTrnsl(c, 4, v);
      vertex(c, v1, fx, (fy + d) + f(tail), edge);
      nlDispStripTrnsl(c, 4, v);
    } else {
      // Travel towards +x mirrors the shape of travel towards -x.
      const int32_t h = width / 2;
      // s mirrors the x offsets. Example: width 4, length 10, going +x with the head at (100, 50):
      // the first strip is (102,48) (102,52) (100,50) (98,52), and the tail vertex is (78, 28).
      const int32_t s = direction == STRIP_TO_PLUS_X ? 1 : -1;
      vertex(c, v, f(x + s * h), f(y - h), edge);
      vertex(c, v1, f(x + s * h), f(y + h), edge);
      vertex(c, v2, f(x), f(y), centre);
      vertex(c, v3, f(x - s * h), f(y + h), edge);
      nlDispStripTrnsl(c, 4, v);
      vertex(c, v1, f(x - s * (h + tail)), f(y - h - tail), edge);
      nlDispStripTrnsl(c, 4, v);
    }
  }
  SetBlendingMode(c, BLEND_PLAIN);
}

void update(Core& c, int32_t state) {
  const uint32_t streaks = core_addr(c, brc_sym_JSStreaks);
  const uint32_t scale_at = core_addr(c, brc_sym_StripScale);
  const int32_t direction = c.ld_s32(core_addr(c, brc_sym_StripDirection));
  int32_t scale = c.ld_s32(scale_at);
  // Only STRIP_PLACE (to STRIP_MOVE) and STRIP_FADE (to STRIP_OFF) change the state word. Every
  // other state is left for the caller to advance.
  switch (state) {
    case STRIP_PLACE:
      for (uint32_t i = 0; i < JS_STREAKS; ++i) {
        const uint32_t s = JSStreaks::streak.at(i).in(streaks);
        // Three C-library draws per streak in the order x, y, width make 384 draws in all. The
        // battle's random seed is left untouched.
        const int32_t r1 = clib::rand(c);
        const int32_t r2 = clib::rand(c);
        const int32_t r3 = clib::rand(c);
        // t from 0 to 3 gives widths 2, 4, 6 and 8. Because 2t + 74 equals width + 72, the length
        // matches scale_length. The alphas come out 248, 242, 235 and 229.
        const int32_t t = r3 % 4;
        c.st(s, JSStreak::x, (r1 % kPlaceColumns) * 100 + kLeft);
        c.st(s, JSStreak::y, (r2 % kPlaceRows) * 100 + kTop);
        c.st(s, JSStreak::width, 2 * t + 2);
        c.st(s, JSStreak::length, scale * (2 * t + 74) / kScaleUnit);
        c.st(s, JSStreak::alpha, (19890 - 510 * t) / 80);
      }
      c.st_u32(core_addr(c, brc_sym_StripEffectState), uint32_t(STRIP_MOVE));
      return;
    case STRIP_MOVE:
      for (uint32_t i = 0; i < JS_STREAKS; ++i) {
        const uint32_t s = JSStreaks::streak.at(i).in(streaks);
        move(c, s, direction, c.ld(s, JSStreak::length));
      }
      return;
    case STRIP_SHRINK:
      // The shrunken scale is stored back, so the next field shrinks from it.
      scale = scale * kShrinkPercent / 100;
      c.st_u32(scale_at, uint32_t(scale));
      for (uint32_t i = 0; i < JS_STREAKS; ++i) {
        const uint32_t s = JSStreaks::streak.at(i).in(streaks);
        const int32_t length = scale_length(scale, c.ld(s, JSStreak::width));
        c.st(s, JSStreak::length, length);
        move(c, s, direction, length);
      }
      return;
    case STRIP_GATHER:
      // Gathering zeroes the scale and every length. Heads move toward (32,000, 40,000) with no
      // wrapping.
      c.st_u32(scale_at, 0);
      for (uint32_t i = 0; i < JS_STREAKS; ++i) {
        const uint32_t s = JSStreaks::streak.at(i).in(streaks);
        c.st(s, JSStreak::length, 0);
        c.st(s, JSStreak::x, toward(c.ld(s, JSStreak::x), kGatherX));
        c.st(s, JSStreak::y, toward(c.ld(s, JSStreak::y), kGatherY));
      }
      return;
    case STRIP_FADE: {
      scale += kFadeGrow;
      c.st_u32(scale_at, uint32_t(scale));
      // lit is read before this field's decrement, so the state ends only on the field after the
      // last alpha reaches 0. From 248 that takes 31 fields, and the 32nd ends it.
      bool lit = false;
      for (uint32_t i = 0; i < JS_STREAKS; ++i) {
        const uint32_t s = JSStreaks::streak.at(i).in(streaks);
        const int32_t length = scale_length(scale, c.ld(s, JSStreak::width));
        c.st(s, JSStreak::length, length);
        const int32_t alpha = c.ld(s, JSStreak::alpha);
        if (alpha != 0) lit = true;
        // An alpha below 8 drops straight to 0. A negative alpha is left as it is.
        if (alpha >= 1) c.st(s, JSStreak::alpha, alpha < kFadeStep ? 0 : alpha - kFadeStep);
        int32_t y = c.ld(s, JSStreak::y) - 100 * length;
        // Fading moves heads toward smaller y, and a head at or above kTop wraps down by kWrapY.
        if (y < kTop + 1) y += kWrapY;
        c.st(s, JSStreak::y, y);
      }
      if (!lit) c.st_u32(core_addr(c, brc_sym_StripEffectState), uint32_t(STRIP_OFF));
      return;
    }
    // STRIP_HOLD lands here: the streaks keep their state but are still drawn each field.
    default:  // hold, or a state the effect does not know
      return;
  }
}

}  // namespace

void JSTokorotenExecute(Core& c, int32_t state) {
  // This is the only state that skips drawing. Any other state draws all 128 streaks, including
  // the fading field that switches the state off.
  if (state == STRIP_OFF) return;
  if (!frozen(c)) update(c, state);
  const uint32_t streaks = core_addr(c, brc_sym_JSStreaks);
  for (uint32_t i = 0; i < JS_STREAKS; ++i) {
    const uint32_t s = JSStreaks::streak.at(i).in(streaks);
    // The alpha goes in the top byte. The head adds white (0xFFFFFF), the rest adds kEdgeColour.
    // The head's place is divided by 100, truncating toward zero.
    const uint32_t alpha = uint32_t(c.ld(s, JSStreak::alpha)) * 0x1000000u;
    JSTokorotenDraw(c, c.ld(s, JSStreak::x) / 100, c.ld(s, JSStreak::y) / 100, c.ld(s, JSStreak::length),
                    c.ld(s, JSStreak::width), alpha + 0xFFFFFFu, alpha + kEdgeColour,
                    c.ld_s32(core_addr(c, brc_sym_StripDirection)));
  }
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(JSTokorotenExecute, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_js_tokoroten = kFunctions;
