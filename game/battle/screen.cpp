// The battle camera. Once a field it measures how far apart the players are, widens or narrows the
// view in steps the zoom can show (1/250), follows the players' x with a speed that grows with the
// distance, raises the view when both are high, keeps it inside the stage, adds the ground shakes
// and publishes the rectangle and the drawing position. Every float is an EE single-precision step
// in the order the game takes them, so the zoom's truncations land where the game's do.
#include "game/battle/screen.h"

#include "game/battle/pool_bases.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/battle/rows/camera.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/system/heap.h"

namespace {

constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 k100{0x42C80000u};
constexpr ee_f32 k250{0x437A0000u};
constexpr ee_f32 kZoomStep{0x3D23D70Au};  // 0.04: the zoom adjust's return a field
constexpr ee_f32 k40000{0x471C4000u};
constexpr ee_f32 k44000{0x472BE000u};
constexpr ee_f32 k48000{0x473B8000u};
constexpr ee_f32 k64000{0x477A0000u};
constexpr ee_f32 k76000{0x47947000u};
constexpr ee_f32 k87600{0x47AB1800u};

// init_view writes these rectangle values; the width 76,000 differs from the 80,000 view width
// stored in ScreenWork, and scaleset overwrites the rectangle's width on its first call.
constexpr int32_t kRectLeft = -32000;
constexpr int32_t kRectTop = -38000;
constexpr int32_t kRectWidth = 76000;
constexpr int32_t kRectHeight = 48000;
// These are the bounds of scaleset's clamped target; 64,000 is zoom 1.0, so 80,000 is the widest
// view at about 0.8 before quantising.
constexpr int32_t kWidestView = 80000;
constexpr int32_t kNarrowestView = 64000;
// Screen_Init makes the first narrowing wait 60 fields; after that each widening step resets the
// wait to kZoomDelay.
constexpr int32_t kZoomDelayStart = 60;
constexpr int32_t kZoomDelay = 45;       // after each widening step
constexpr int32_t kWidenStep = 2000;
// This also serves as the least narrowing step in scaleset, so a narrowing width moves by at least
// 100 a field.
constexpr int32_t kSettleMargin = 100;   // a width this close to its target takes it
constexpr int32_t kYOffset = 19200;      // the view's vertical offset on the ground
constexpr int32_t kYOffsetHigh = 10000;  // snapped to while both players are high
constexpr int32_t kYOffsetLow = 12000;   // the lowest it sinks to step by step
constexpr int32_t kYOffsetStep = 200;
// Heights are negative above the ground (scrxyset never lets the camera y go above 0), so "above"
// means smaller; -14,000 itself is not high.
constexpr int32_t kHighY = -14000;       // both players above this count as high
constexpr int32_t kHighSpread = 20000;   // ... unless their heights differ this much
constexpr int32_t kMinSpeed = 60;        // a follow speed decays to this
constexpr int32_t kSmoothMin = 100;      // the least a smooth scroll moves
constexpr int32_t kRectTopAbove = 40000;  // the rectangle's top above the camera y

// The record's address is read from the pointer on every call, so Screen_MemKeep must have stored
// it before any other screen function runs.
uint32_t screen_work(Core& c) { return c.ld_u32(core_addr(c, brc_sym_ScreenWork_ptr)); }
uint32_t shake(Core& c, uint32_t axis) { return ScreenShakes::axis.at(axis).in(core_addr(c, brc_sym_ScreenShakes)); }
int32_t abs_s32(int32_t v) { return v < 0 ? -v : v; }

// Rounds toward minus infinity, so a point one unit left of the screen's edge is at pixel -1.
int32_t to_pixels(int32_t d) { return (d < 0 ? d - 99 : d) / 100; }

struct players {
  int32_t x1, y1, x2, y2;
};
// Player 1 and player 2 are pool works 0 and 1.
players read_players(Core& c) {
  const uint32_t works = player_works(c);
  const work_addr p1 = pool_work(works, 0);
  const work_addr p2 = pool_work(works, 1);
  return {c.ld(p1, CharacterWork::posx), c.ld(p1, CharacterWork::posy), c.ld(p2, CharacterWork::posx),
          c.ld(p2, CharacterWork::posy)};
}

// One axis's shake: the pattern's next byte, negated unless mirrored, until the end byte.
void shake_step(Core& c, uint32_t axis) {
  // Position 0 means the axis is still; start_shake sets position 1, so a pattern's byte 0 is
  // never read.
  auto s = c.record<ScreenShake>(shake(c, axis));
  const int16_t position = s.ld(ScreenShake::position);
  if (position == 0) return;
  const int16_t type = s.ld(ScreenShake::type);
  const uint32_t table = core_addr(c, brc_sym_ShakePatterns);
  // Only bits 0-1 pick the pattern, so type 5 plays pattern 1 and its 0x4 bit only mirrors.
  const uint32_t pattern = c.ld(table, ShakePatternTable::pattern.at(uint32_t(type) & 3));
  const int8_t step = c.ld_s8(pattern + uint32_t(int32_t(position)));
  // Position and offset are reset together, so the field that reads the end byte already draws
  // unshaken; a pattern that begins with 127 never moves the view.
  if (step == SHAKE_END) {
    s.st(ScreenShake::position, int16_t(0));
    s.st(ScreenShake::offset, EE_F32_ZERO);
    return;
  }
  s.st(ScreenShake::position, int16_t(position + 1));
  // For pattern bytes 3 then -2 unmirrored, the offsets are -3 then 2 pixels, and with_shake turns
  // them into -300 and +200 world units.
  s.st(ScreenShake::offset, ee_fpu_cvt_s_w((type & SHAKE_MIRROR) ? step : -step));
}

// Only clear_follow calls this, so ScreenClear and ResetScreen stop shakes but Screen_Init leaves
// them running.
void clear_shakes(Core& c) {
  for (uint32_t axis : {SHAKE_X, SHAKE_Y}) {
    auto s = c.record<ScreenShake>(shake(c, axis));
    s.st(ScreenShake::offset, EE_F32_ZERO);
    s.st(ScreenShake::type, int16_t(0));
    s.st(ScreenShake::position, int16_t(0));
  }
}

// Restarting a running shake begins again from byte 1; the next ScreenExecute's shake_step reads
// that byte before the drawing position is made.
void start_shake(Core& c, uint32_t axis, int32_t type) {
  auto s = c.record<ScreenShake>(shake(c, axis));
  s.st(ScreenShake::position, int16_t(1));
  s.st(ScreenShake::type, int16_t(type));
  s.st(ScreenShake::offset, EE_F32_ZERO);
}

// The drawing position of one axis: the integer camera plus the shake's pixels.
int32_t with_shake(Core& c, int32_t v, uint32_t axis) {
  const ee_f32 offset = c.ld(shake(c, axis), ScreenShake::offset);
  // Gives v plus 100 times the offset, so -3 pixels shifts the published position by -300.
  return ee_fpu_cvt_w_s(ee_fpu_madd(ee_fpu_cvt_s_w(v), k100, offset));
}

// A smooth scroll's step from the last value toward the new one; `moved` when it fell short.
int32_t smooth(int32_t last, int32_t want, bool& moved) {
  // Within 100 it returns the target and leaves `moved` alone; otherwise it steps a tenth of the
  // gap, at least 100. From 0 toward 2,000 the step is 200; toward 500 it is 100. `moved` is only
  // ever set, so one flag serves both axes.
  const int32_t d = want - last;
  if (abs_s32(d) <= kSmoothMin) return want;
  int32_t step = d / 10;
  if (abs_s32(step) < kSmoothMin) step = d > 0 ? kSmoothMin : -kSmoothMin;
  moved = true;
  return last + step;
}

// The zoom is stored as 1.0 although a width of 80,000 would give less; the next scaleset
// recomputes the zoom, the scales and the height from the width.
void init_view(Core& c) {
  auto rect = c.record<ScreenRect>(core_addr(c, brc_sym_ScreenRect));
  rect.st(ScreenRect::left, kRectLeft);
  rect.st(ScreenRect::top, kRectTop);
  rect.st(ScreenRect::width, kRectWidth);
  rect.st(ScreenRect::height, kRectHeight);
  auto w = c.record<ScreenWork>(screen_work(c));
  w.st(ScreenWork::width, kWidestView);
  w.st(ScreenWork::zoom, kOne);
  w.st(ScreenWork::flags, 0);
  w.st(ScreenWork::yclip_off, uint8_t(0));
  w.st(ScreenWork::zoom_delay, kZoomDelayStart);
  c.st_f32(core_addr(c, brc_sym_ScreenZoomAdjust), EE_F32_ZERO);
}

// The tracks start on the players with speed 0, so PosChaseExe leaves a track still until the gap
// reaches 30: a gap of 29 adds 29 / 30 = 0 to the speed.
void clear_follow(Core& c) {
  const players p = read_players(c);
  auto w = c.record<ScreenWork>(screen_work(c));
  w.st(ScreenWork::speed1, 0);
  w.st(ScreenWork::track1, p.x1);
  clear_shakes(c);
  w.st(ScreenWork::track2, p.x2);
  w.st(ScreenWork::speed2, 0);
  w.st(ScreenWork::yoffset, kYOffset);
}

}  // namespace

// The record is allocated but not filled, so Screen_Init must run before ScreenExecute reads its
// width, flags and delay.
void Screen_MemKeep(Core& c) {
  // The label is only for the game's empty debug print.
  const uint32_t work = smalloc(c, ScreenWork::bytes, 0);
  c.st_u32(core_addr(c, brc_sym_ScreenWork_ptr), work);
}

void Screen_Init(Core& c) { init_view(c); }

void ScreenClear(Core& c) { clear_follow(c); }

void ResetScreen(Core& c) {
  init_view(c);
  clear_follow(c);
}

// The adjust scales only scale_x and scale_y in scaleset, not the zoom, width or height;
// ScreenExecute walks it back to 0.
void Set_ScreenZoom(Core& c, ee_f32 adjust) { c.st_f32(core_addr(c, brc_sym_ScreenZoomAdjust), adjust); }

// This lasts one ScreenExecute, which clears it after placing the camera.
void SetYClipOff(Core& c) { c.st(screen_work(c), ScreenWork::yclip_off, uint8_t(1)); }

// The bits build up until the end of ScreenExecute clears them: all of them while the referee
// state is fighting, and only KEEP_DISTANCE and FREEZE otherwise.
void OrScreenFlag(Core& c, int32_t bits) {
  const uint32_t w = screen_work(c);
  c.st(w, ScreenWork::flags, c.ld(w, ScreenWork::flags) | bits);
}

void SetGroundShake(Core& c, int32_t type) { start_shake(c, SHAKE_Y, type); }

void SetGroundShakeX(Core& c, int32_t type, int32_t mirror) {
  // For example, type 1 with a non-zero mirror becomes 5, which plays pattern 1 with the signs
  // kept.
  start_shake(c, SHAKE_X, mirror != 0 ? type + SHAKE_MIRROR : type);
}

// `speed` is the address of a speed word, read as signed and written back.
int32_t PosChaseExe(Core& c, int32_t target, int32_t current, uint32_t speed) {
  const int32_t s = c.ld_s32(speed);
  const int32_t d = abs_s32(target - current);
  // A gap under the speed snaps to the target; a gap equal to the speed takes a full step instead,
  // and the speed is unchanged.
  if (d < s) {
    // A speed above 60 loses a tenth, even if that falls below 60 (65 becomes 59); a speed of 60
    // or less becomes 60.
    c.st_u32(speed, uint32_t(s > kMinSpeed ? s - s / 10 : kMinSpeed));
    return target;
  }
  int32_t moved = current;
  if (target > current) moved = current + s;
  if (target < current) moved = current - s;
  // A gap of at least ten speeds raises the speed by a thirtieth of the gap: a gap of 10,000 at
  // speed 500 moves 500, and the speed becomes 833.
  if (d >= 10 * s) c.st_u32(speed, uint32_t(s + d / 30));
  return moved;
}

void ScreenYOffsetExe(Core& c) {
  const players p = read_players(c);
  auto w = c.record<ScreenWork>(screen_work(c));
  const bool high = p.y1 < kHighY && p.y2 < kHighY;
  // The snap comes before the step, so snapping high gives 10,000, and the step below then lifts
  // it to the 12,000 floor in the same call.
  if (w.ld(ScreenWork::flags) & SCREEN_SNAP) w.st(ScreenWork::yoffset, high ? kYOffsetHigh : kYOffset);
  const int32_t offset = w.ld(ScreenWork::yoffset);
  // The offset sinks 200 a field down to 12,000 only while both players are high and less than
  // 20,000 apart in height; otherwise it climbs 200 a field back to 19,200 (15,000 becomes
  // 15,200).
  if (high && abs_s32(p.y1 - p.y2) < kHighSpread)
    w.st(ScreenWork::yoffset, offset - kYOffsetStep < kYOffsetLow ? kYOffsetLow : offset - kYOffsetStep);
  else
    w.st(ScreenWork::yoffset, offset + kYOffsetStep > kYOffset ? kYOffset : offset + kYOffsetStep);
}

void scaleset(Core& c, int32_t dx, int32_t dy, int32_t clamp) {
  auto w = c.record<ScreenWork>(screen_work(c));
  w.st(ScreenWork::settled, uint8_t(0));
  // With dy 30,001: 4 × 30,001 / 3 truncates to 40,001, giving 72,001; dx 50,000 alone gives
  // 66,000.
  const int32_t from_y = 4 * dy / 3 + 32000;
  const int32_t from_x = dx + 16000;
  int32_t target = from_y > from_x ? from_y : from_x;
  // With clamp, each axis is held to 64,000-80,000 before the larger is taken, so dx 30,000
  // (46,000) is raised to 64,000.
  if (clamp != 0) {
    const auto fit = [](int32_t v) { return v < kNarrowestView ? kNarrowestView : v > kWidestView ? kWidestView : v; };
    target = fit(from_y) > fit(from_x) ? fit(from_y) : fit(from_x);
  }
  int32_t width = w.ld(ScreenWork::width);
  if (w.ld(ScreenWork::flags) & SCREEN_WIDTH_JUMP) {
    width = target;
    w.st(ScreenWork::settled, uint8_t(1));
  } else if (width + kSettleMargin < target) {
    width = width + kWidenStep > target ? target : width + kWidenStep;
    w.st(ScreenWork::zoom_delay, kZoomDelay);
  } else if (target < width - kSettleMargin) {
    const int32_t delay = w.ld(ScreenWork::zoom_delay);
    if (delay > 0) {
      w.st(ScreenWork::zoom_delay, delay - 1);
    } else {
      // The gap here exceeds 100, so the step never passes the target. From 80,000 toward 64,000:
      // 16,000 / 15 = 1,066 gives 78,934; then 14,934 / 15 = 995 gives 77,939.
      const int32_t step = (width - target) / 15;
      width -= step > kSettleMargin ? step : kSettleMargin;
    }
  } else {
    width = target;
    w.st(ScreenWork::settled, uint8_t(1));
  }
  w.st(ScreenWork::width, width);
  const uint32_t rect = core_addr(c, brc_sym_ScreenRect);
  c.st(rect, ScreenRect::width, width);
  c.st_u32(core_addr(c, brc_sym_ScreenWidthCopy), uint32_t(width));
  c.st_u32(core_addr(c, brc_sym_ScreenWidthCopy2), uint32_t(width));
  const ee_f32 view = ee_fpu_cvt_s_w(width) / k64000;
  // The zoom is quantised down to 250ths: a width of 80,000 gives a view of 1.25, and 250 / 1.25
  // comes out just under 200, so it truncates to 199 (0.796); the height is then 48,000 / 0.796 =
  // 60,301.
  const ee_f32 zoom = ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(k250 * (kOne / view))) / k250;
  w.st(ScreenWork::zoom, zoom);
  c.st(rect, ScreenRect::height, ee_fpu_cvt_w_s(k48000 / zoom));
  // The adjust found at this call is used; ScreenExecute only decays it afterwards, so a 0.25
  // adjust at zoom 1.0 draws at 1.25.
  const ee_f32 scale = zoom * (kOne + c.ld_f32(core_addr(c, brc_sym_ScreenZoomAdjust)));
  w.st(ScreenWork::scale_x, scale);
  w.st(ScreenWork::scale_y, scale);
}

void scrxyset(Core& c, int32_t x, int32_t y) {
  auto w = c.record<ScreenWork>(screen_work(c));
  auto rect = c.record<ScreenRect>(core_addr(c, brc_sym_ScreenRect));
  const ee_f32 zoom = w.ld(ScreenWork::zoom);
  // The lift is divided by scale_y, so the zoom adjust changes it too; at scale 1 with offset
  // 19,200, y = -30,000 places the camera at -10,800.
  const ee_f32 lift = ee_fpu_cvt_s_w(w.ld(ScreenWork::yoffset)) / w.ld(ScreenWork::scale_y);
  int32_t cy = ee_fpu_cvt_w_s(ee_fpu_cvt_s_w(y) + lift);
  if (cy > 0) cy = 0;  // never below the ground line
  if (w.ld(ScreenWork::yclip_off) == 0) {
    // At zoom 1.0 the camera may rise no higher than -47,600.
    const int32_t top = ee_fpu_cvt_w_s(k40000 / zoom - k87600);
    if (cy < top) cy = top;
  }
  // At zoom 1.0 the centre x stays within ±44,000; a wider view narrows this range.
  const int32_t k = ee_fpu_cvt_w_s(k76000 - k64000 / zoom / kTwo);
  int32_t cx = x < -k ? -k : x;
  if (cx > k) cx = k;
  bool moved = false;
  // Smoothing starts from the rectangle's stored position of the last call, not from the shaken
  // drawing words.
  if (w.ld(ScreenWork::flags) & SCREEN_SMOOTH) {
    cx = smooth(rect.ld(ScreenRect::centre_x), cx, moved);
    cy = smooth(rect.ld(ScreenRect::camera_y), cy, moved);
  }
  rect.st(ScreenRect::centre_x, cx);
  rect.st(ScreenRect::camera_y, cy);
  // This undoes scaleset's settled flag when either axis is still scrolling.
  if (moved) w.st(ScreenWork::settled, uint8_t(0));
  // Only the published drawing words shake; the rectangle's centre, left and top stay unshaken.
  const int32_t draw_x = with_shake(c, cx, SHAKE_X);
  c.st_u32(core_addr(c, brc_sym_camera_x), uint32_t(draw_x));
  c.st_u32(core_addr(c, brc_sym_ScrollX), uint32_t(draw_x));
  // This uses the width scaleset stored this field, so scaleset must run before scrxyset.
  rect.st(ScreenRect::left, cx - rect.ld(ScreenRect::width) / 2);
  rect.st(ScreenRect::top, cy - kRectTopAbove);
  const int32_t draw_y = with_shake(c, cy, SHAKE_Y);
  c.st_u32(core_addr(c, brc_sym_camera_y), uint32_t(draw_y));
  c.st_u32(core_addr(c, brc_sym_ScrollY), uint32_t(draw_y));
}

void ScreenExecute(Core& c) {
  // Shakes advance first, so this field's pattern byte is the one added when scrxyset publishes
  // the drawing position.
  shake_step(c, SHAKE_X);
  shake_step(c, SHAKE_Y);
  const uint32_t work = screen_work(c);
  const players p = read_players(c);
  const int32_t flags = c.ld(work, ScreenWork::flags);
  const uint32_t last_dx = core_addr(c, brc_sym_ScreenLastDx);
  const uint32_t last_dy = core_addr(c, brc_sym_ScreenLastDy);
  // TOGETHER zeroes the stored distances; KEEP_DISTANCE leaves last field's floats in place, and
  // these win over TOGETHER when both are set.
  if (flags & SCREEN_TOGETHER && !(flags & SCREEN_KEEP_DISTANCE)) {
    c.st_f32(last_dx, EE_F32_ZERO);
    c.st_f32(last_dy, EE_F32_ZERO);
  } else if (!(flags & SCREEN_KEEP_DISTANCE)) {
    c.st_f32(last_dx, ee_fpu_cvt_s_w(abs_s32(p.x1 - p.x2)));
    c.st_f32(last_dy, ee_fpu_cvt_s_w(abs_s32(p.y1 - p.y2)));
  }
  const int32_t dx = ee_fpu_cvt_w_s(c.ld_f32(last_dx));
  const int32_t dy = ee_fpu_cvt_w_s(c.ld_f32(last_dy));
  scaleset(c, dx, dy, 1);

  const uint32_t adjust_at = core_addr(c, brc_sym_ScreenZoomAdjust);
  ee_f32 adjust = c.ld_f32(adjust_at);
  // The adjust moves 0.04 toward 0 and is clamped so it never changes sign; 0.25 reaches 0 on the
  // seventh field.
  if (adjust > EE_F32_ZERO) {
    adjust = adjust - kZoomStep;
    if (adjust < EE_F32_ZERO) adjust = EE_F32_ZERO;
  } else if (adjust < EE_F32_ZERO) {
    adjust = adjust + kZoomStep;
    if (adjust > EE_F32_ZERO) adjust = EE_F32_ZERO;
  }
  c.st_f32(adjust_at, adjust);

  ScreenYOffsetExe(c);

  auto w = c.record<ScreenWork>(work);
  // Smaller y is higher, so this takes the higher player's height.
  const int32_t higher = p.y1 < p.y2 ? p.y1 : p.y2;
  int32_t camera_y = higher;
  const bool follow1 = flags & SCREEN_FOLLOW1;
  const bool follow2 = flags & SCREEN_FOLLOW2;
  // While frozen, the tracks and target_y keep their stored values, and the centre still comes
  // from the tracks.
  if (!(flags & SCREEN_FREEZE)) {
    if (!follow1 && !follow2) {
      if (!(flags & SCREEN_HOLD_TRACK1)) {
        const int32_t t1 = (flags & SCREEN_SNAP) ? p.x1
                                                 : PosChaseExe(c, p.x1, w.ld(ScreenWork::track1), ScreenWork::speed1.in(work));
        w.st(ScreenWork::track1, t1);
      }
      if (!(flags & SCREEN_HOLD_TRACK2)) {
        const int32_t t2 = (flags & SCREEN_SNAP) ? p.x2
                                                 : PosChaseExe(c, p.x2, w.ld(ScreenWork::track2), ScreenWork::speed2.in(work));
        w.st(ScreenWork::track2, t2);
      }
      if (flags & SCREEN_GROUND) camera_y = 0;
      // Later flags override earlier ones: Y_PLAYER2 wins over GROUND, and both Y flags together
      // give 0.
      if (flags & SCREEN_Y_PLAYER1) camera_y = p.y1;
      if (flags & SCREEN_Y_PLAYER2) camera_y = p.y2;
      if ((flags & SCREEN_Y_PLAYER1) && (flags & SCREEN_Y_PLAYER2)) camera_y = 0;
    } else if (follow1 != follow2) {
      const int32_t x = follow1 ? p.x1 : p.x2;
      const int32_t t1 = PosChaseExe(c, x, w.ld(ScreenWork::track1), ScreenWork::speed1.in(work));
      w.st(ScreenWork::track1, t1);
      const int32_t t2 = PosChaseExe(c, x, w.ld(ScreenWork::track2), ScreenWork::speed2.in(work));
      w.st(ScreenWork::track2, t2);
      camera_y = follow1 ? p.y1 : p.y2;
    }
  }
  // Integer halving truncates toward 0; tracks -1,000 and 5,000 give 2,000.
  const int32_t centre = (w.ld(ScreenWork::track1) + w.ld(ScreenWork::track2)) / 2;
  c.st_f32(core_addr(c, brc_sym_ScreenLastX), ee_fpu_cvt_s_w(centre));
  c.st_f32(core_addr(c, brc_sym_ScreenLastY), ee_fpu_cvt_s_w(camera_y));
  if (!(flags & SCREEN_FREEZE)) w.st(ScreenWork::target_y, camera_y);

  scrxyset(c, centre, w.ld(ScreenWork::target_y));

  w.st(ScreenWork::yclip_off, uint8_t(0));
  // While fighting every flag is cleared; otherwise only KEEP_DISTANCE and FREEZE go, so 0x7FFFF
  // leaves 0x7FF3F.
  if (c.ld_s32(core_addr(c, brc_sym_RefereeState)) == REFEREE_FIGHTING)
    w.st(ScreenWork::flags, 0);
  else
    w.st(ScreenWork::flags, w.ld(ScreenWork::flags) & ~(SCREEN_KEEP_DISTANCE | SCREEN_FREEZE));
}

// Does nothing; it is still listed in the function table below.
void ScreenDebug(Core&) {}

int32_t World2ScreenX(Core& c, int32_t x) {
  // The edge is the unshaken rectangle left from the last scrxyset; -32,001 against -32,000 gives
  // pixel -1.
  return to_pixels(x - c.ld(core_addr(c, brc_sym_ScreenRect), ScreenRect::left));
}

int32_t World2ScreenY(Core& c, int32_t y) {
  return to_pixels(y - c.ld(core_addr(c, brc_sym_ScreenRect), ScreenRect::top));
}

ee_f32 ObjScreen2WorldY(Core& c, ee_f32 sy) {
  const ee_f32 scale = c.ld(screen_work(c), ScreenWork::scale_y);
  // The camera y is the published drawing word, so it includes the shake.
  const ee_f32 camera = ee_fpu_cvt_s_w(c.ld_s32(core_addr(c, brc_sym_camera_y)));
  // Screen y 440 maps to the camera y; 540 at scale 1 lies 10,000 below it, and at half scale
  // 20,000 below.
  return (sy * k100 - k44000) / scale + camera;
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(Screen_MemKeep, 0), CORE_FN(Screen_Init, 0),   CORE_FN(ScreenClear, 0),      CORE_FN(ResetScreen, 0),
    CORE_FN(Set_ScreenZoom, 0), CORE_FN(SetYClipOff, 0),   CORE_FN(OrScreenFlag, 0),     CORE_FN(SetGroundShake, 0),
    CORE_FN(SetGroundShakeX, 0), CORE_FN(ScreenExecute, 0), CORE_FN(scaleset, 0),        CORE_FN(scrxyset, 0),
    CORE_FN(PosChaseExe, 0),    CORE_FN(ScreenYOffsetExe, 0), CORE_FN(ScreenDebug, 0),   CORE_FN(World2ScreenX, 0),
    CORE_FN(World2ScreenY, 0),  CORE_FN(ObjScreen2WorldY, 0),
};
}  // namespace
// Exposes the function table above as a span.
const std::span<const core_fn_def> brc_fns_screen = kFunctions;
