// The super darkening; see super_darken.h.
#include "game/effects/super_darken.h"

#include <array>

#include "game/battle/random.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/draw_list.h"
#include "game/draw/fades.h"
#include "game/draw/packet.h"
#include "game/draw/strip.h"
#include "game/effects/stage_bg.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/game_info.h"
#include "game/effects/rows/super_darken.h"
#include "game/system/rows/game_info.h"

namespace {

constexpr ee_f32 kStep{0x3DCCCCCDu};  // 0.1: the value's change a field
constexpr ee_f32 kShown{0x3DCCCCCDu};  // nothing is drawn up to this value
constexpr ee_f32 kLineDepth{0x44318000u};    // 710.0
constexpr ee_f32 kStreakDepth{0x442F4000u};  // 701.0
constexpr ee_f64 kRowsPerHalf{0x405E000000000000u};  // 120.0
constexpr ee_f64 kSlowest{0x3FD3333333333333u};      // 0.3: the factor of the middle rows
constexpr int32_t kHalfRows = 120;
constexpr int32_t kLineWrap = 1280, kLineBack = 640;
constexpr int32_t kWedge = 7, kWedgeEvery = 14, kStreakLength = 4;
constexpr int32_t kLineSpeedFrom = 32, kStreakSpeedFrom = 48;
constexpr uint32_t kBlack = 0xFF000000u, kStreakHead = 0xC0FFFFFFu, kStreakTail = 0x80FFFFFFu;

constexpr auto kColours = le_bytes(std::array<uint32_t, DARKEN_COLOURS>{
    0xFF000040, 0xFF000060, 0xFF000080, 0xFF1800A0, 0xFF3000C0, 0xFF4800E0, 0xFF6000FF, 0xFF7810FF, 0xFF9020FF,
    0xFFA830FF, 0xFFC040FF, 0xFFD850FF, 0xFFF060FF});

uint32_t lines(Core& c) { return c.ld_u32(core_addr(c, brc_sym_DarkenLines_ptr)); }
uint32_t streaks(Core& c) { return c.ld_u32(core_addr(c, brc_sym_DarkenStreaks_ptr)); }

// A line's speed times k / 120 + 0.3, with k its rows' distance from the middle (double precision).
int16_t line_speed(Core& c, int32_t speed, uint32_t i) {
  const int32_t k = int32_t(i) < kHalfRows ? kHalfRows - int32_t(i) : int32_t(i) - kHalfRows;
  const ee_f64 share = ee_soft_dpdiv(c, ee_soft_litodp(c, k), kRowsPerHalf);
  const ee_f64 factor = ee_soft_dpadd(c, share, kSlowest);
  const ee_f64 s = ee_soft_litodp(c, speed);
  return int16_t(ee_soft_dptoli(c, ee_soft_dpmul(c, s, factor)));
}

// A speed of 104 or more is past the table: its lines are drawn in colour 0.
uint32_t line_colour(Core& c, int32_t speed) {
  const uint32_t index = uint32_t(speed) >> 3;
  if (index >= DARKEN_COLOURS) return gStripGetFadeColor(c, 0);
  const uint32_t table = core_addr(c, brc_sym_DarkenLineColours);
  return gStripGetFadeColor(c, c.ld(table, DarkenLineColours::colour.at(index)));
}

// The darkening's vertices go through one span over its frame, opened once a field (one check and one
// set of page marks for every wedge and streak, where each word was a store of its own), each vertex
// as two doublewords: x and y, then the depth word and the colour. Only the first vertex takes a
// depth; the others' stay the frame's zero.
static_assert(StripVertex::x.off == 0 && StripVertex::y.off == 4 && StripVertex::z.off == 8 &&
              StripVertex::colour.off == 12 && StripVertex::bytes == 16);
constexpr uint32_t kVertexBytes = 4 * StripVertex::bytes;
uint64_t point(int32_t x, int32_t y) {
  return uint64_t(ee_fpu_cvt_s_w(x).bits) | uint64_t(ee_fpu_cvt_s_w(y).bits) << 32;
}
uint64_t depth_and(ee_f32 depth, uint32_t colour) { return uint64_t(depth.bits) | uint64_t(colour) << 32; }

void draw_line(Core& c, core_span& out, uint32_t verts, uint32_t i) {
  const uint32_t line = DarkenLines::line.at(i).in(lines(c));
  const int32_t speed = c.ld(line, DarkenLine::speed);
  int32_t p = c.ld(line, DarkenLine::position);
  // A line that does not move would never leave the screen's left edge.
  if (p > 0 && speed <= 0)
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "KakuseiBG_Draw: line %u has speed %d", i, speed);
  const uint32_t colour = line_colour(c, speed);
  const int32_t y = 2 * int32_t(i);
  while (p > 0) {
    out.st_u64s(0, point(p, y), depth_and(kLineDepth, colour), point(p - kWedge * speed, y),
                depth_and(EE_F32_ZERO, kBlack), point(p, y + 1), depth_and(EE_F32_ZERO, colour));
    nlDispStrip(c, 3, verts);
    p -= kWedgeEvery * speed;
  }
}

void draw_streak(Core& c, core_span& out, uint32_t verts, uint32_t k) {
  auto s = c.record<DarkenStreak>(DarkenStreaks::streak.at(k).in(streaks(c)));
  const int32_t p = s.ld(DarkenStreak::position);
  const int32_t y = 2 * int32_t(s.ld(DarkenStreak::row));
  const int32_t tail = p - kStreakLength * s.ld(DarkenStreak::speed);
  const uint32_t head = gStripGetFadeColor(c, kStreakHead);
  const uint32_t fade = gStripGetFadeColor(c, kStreakTail);
  out.st_u64s(0, point(p, y), depth_and(kStreakDepth, head), point(p, y + 2), depth_and(EE_F32_ZERO, head),
              point(tail, y), depth_and(EE_F32_ZERO, fade), point(tail, y + 2), depth_and(EE_F32_ZERO, fade));
  nlDispStripTrnsl(c, 4, verts);
}

}  // namespace

void KakuseiBG_Clear(Core& c) {
  const uint32_t l = lines(c);
  for (uint32_t i = 0; i < DARKEN_LINES; ++i) {
    auto line = c.record<DarkenLine>(DarkenLines::line.at(i).in(l));
    line.st(DarkenLine::position, int16_t(0));
    const int32_t speed = (Random(c) & 63) + kLineSpeedFrom;
    line.st(DarkenLine::speed, line_speed(c, speed, i));
  }
  const uint32_t s = streaks(c);
  for (uint32_t k = 0; k < DARKEN_STREAKS; ++k) {
    auto streak = c.record<DarkenStreak>(DarkenStreaks::streak.at(k).in(s));
    streak.st(DarkenStreak::speed, int16_t((Random(c) & 63) + kStreakSpeedFrom));
    streak.st(DarkenStreak::position, int16_t(0));
    streak.st(DarkenStreak::row, int16_t(Random(c) & 0xFF));
  }
}

ee_f32 KakuseiBG_GetFadeVal(Core& c) { return c.ld_f32(core_addr(c, brc_sym_DarkenValue)); }

void KakuseiBG_Execute(Core& c) {
  const uint32_t value_at = core_addr(c, brc_sym_DarkenValue);
  ee_f32 f = c.ld_f32(value_at);
  const uint32_t flags = c.ld(brc_sym_g_info, GameInfo::flag_word);
  if (!(EE_F32_ZERO < f) && (flags & BATTLE_DARKENED) == 0) return;
  if (f == EE_F32_ZERO) KakuseiBG_Clear(c);
  // Only the request alone raises the value: while a super finish runs it only falls.
  if ((flags & (BATTLE_DARKENED | BATTLE_FINISH)) == BATTLE_DARKENED) {
    c.st(brc_sym_g_info, GameInfo::flag_word, flags & ~(BATTLE_DARKENED | BATTLE_FINISH));
    f = f + kStep;
    if (EE_F32_ONE < f) f = EE_F32_ONE;
    c.st_f32(value_at, f);
  } else {
    f = f - kStep;
    if (!(EE_F32_ZERO < f)) {
      c.st_f32(value_at, EE_F32_ZERO);
      return;
    }
    c.st_f32(value_at, f);
  }
  const uint32_t l = lines(c);
  for (uint32_t i = 0; i < DARKEN_LINES; ++i) {
    auto line = c.record<DarkenLine>(DarkenLines::line.at(i).in(l));
    int32_t p = line.ld(DarkenLine::position) + line.ld(DarkenLine::speed);
    if (p > kLineWrap) p -= kLineBack;
    line.st(DarkenLine::position, int16_t(p));
  }
  const uint32_t s = streaks(c);
  for (uint32_t k = 0; k < DARKEN_STREAKS; ++k) {
    auto streak = c.record<DarkenStreak>(DarkenStreaks::streak.at(k).in(s));
    const int32_t p = streak.ld(DarkenStreak::position) + streak.ld(DarkenStreak::speed);
    streak.st(DarkenStreak::position, int16_t(p > kLineWrap ? 0 : p));
  }
}

void KakuseiBG_Draw(Core& c) {
  const ee_f32 f = KakuseiBG_GetFadeVal(c);
  if (!(kShown < f)) return;
  gCurrentColorSet(c, f);
  nlSetBackColor(c, 0, 0, 0);
  guest_frame verts(c, kVertexBytes, true);
  core_span out(c, verts.addr(), kVertexBytes);
  for (uint32_t i = 0; i < DARKEN_LINES; ++i) draw_line(c, out, verts.addr(), i);
  for (uint32_t k = 0; k < DARKEN_STREAKS; ++k) draw_streak(c, out, verts.addr(), k);
  gCurrentColorClear(c);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(KakuseiBG_Execute, 0x1712B0),
    CORE_FN(KakuseiBG_Clear, 0x171180),
    CORE_FN(KakuseiBG_Draw, 0x171410),
    CORE_FN(KakuseiBG_GetFadeVal, 0),
};
const core_data kData[] = {{brc_sym_DarkenLineColours, kColours.data(), uint32_t(kColours.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_super_darken = kFunctions;
const std::span<const core_data> brc_data_super_darken = kData;
