// The banner text; see banner.h.
#include "game/menus/banner.h"

#include <array>

#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/menus/rows/banner.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

// The font's texture slot; DispChar_st puts it in every sprite it submits.
constexpr int32_t kFontSlot = 60;
constexpr int32_t kCell = 16;         // texels a letter's cell takes each way
constexpr int32_t kCellsPerRow = 8;
constexpr int32_t kFlight = 40;       // fields a letter flies
constexpr int32_t kTopY = 20;         // the lines' bottom edges below their display margins
constexpr int32_t kBottomY = 476;

// A left letter starts one 16-texel cell left of the screen, but its speed is worked out from x 0.
// Its 40 moves therefore stop 16 short of its place, and fly_in then snaps it onto the place.
constexpr ee_f32 kLeftStart{0xC1800000u};    // -16
constexpr ee_f32 kRightStart{0x44200000u};   // 640
constexpr ee_f32 kCentre{0x439C0000u};       // 312
constexpr ee_f32 kFontWidth{0x43000000u};    // 128
constexpr ee_f32 kFontHeight{0x42800000u};   // 64
constexpr ee_f32 kScaleX{0x3E000000u};       // 0.125
constexpr ee_f32 kScaleY{0x3E800000u};       // 0.25
constexpr ee_f32 kFirstDepth{0x4188CCCDu};   // 17.1
constexpr ee_f32 kFadeOut{0xBAFC0FC1u};      // -1/520 a letter
constexpr ee_f32 kFadeIn{0x3B520D21u};       // 1/312 a letter
constexpr ee_f64 kFlightD{0x4044000000000000ULL};  // 40.0
constexpr ee_f64 kCentreD{0x4073800000000000ULL};  // 312.0
constexpr ee_f64 kGatherD{0x4034000000000000ULL};  // 20.0
constexpr ee_f64 kDepthStep{0x3F847AE147AE147BULL};  // 0.01
constexpr uint16_t kLeftBottom = 0xd;

// The fade's fields: out over 121-139, back in over 140-151, and from 153 the letters gather.
constexpr int32_t kFadeOutFirst = 121, kFadeOutLast = 139, kFadeInLast = 151, kGatherFrom = 153;

// Address of letter k's StrLoopChr among the 26 records at brc_sym_StrLoop; row_at gives row k of
// the table built below.
uint32_t letter_at(Core& c, uint32_t k) { return StrLoopLetters::letter.at(k).in(core_addr(c, brc_sym_StrLoop)); }
uint32_t row_at(uint32_t k) { return BannerRows::row.at(k).in(brc_sym_BannerTable); }

// Narrows a double to single with the soft-float conversion, so results follow the EE's rounding.
ee_f32 single_of(Core& c, ee_f64 d) { return ee_soft_dptofp(c, d); }

// Every letter at its start: off the screen on its side, with the speed that brings it to its place
// in 40 fields.
void start(Core& c) {
  // Example: the W has target 146, side 0 and half start 5. It gets x -16, speed 146/40 = 3.65 and
  // start field 10.
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) {
    auto row = c.record<BannerRow>(row_at(k));
    auto l = c.record<StrLoopChr>(letter_at(c, k));
    const ee_f32 target = row.ld(BannerRow::target);
    const uint8_t side = row.ld(BannerRow::side);
    l.st(StrLoopChr::x, side == 0 ? kLeftStart : kRightStart);
    // The distance is from x 0 for the left side and from 640 for the right. The division runs in
    // double and is then rounded to single.
    const ee_f32 way = side == 0 ? target : kRightStart - target;
    const ee_f64 d = ee_soft_fptodp(c, way);
    const ee_f64 speed = ee_soft_dpdiv(c, d, kFlightD);
    l.st(StrLoopChr::speed, single_of(c, speed));
    l.st(StrLoopChr::state, BANNER_FLYING);
    l.st(StrLoopChr::start, int16_t(2 * row.ld(BannerRow::half_start)));
    l.st(StrLoopChr::side, side);
    l.st(StrLoopChr::code, row.ld(BannerRow::code));
  }
  // Resetting the alpha and the mode here is what lets a call with t = 0 start the line over at
  // any time.
  c.st_f32(core_addr(c, brc_sym_StrLoopAlpha), EE_F32_ONE);
  c.st_u32(core_addr(c, brc_sym_StrLoopMode), uint32_t(BANNER_MODE_FLY_IN));
}

// This runs every field, and placed letters are not skipped. From field start + 40 on, each field
// moves the letter and then snaps it back onto its target, which holds it still. The W, for
// example, lands on field 50.
void fly_in(Core& c, int32_t t) {
  c.st_f32(core_addr(c, brc_sym_StrLoopAlpha), EE_F32_ONE);
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) {
    auto l = c.record<StrLoopChr>(letter_at(c, k));
    const int32_t first = l.ld(StrLoopChr::start);
    if (t < first) continue;
    const ee_f32 x = l.ld(StrLoopChr::x);
    const ee_f32 speed = l.ld(StrLoopChr::speed);
    l.st(StrLoopChr::x, l.ld(StrLoopChr::side) == 0 ? x + speed : x - speed);
    if (t >= first + kFlight) {
      l.st(StrLoopChr::state, BANNER_PLACED);
      l.st(StrLoopChr::x, c.ld(row_at(k), BannerRow::target));
    }
  }
}

// The common alpha changes once per letter, so the step is the letters' 26 additions a field.
void blink(Core& c, int32_t t) {
  // Field 121 to 139 is 19 fields × 26 = 494 steps down, leaving the alpha near 0.05. Field 140 to
  // 151 is 312 steps up, ending near 1.05. Field 152 matches no branch, so nothing changes.
  const uint32_t alpha_at = core_addr(c, brc_sym_StrLoopAlpha);
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) {
    if (t >= kFadeOutFirst && t <= kFadeOutLast) {
      c.st_f32(alpha_at, c.ld_f32(alpha_at) + kFadeOut);
    } else if (t > kFadeOutLast && t <= kFadeInLast) {
      c.st_f32(alpha_at, c.ld_f32(alpha_at) + kFadeIn);
    } else if (t >= kGatherFrom) {
      c.st_f32(alpha_at, EE_F32_ONE);
      c.st(letter_at(c, k), StrLoopChr::state, BANNER_GATHERING);
    }
  }
}

// Each letter closes a twentieth of its distance to x 312 a field, from the side its place lies on.
void gather(Core& c) {
  // The direction is chosen by the letter's target, not by its current x or side. The N (314) and
  // the E (326) start right of 312 and close from above.
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) {
    auto l = c.record<StrLoopChr>(letter_at(c, k));
    if (l.ld(StrLoopChr::state) == BANNER_GATHERED) continue;
    const ee_f32 x = l.ld(StrLoopChr::x);
    const ee_f64 xd = ee_soft_fptodp(c, x);
    if (c.ld(row_at(k), BannerRow::target) <= kCentre) {
      const ee_f64 gap = ee_soft_dpsub(c, kCentreD, xd);
      const ee_f64 step = ee_soft_dpdiv(c, gap, kGatherD);
      const ee_f32 moved = x + single_of(c, step);
      l.st(StrLoopChr::x, moved);
      // Crossing 312 clamps x to exactly 312 and ends the letter. A letter whose single-rounded
      // step never reaches 312 stays in the gathering state.
      if (moved >= kCentre) {
        l.st(StrLoopChr::state, BANNER_GATHERED);
        l.st(StrLoopChr::x, kCentre);
      }
    } else {
      const ee_f64 gap = ee_soft_dpsub(c, xd, kCentreD);
      const ee_f64 step = ee_soft_dpdiv(c, gap, kGatherD);
      const ee_f32 moved = x - single_of(c, step);
      l.st(StrLoopChr::x, moved);
      if (moved <= kCentre) {
        l.st(StrLoopChr::state, BANNER_GATHERED);
        l.st(StrLoopChr::x, kCentre);
      }
    }
  }
}

// The mode follows the letters' states: all flying, all placed, all gathering. The line never
// gathers whole (the letters from below settle just short of 312), so any other sum keeps the mode.
void next_mode(Core& c) {
  int32_t sum = 0;
  // The states are 0 flying, 1 placed and 2 gathering, so a sum of 0, 26 or 52 means every letter
  // shares one state. The last letter to land has start 60, so the blink begins after field 100.
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) sum += c.ld(letter_at(c, k), StrLoopChr::state);
  const uint32_t mode_at = core_addr(c, brc_sym_StrLoopMode);
  if (sum == 0) c.st_u32(mode_at, uint32_t(BANNER_MODE_FLY_IN));
  if (sum == int32_t(BANNER_LETTERS)) c.st_u32(mode_at, uint32_t(BANNER_MODE_BLINK));
  if (sum == 2 * int32_t(BANNER_LETTERS)) c.st_u32(mode_at, uint32_t(BANNER_MODE_GATHER));
}

void draw(Core& c) {
  // Margin 0 sets the top line's bottom edge and margin 1 the bottom line's. With margins 30 and
  // -10, the edges are at y 50 and 466.
  const int32_t top = c.ld(brc_sym_userinfo, UserInfo::margin.at(0));
  const int32_t bottom = c.ld(brc_sym_userinfo, UserInfo::margin.at(1));
  const ee_f32 y_top = ee_fpu_cvt_s_w(top + kTopY);
  const ee_f32 y_bottom = ee_fpu_cvt_s_w(bottom + kBottomY);
  const ee_f32 alpha = c.ld_f32(core_addr(c, brc_sym_StrLoopAlpha));
  // Both copies of a letter share one depth. Each later letter is 0.01 deeper, added in double and
  // rounded back to single.
  ee_f32 depth = kFirstDepth;
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) {
    const uint32_t l = letter_at(c, k);
    const int32_t code = c.ld(l, StrLoopChr::code);
    const ee_f32 x = c.ld(l, StrLoopChr::x);
    DispChar_st(c, code, x, y_top, depth, alpha);
    DispChar_st(c, code, x, y_bottom, depth, alpha);
    const ee_f64 d = ee_soft_fptodp(c, depth);
    const ee_f64 deeper = ee_soft_dpadd(c, d, kDepthStep);
    depth = single_of(c, deeper);
  }
}

}  // namespace

void strloop(Core& c, int32_t t) {
  // The start runs before the dispatch, so the starting call also moves any letter whose start
  // field is 0, such as the G.
  if (t == 0) start(c);
  switch (c.ld_s32(core_addr(c, brc_sym_StrLoopMode))) {
    case BANNER_MODE_FLY_IN: fly_in(c, t); break;
    case BANNER_MODE_BLINK: blink(c, t); break;
    case BANNER_MODE_GATHER: gather(c); break;
    default: break;  // the gathered line's modes are never reached
  }
  // The mode is updated after this field's step, so a new mode takes effect on the next call. The
  // draw comes last, so it shows the positions just computed.
  next_mode(c);
  draw(c);
}

void DispChar_st(Core& c, int32_t code, ee_f32 x, ee_f32 y, ee_f32 depth, ee_f32 alpha) {
  // Example: Z is cell 25, which gives column 25 & 7 = 1 and row 25 >> 3 = 3. The masks assume
  // eight cells to a row.
  const int32_t cell = code >= 'A' && code <= 'Z' ? code - 'A' : 0;
  const int32_t column = cell & (kCellsPerRow - 1);
  const int32_t row = cell >> 3;
  // The sprite's arguments are built in a guest stack frame, and only the frame's address is
  // passed to the sprite drawer.
  guest_frame frame(c, SpriteArg::bytes, true);
  auto r = c.record<SpriteArg>(frame.addr());
  r.st(SpriteArg::slot, kFontSlot);
  r.st(SpriteArg::x, x);
  r.st(SpriteArg::y, y);
  r.st(SpriteArg::z, depth);
  // 0.125 × 128 and 0.25 × 64 both give 16, so the sprite covers exactly one 16 × 16 cell.
  r.st(SpriteArg::size_x, kScaleX);
  r.st(SpriteArg::size_y, kScaleY);
  // The texture coordinates are fractions of the 128 × 64 font. For Z, u runs from 16/128 to
  // 32/128 and v from 48/64 to 64/64.
  r.st(SpriteArg::u0, ee_fpu_cvt_s_w(kCell * column) / kFontWidth);
  r.st(SpriteArg::u1, ee_fpu_cvt_s_w(kCell * column + kCell) / kFontWidth);
  r.st(SpriteArg::v0, ee_fpu_cvt_s_w(kCell * row) / kFontHeight);
  r.st(SpriteArg::v1, ee_fpu_cvt_s_w(kCell * row + kCell) / kFontHeight);
  r.st(SpriteArg::angle, 0);
  r.st(SpriteArg::alpha, alpha);
  r.st(SpriteArg::offset_switch, int16_t(0));
  r.st(SpriteArg::flags, kLeftBottom);
  gSpriteDraw_LibVersion(c, frame.addr());
}

namespace {
// The letters in text order: code, side, target x, half the start field.
struct banner_letter {
  char code;
  uint8_t side;
  uint32_t target;  // f32 bits
  int16_t half_start;
};
// v must be positive. e becomes the index of v's highest set bit; for 146 that is 7, giving
// exponent 134 and the bits checked below.
constexpr uint32_t f32_of_int(int32_t v) {
  // Whole numbers below 2^24: the exponent and the mantissa below the leading one.
  int32_t e = 0;
  while ((v >> (e + 1)) != 0) ++e;
  return uint32_t(127 + e) << 23 | (uint32_t(v) << (23 - e) & 0x7FFFFF);
}
// Fourteen left letters and twelve right ones. Places are 12 apart, with 24 between words. Starts
// are twice the half starts, so the right G leaves at field 0 and the left E (30) last at field
// 60.
constexpr banner_letter kLetters[BANNER_LETTERS] = {
    {'W', 0, f32_of_int(146), 5},  {'H', 0, f32_of_int(158), 7},  {'E', 0, f32_of_int(170), 9},
    {'E', 0, f32_of_int(182), 11}, {'L', 0, f32_of_int(194), 13}, {'O', 0, f32_of_int(218), 8},
    {'F', 0, f32_of_int(230), 10}, {'F', 0, f32_of_int(254), 18}, {'O', 0, f32_of_int(266), 20},
    {'R', 0, f32_of_int(278), 22}, {'T', 0, f32_of_int(290), 24}, {'U', 0, f32_of_int(302), 26},
    {'N', 0, f32_of_int(314), 28}, {'E', 0, f32_of_int(326), 30}, {'R', 1, f32_of_int(350), 16},
    {'E', 1, f32_of_int(362), 14}, {'V', 1, f32_of_int(374), 12}, {'O', 1, f32_of_int(386), 10},
    {'L', 1, f32_of_int(398), 8},  {'V', 1, f32_of_int(410), 6},  {'I', 1, f32_of_int(422), 4},
    {'N', 1, f32_of_int(434), 2},  {'G', 1, f32_of_int(446), 0},  {'N', 1, f32_of_int(470), 25},
    {'O', 1, f32_of_int(482), 23}, {'W', 1, f32_of_int(494), 21},
};
// Serialises kLetters little-endian into the BannerRow layout at the field offsets. kData installs
// these bytes at brc_sym_BannerTable, which is where row_at reads them.
constexpr auto kTable = [] {
  std::array<uint8_t, BannerRows::bytes> b{};
  for (uint32_t k = 0; k < BANNER_LETTERS; ++k) {
    const banner_letter& l = kLetters[k];
    const uint32_t at = k * BannerRow::bytes;
    for (uint32_t i = 0; i < 4; ++i) b[at + BannerRow::target.off + i] = uint8_t(l.target >> (8 * i));
    b[at + BannerRow::half_start.off] = uint8_t(l.half_start);
    b[at + BannerRow::half_start.off + 1] = uint8_t(uint16_t(l.half_start) >> 8);
    b[at + BannerRow::side.off] = l.side;
    b[at + BannerRow::code.off] = uint8_t(l.code);
  }
  return b;
}();
static_assert(f32_of_int(146) == 0x43120000u);
// These tables register strloop and DispChar_st and the banner table's bytes through the two spans
// below.
const core_fn_def kFunctions[] = {CORE_FN(strloop, 0), CORE_FN(DispChar_st, 0)};
const core_data kData[] = {{brc_sym_BannerTable, kTable.data(), uint32_t(kTable.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_banner = kFunctions;
const std::span<const core_data> brc_data_banner = kData;
