// The winner screen's presentation, its continue offer with the countdown dial and the scene after a
// refused continue; see winner.h.
#include <array>
#include <initializer_list>

#include "game/battle/random.h"
#include "game/battle/round.h"
#include "game/battle/sound_effects.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/sprite_drawers.h"
#include "game/effects/credit_line.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/game_over.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/game_over.h"
#include "game/modes/game_state.h"
#include "game/modes/rows/vs_screen.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner.h"
#include "game/records/player.h"
#include "game/records/rows/player.h"
#include "game/runtime/frame.h"
#include "game/runtime/soft_double.h"
#include "game/runtime/symbols.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/sound_requests.h"

namespace {

// WinnerMainWin leaves once n exceeds this value, so the timeline runs for n = 0 to 470.
constexpr int32_t kWinFields = 470;
constexpr int32_t kCommentAt = 232;
constexpr int32_t kJumpLast = 231;            // a button up to here jumps to the comment
// Before a jump, a button at n 232 does nothing, since 232 is past kJumpLast and below 233. After
// a jump, n restarts at 232 and buttons are ignored up to 236.
constexpr int32_t kFadeFrom = 233;            // a button from here fades out; 237 after a jump
constexpr int32_t kFadeFromAfterJump = 237;
constexpr int32_t kSkipFadeFields = 10;
constexpr int32_t kContinueMusic = 25;
// The continue time handed to Cr_SetContinueTime for the losing side.
constexpr int32_t kContinueTime = 40;
// WinnerMainContinue's count runs from 0 to 59, and on the field where it reads 60 the state hands
// over to step 4.
constexpr int32_t kContinueFields = 59;       // the refused continue's last field
constexpr uint32_t kOverlay = 11;             // the continue and game-over overlay picture
// Record 11, the overlay, is drawn separately by the continue states, and records above it are not
// drawn by these loops.
constexpr uint32_t kDrawn = 11;               // records 0..10 are drawn
constexpr uint32_t kBoxedLines = 6;           // the lines the continue offer also outlines
constexpr uint16_t kOfferFlags = 5;
constexpr uint16_t kSceneFlags = 0x205;
constexpr uint32_t kBands = 0x66000000;
constexpr uint32_t kBandEdge = 0x01000000;
constexpr uint32_t kFlash = 0xFFFFFF;
constexpr uint32_t kHalfGrey = 0x7F7F7F;
// settle moves the shake this far towards zero: 31 becomes 16, then 1, then 0, because a magnitude
// under 15 snaps straight to zero.
constexpr int32_t kJitterFall = 15;

// The dial.
constexpr int32_t kDialSecond = 9;            // fields a segment stays before the next one lights
constexpr int32_t kDialLast = 12;             // a digit's last segment
// Digit 8, for example, requests sound 72. Digit 0 requests kLastSound instead of 64.
constexpr int32_t kCountSound = 64;           // + the digit
constexpr int32_t kLastSound = 74;
constexpr uint32_t kFaceButtons = 0xFC;       // L1, R1, Triangle, Circle, Cross, Square
constexpr uint32_t kStart = 0x800;
constexpr int32_t kDialDepthSlot = 5, kDialSlot = 3, kDigitSlot = 4;
constexpr int32_t kDigitCells = 5;
constexpr int16_t kSegmentSwitch = 1;
constexpr uint16_t kSegmentFlags = 13;
constexpr uint16_t kDialFlags = 525, kDialSecondFlags = 13;

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne = EE_F32_ONE;
constexpr ee_f32 kScreenW{0x44200000u};    // 640
constexpr ee_f32 kScreenH{0x43F00000u};    // 480
constexpr ee_f32 k255{0x437F0000u};
constexpr ee_f32 kSlideEnd{0x44070000u};   // 540
constexpr ee_f32 kJumpScale{0x3F070000u};  // 0.52734375
constexpr ee_f32 kLine6X{0x440D8000u};     // 566
constexpr ee_f32 kLine7X{0x439A0000u};     // 308
constexpr ee_f32 kLine8Y{0x43A40000u};     // 328
constexpr ee_f32 kLine9Y{0x43790000u};     // 249
constexpr ee_f32 kBarW{0x42480000u};       // 50
constexpr ee_f32 kRightBar{0x44138000u};   // 590
constexpr ee_f32 kBandTop{0x43A40000u};    // 328
constexpr ee_f32 kBandMid{0x43B40000u};    // 360
constexpr ee_f32 kBandBottom{0x43C40000u}; // 392
constexpr ee_f32 kBarRed{0x430F0000u};     // 143
constexpr ee_f32 kBarGreen{0x41980000u};   // 19
constexpr ee_f32 kBarBlue{0x41A00000u};    // 20
constexpr ee_f32 kBarDepth{0x41700000u};   // 15
constexpr ee_f32 kLineDepth{0x41B80000u};  // 23
constexpr ee_f32 kBandDepth{0x41100000u};  // 9
constexpr ee_f32 kFlashDepth{0x40400000u}; // 3
constexpr ee_f32 kDialDepth{0x40E00000u};  // 7
constexpr ee_f32 kDigitDepth{0x41400000u}; // 12
constexpr ee_f32 kSegmentDepth{0x40A00000u};  // 5
constexpr ee_f32 kTwo{0x40000000u};
constexpr ee_f32 k128{0x43000000u};
constexpr ee_f32 kP1Start{0xC0000000u};    // -2
constexpr ee_f32 kP2Start{0xC3000000u};    // -128
constexpr ee_f32 kOfferBright{0x3F333333u};  // 0.7
constexpr ee_f32 kHalf{0x3F000000u};
constexpr ee_f32 kWindow{0x3E000000u};     // 0.125: the name's texture window height
constexpr ee_f32 kWindowHalf{0x42000000u};  // 32
constexpr ee_f32 kTexture{0x44000000u};    // 512

// Steps and bounds as the game writes them, double constants over single variables.
constexpr ee_f64 kBarGrow{0x4030000000000000ULL};      // 16
constexpr ee_f64 kBarFade{0x4021000000000000ULL};      // 8.5
constexpr ee_f64 kLines35{0x40272E8A71DE69ADULL};      // 11.5909
constexpr ee_f64 kLine2{0x4021000000000000ULL};        // 8.5
constexpr ee_f64 kLineFade{0x4029800000000000ULL};     // 12.75
constexpr ee_f64 kLines67{0x4039800000000000ULL};      // 25.5
constexpr ee_f64 kLine6Left{0xC042A00000000000ULL};    // -37.25
constexpr ee_f64 kLine7Right{0x4050800000000000ULL};   // 66
constexpr ee_f64 kLine8Up{0xC02CCCCCCCCCCCCDULL};      // -14.4
constexpr ee_f64 kLine9Down{0x4038733333333333ULL};    // 24.45
constexpr ee_f64 kBandIn{0x3FB5555555555555ULL};       // 1/12
constexpr ee_f64 kSlide{0x4040E00000000000ULL};        // 33.75
constexpr ee_f64 kRise{0xC030000000000000ULL};         // -16
constexpr ee_f64 kFadeOut{0xBFB999999999999AULL};      // -0.1
constexpr ee_f64 kShown{0x3FB999999999999AULL};        // 0.1: a record dimmer than this is not drawn
constexpr ee_f64 kD07{0x3FE6666666666666ULL};
constexpr ee_f64 kD04{0x3FD999999999999AULL};
constexpr ee_f64 kD05{0x3FE0000000000000ULL};
constexpr ee_f64 kD02{0x3FC999999999999AULL};
constexpr ee_f64 kD1{0x3FF0000000000000ULL};
constexpr ee_f64 kDim1{0xBF8B4E7D3B950184ULL};         // -0.0133333
constexpr ee_f64 kUp2{0x3F947AE147AE147BULL};          // 0.02
constexpr ee_f64 kDim3{0xBF9EB851EB851EB8ULL};         // -0.03
constexpr ee_f64 kUp4{0x3F9111134DBA9DF6ULL};          // 0.0166667
constexpr ee_f64 kDim5{0xBF8EB851EB851EB8ULL};         // -0.015
constexpr ee_f64 kUp6{0x3FA999999999999AULL};          // 0.05
constexpr ee_f64 kP1Step{0x40108D4FDF3B645AULL};       // 4.138
constexpr ee_f64 kP2Step{0x3FFD89374BC6A7F0ULL};       // 1.846
constexpr ee_f64 kDialFade{0xBFA745D1745D1746ULL};     // -1/22
constexpr ee_f64 kSceneIn{0x3FA999999999999AULL};      // 0.05
constexpr ee_f64 kSceneOut{0xBF9E1E1E1E1E1E1EULL};     // -1/34
constexpr ee_f64 kFlashIn{0x3FB5555555555555ULL};      // 1/12
constexpr ee_f64 kFlashOut{0xBFC5555555555555ULL};     // -1/6

uint32_t job_at() { return brc_sym_JobMode; }
int32_t timer(Core& c) { return c.ld(job_at(), JobState::timer); }
void set_timer(Core& c, int32_t t) { c.st(job_at(), JobState::timer, t); }
void set_step(Core& c, int32_t s) { c.st(job_at(), JobState::step, s); }
int32_t winner_flag(Core& c) { return c.ld_s32(core_addr(c, brc_sym_WinnerFlag)); }
void set_winner_flag(Core& c, int32_t w) { c.st_u32(core_addr(c, brc_sym_WinnerFlag), uint32_t(w)); }
uint32_t work(Core& c) { return core_addr(c, brc_sym_WinnerWork); }
uint32_t sprite(Core& c, uint32_t i) {
  return c.ld_u32(core_addr(c, brc_sym_WinnerSprites)) + i * SpriteArg::bytes;
}
uint32_t line(Core& c, uint32_t i) { return c.ld(work(c), WinnerWork::lines) + i * WinnerLine::bytes; }
bool challenger(Core& c) { return c.ld_s32(core_addr(c, brc_sym_ChallengerFlag)) != 0; }
// The winner byte is 0 or 1, so the loser is the other side: winner 0 gives loser 1, and any
// nonzero winner gives 0.
int32_t loser(Core& c) { return c.ld(brc_sym_g_info, GameInfo::winner) == 0 ? 1 : 0; }

// x += k in the game's way (widened, added in double, rounded back once), on a word in memory.
void step_word(Core& c, uint32_t at, ee_f64 k) { c.st_f32(at, soft_step(c, c.ld_f32(at), k)); }
// x compared with a double constant as the game compares them: -1, 0 or 1.
int32_t compare(Core& c, ee_f32 x, ee_f64 k) {
  // The single is widened to double before the comparison, so 0.7 stored as a single compares just
  // below the double 0.7.
  const ee_f64 wide = ee_soft_fptodp(c, x);
  return ee_soft_dpcmp(c, wide, k);
}

// The float is converted to a whole number and shifted into the top byte, so 255.0 gives
// 0xFF000000. The lower 24 bits are left for the colour.
uint32_t alpha_byte(ee_f32 a) { return uint32_t(ee_fpu_cvt_w_s(a)) << 24; }
// Scales the channel's full value by the brightness and keeps the low byte; brightness 0.7 on the
// red value 143 gives about 100.
uint32_t channel(ee_f32 v, ee_f32 k) { return uint32_t(ee_fpu_cvt_w_s(k * v)) & 0xFF; }
uint32_t bar_colour(ee_f32 bright, uint32_t alpha) {
  return alpha | channel(bright, kBarRed) << 16 | channel(bright, kBarGreen) << 8 | channel(bright, kBarBlue);
}

// The two frame bars: the left one rising from the bottom, the right one falling from the top.
void bars(Core& c, uint32_t colour, ee_f32 shift) {
  const ee_f32 z = c.ld(work(c), WinnerWork::bar);
  polydraw_FBox(c, colour, shift, kScreenH - z, shift + kBarW, kScreenH, kBarDepth);
  polydraw_FBox(c, colour, kRightBar + shift, kZero, kScreenW + shift, z, kBarDepth);
}

// Records 0..10 that are not too dim, shifted sideways (a copy is drawn: the records keep their places).
void sprites(Core& c, ee_f32 shift) {
  for (uint32_t i = 0; i < kDrawn; ++i) {
    const uint32_t r = sprite(c, i);
    // A record whose alpha is at or below 0.1 is skipped entirely.
    if (compare(c, c.ld(r, SpriteArg::alpha), kShown) <= 0) continue;
    if (shift == kZero) {
      gSpriteDraw_LibVersion(c, r);
      continue;
    }
    // The shifted record is drawn from a temporary copy, so the shake never moves the stored x of
    // the record.
    guest_frame moved(c, SpriteArg::bytes);
    c.copy(moved.addr(), r, SpriteArg::bytes);
    c.st(moved.addr(), SpriteArg::x, c.ld(r, SpriteArg::x) + shift);
    gSpriteDraw_LibVersion(c, moved.addr());
  }
}

uint32_t line_colour(Core& c, uint32_t l) { return alpha_byte(c.ld(l, WinnerLine::alpha)) | 0xFFFFFF; }

void lines(Core& c, ee_f32 shift) {
  for (uint32_t i = 0; i < WINNER_LINES; ++i) {
    const uint32_t l = line(c, i);
    const ee_f32 x = c.ld(l, WinnerLine::x) + shift, y = c.ld(l, WinnerLine::y);
    const ee_f32 hx = c.ld(l, WinnerLine::half_x), hy = c.ld(l, WinnerLine::half_y);
    polydraw_FLine(c, line_colour(c, l), x - hx, y - hy, x + hx, y + hy, kLineDepth);
  }
}

void outlines(Core& c, ee_f32 shift) {
  for (uint32_t i = 0; i < kBoxedLines; ++i) {
    const uint32_t l = line(c, i);
    const ee_f32 x = c.ld(l, WinnerLine::x) + shift, y = c.ld(l, WinnerLine::y);
    const ee_f32 hx = c.ld(l, WinnerLine::half_x), hy = c.ld(l, WinnerLine::half_y);
    polydraw_LBox(c, line_colour(c, l), x - hx, y - hy, x + hx, y + hy, kLineDepth);
  }
}

// The overlay picture's attribute from the executable's four, by the field count.
void overlay_flags(Core& c, int32_t count, uint16_t base) {
  // The attribute is picked by count & 3 (count 6 gives the third attribute) and ORed with the
  // caller's base flags onto the overlay record.
  const field_table<uint32_t> attributes{0};
  const uint32_t a = c.ld(core_addr(c, brc_sym_FlickerAttributes), attributes.at(uint32_t(count) & 3u));
  c.st(sprite(c, kOverlay), SpriteArg::flags, uint16_t(uint16_t(a) | base));
}

// ---- Win ----------------------------------------------------------------------------------------

void jump_to_comment(Core& c) {
  // Setting CommentSkip raises the fade threshold to 237. Because n becomes 232, the same field's
  // timeline calls Comment_Main(c, 0) once and later fields call it with 1. The remaining records
  // are put at their end states, except that record 8 takes kJumpScale rather than 1.
  c.st_u32(core_addr(c, brc_sym_CommentSkip), 1);
  c.st(work(c), WinnerWork::n, kCommentAt);
  c.st(sprite(c, 9), SpriteArg::y, kScreenH);
  for (const uint32_t i : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u}) c.st(sprite(c, i), SpriteArg::alpha, kZero);
  c.st(sprite(c, 8), SpriteArg::size_x, kJumpScale);
  c.st(sprite(c, 8), SpriteArg::size_y, kJumpScale);
}

// Each listed line's field is advanced by the double step, in the game's own rounding.
void line_steps(Core& c, std::initializer_list<uint32_t> which, WinnerLine::field<ee_f32> f, ee_f64 k) {
  for (const uint32_t i : which) step_word(c, f.in(line(c, i)), k);
}
void line_set(Core& c, std::initializer_list<uint32_t> which, WinnerLine::field<ee_f32> f, ee_f32 v) {
  for (const uint32_t i : which) c.st(line(c, i), f, v);
}

// Each effect has a window of n. Inside the window the value is stepped; past it, most values are
// pinned to their exact end value, so rounding drift does not survive the window. At n 30 the bars
// are already pinned to 480 and 255.
void timeline(Core& c, int32_t n) {
  const uint32_t w = work(c);
  if (n <= 29) {
    step_word(c, WinnerWork::bar.in(w), kBarGrow);
    step_word(c, WinnerWork::bar_alpha.in(w), kBarFade);
  } else {
    c.st(w, WinnerWork::bar, kScreenH);
    c.st(w, WinnerWork::bar_alpha, k255);
  }
  if (n >= 31 && n <= 51) line_steps(c, {3, 5}, WinnerLine::alpha, kLines35);
  if (n >= 41 && n <= 69) line_steps(c, {2}, WinnerLine::alpha, kLine2);
  if (n >= 61 && n <= 79) line_steps(c, {4}, WinnerLine::alpha, kLineFade);
  if (n >= 81) line_set(c, {4, 5}, WinnerLine::alpha, k255);
  if (n >= 61 && n <= 68) {
    line_steps(c, {6, 7}, WinnerLine::alpha, kLines67);
    line_steps(c, {6}, WinnerLine::x, kLine6Left);
    line_steps(c, {7}, WinnerLine::x, kLine7Right);
  } else if (n >= 69) {
    line_set(c, {6}, WinnerLine::x, kLine6X);
    line_set(c, {7}, WinnerLine::x, kLine7X);
    line_set(c, {6, 7}, WinnerLine::alpha, k255);
  }
  if (n >= 71 && n <= 89) line_steps(c, {0, 1}, WinnerLine::alpha, kLineFade);
  if (n >= 71 && n <= 90) {
    line_steps(c, {8, 9}, WinnerLine::alpha, kLineFade);
    line_steps(c, {8}, WinnerLine::y, kLine8Up);
    line_steps(c, {9}, WinnerLine::y, kLine9Down);
  } else if (n >= 91) {
    line_set(c, {8}, WinnerLine::y, kLine8Y);
    line_set(c, {9}, WinnerLine::y, kLine9Y);
    line_set(c, {8, 9}, WinnerLine::alpha, k255);
  }
  if (n >= 108 && n <= 119) step_word(c, WinnerWork::band.in(w), kBandIn);
  if (n >= 121 && n <= 136) {
    step_word(c, WinnerWork::slide.in(w), kSlide);
    const ee_f32 x = c.ld(w, WinnerWork::slide);
    const uint32_t name = sprite(c, 7);
    c.st(name, SpriteArg::x, x);
    // The name shows a 64-wide texture window that follows the slide. At x 540, u0 = 508/512 and
    // u1 = 572/512, and v1 is kept 0.125 below v0.
    c.st(name, SpriteArg::u0, (x - kWindowHalf) / kTexture);
    c.st(name, SpriteArg::u1, (x + kWindowHalf) / kTexture);
    c.st(name, SpriteArg::v1, c.ld(name, SpriteArg::v0) + kWindow);
    // Record 8 grows with the slide, from 0 towards scale 1 as x reaches 540.
    const ee_f32 scale = x / kSlideEnd;
    c.st(sprite(c, 8), SpriteArg::size_x, scale);
    c.st(sprite(c, 8), SpriteArg::size_y, scale);
  }
  // At n 136 the slide is stepped in the window above and then pinned here to 540, with record 8
  // at scale 1.
  if (n >= 136) {
    c.st(w, WinnerWork::slide, kSlideEnd);
    c.st(sprite(c, 8), SpriteArg::size_x, kOne);
    c.st(sprite(c, 8), SpriteArg::size_y, kOne);
  }
  if (n >= 151 && n <= 180) step_word(c, SpriteArg::y.in(sprite(c, 9)), kRise);
  if (n >= 181) c.st(sprite(c, 9), SpriteArg::y, kScreenH);
  if (n == kCommentAt) Comment_Main(c, 0);
  if (n > kCommentAt) Comment_Main(c, 1);
  // Eight fields of -0.1 (463 to 470) take the brightness from 1 to about 0.2; this is skipped
  // while WINNER_STOPS is set.
  if (n >= 463 && n <= kWinFields && (winner_flag(c) & WINNER_STOPS) == 0)
    step_word(c, WinnerWork::fade.in(w), kFadeOut);
}

// The two gradient bands across y 360, in the current grey with the band alpha at their middle.
void bands(Core& c) {
  // The colour comes from the low 24 bits of ColorState's current colour. Each band shades from
  // kBandEdge at y 328 or 392 to the band alpha at y 360.
  const uint32_t grey = c.ld(core_addr(c, brc_sym_ColorState), ColorState::current) & 0xFFFFFF;
  const uint32_t a = alpha_byte(c.ld(work(c), WinnerWork::band) * k255) | grey;
  polydraw_GBox(c, kBandEdge, kBandEdge, a, a, kZero, kBandTop, kScreenW, kBandMid, kBarDepth);
  polydraw_GBox(c, a, a, kBandEdge, kBandEdge, kZero, kBandMid, kScreenW, kBandBottom, kBarDepth);
}

void win_draw(Core& c) {
  const uint32_t w = work(c);
  // The bars' colour takes its brightness from `fade` and its alpha from bar_alpha.
  bars(c, bar_colour(c.ld(w, WinnerWork::fade), alpha_byte(c.ld(w, WinnerWork::bar_alpha))), kZero);
  bands(c);
  sprites(c, kZero);
  lines(c, kZero);
}

// ---- SkipWinner -----------------------------------------------------------------------------------

void draws(Core& c) {
  // With no flicker program running, there is a 1-in-32 chance (low five bits all set) of starting
  // mode next & 3; a draw of 0 leaves the flicker idle. There is a separate 1-in-32 chance of
  // starting a shake when none is running.
  const uint32_t w = work(c);
  if (c.ld(w, WinnerWork::flicker) == 0) {
    const int32_t r = Random(c);
    if ((r & 0x1F) == 0x1F) {
      const int32_t next = Random(c);
      c.st(w, WinnerWork::flicker, next & 3);
    }
  }
  const int32_t r = Random(c);
  if ((r & 0x1F) == 0x1F && c.ld(w, WinnerWork::jitter) == 0) {
    const int32_t k = Random(c);
    // The magnitude is the low five bits, 0 to 31. An odd k makes it negative, so negative shakes
    // are always odd and positive ones even.
    c.st(w, WinnerWork::jitter, (k & 1) != 0 ? -(k & 0x1F) : (k & 0x1F));
  }
}

// The flicker program: the brightness dips and climbs back by the mode's steps.
void flicker(Core& c) {
  // Mode m uses kPrograms[m - 1]. Mode 1 dims until the brightness falls below 0.4 (about 23
  // fields from 0.7) and then hands to mode 2, which climbs back to 0.7 and ends at mode 0. Mode 3
  // runs 3 to 4 to 5 to 6 to 0 through 0.4, 0.5, 0.2 and back to 0.7. Mode 0, or any out-of-range
  // mode, holds 0.7.
  const uint32_t w = work(c);
  const uint32_t b_at = WinnerWork::bright.in(w);
  struct program {
    ee_f64 step;
    ee_f64 bound;
    bool falling;  // the next mode once below the bound, else once at or above it
    int32_t next;
  };
  static constexpr program kPrograms[] = {
      {kDim1, kD04, true, 2}, {kUp2, kD07, false, 0}, {kDim3, kD04, true, 4},
      {kUp4, kD05, false, 5}, {kDim5, kD02, true, 6}, {kUp6, kD07, false, 0},
  };
  const int32_t m = c.ld(w, WinnerWork::flicker);
  if (m <= 0 || m > 6) {
    c.st(w, WinnerWork::bright, kOfferBright);
  } else {
    const program& p = kPrograms[m - 1];
    step_word(c, b_at, p.step);
    const int32_t order = compare(c, c.ld_f32(b_at), p.bound);
    if (p.falling ? order < 0 : order >= 0) c.st(w, WinnerWork::flicker, p.next);
  }
  // The brightness is handed to the fade every field, whether or not a program is running.
  gFadeValSet(c, c.ld_f32(b_at));
}

// A band's top moves down and starts again at 0 once it has passed the bottom.
void band_moves(Core& c, WinnerWork::field<ee_f32> f, ee_f64 k) {
  // A top past 480 restarts at 0. From -2 at 4.138 per field, p1 first wraps after about 117
  // fields; p2 goes from -128 at 1.846 per field.
  const uint32_t at = f.in(work(c));
  step_word(c, at, k);
  if (c.ld_f32(at) > kScreenH) c.st_f32(at, kZero);
}

void offer_draw(Core& c) {
  const uint32_t w = work(c);
  const ee_f32 shift = ee_fpu_cvt_s_w(c.ld(w, WinnerWork::jitter));
  const ee_f32 b = c.ld(w, WinnerWork::bright);
  DispWinnerCredit(c);
  bars(c, bar_colour(b, 0xFF000000u), shift);
  const ee_f32 p1 = c.ld(w, WinnerWork::p1), p2 = c.ld(w, WinnerWork::p2);
  polydraw_FBox(c, kBands, kZero, p1, kScreenW, p1 + kTwo, kBandDepth);
  polydraw_FBox(c, kBands, kZero, p2, kScreenW, p2 + k128, kBandDepth);
  band_moves(c, WinnerWork::p1, kP1Step);
  band_moves(c, WinnerWork::p2, kP2Step);
  const uint32_t over = sprite(c, kOverlay);
  const ee_f64 wide = ee_soft_fptodp(c, b);
  const ee_f64 rest = ee_soft_dpsub(c, kD07, wide);
  c.st(over, SpriteArg::alpha, ee_soft_dptofp(c, rest));
  overlay_flags(c, c.ld(w, WinnerWork::count), kOfferFlags);
  gSpriteDraw_LibVersion(c, over);
  sprites(c, shift);
  outlines(c, shift);
  lines(c, shift);
}

// Every second field the shake falls back towards the middle.
void settle(Core& c) {
  // The shake only settles when count is odd, and since settle runs before the count is
  // incremented, it settles on every second field.
  const uint32_t w = work(c);
  if ((c.ld(w, WinnerWork::count) & 1) == 0) return;
  const int32_t j = c.ld(w, WinnerWork::jitter);
  int32_t next = 0;
  if (j >= kJitterFall) next = j - kJitterFall;
  if (j <= -kJitterFall) next = j + kJitterFall;
  c.st(w, WinnerWork::jitter, next);
}

// ---- The dial -------------------------------------------------------------------------------------

void dial_set_up(Core& c) {
  // Segment k takes slot 6 + k for k 0 to 11, 27 + (k - 12) for k 12 to 14, and 18 + (k - 15) for
  // k 15 to 23. Its x and y are whole numbers read from KoPlaces words 2k and 2k + 1.
  const uint32_t ko_at = core_addr(c, brc_sym_KoCountdown);
  const field_table<int32_t> places{0};
  for (uint32_t k = 0; k < 2 * KO_SEGMENTS; ++k) {
    const uint32_t r = KoCountdown::segments.at(k).in(ko_at);
    const int32_t slot = k < 12 ? 6 + int32_t(k) : k < 15 ? 27 + int32_t(k - 12) : 18 + int32_t(k - 15);
    c.fill(r, 0, SpriteArg::bytes);
    c.st(r, SpriteArg::slot, slot);
    c.st(r, SpriteArg::x, ee_fpu_cvt_s_w(c.ld(brc_sym_KoPlaces, places.at(2 * k))));
    c.st(r, SpriteArg::y, ee_fpu_cvt_s_w(c.ld(brc_sym_KoPlaces, places.at(2 * k + 1))));
    c.st(r, SpriteArg::z, kSegmentDepth);
    c.st(r, SpriteArg::size_x, kOne);
    c.st(r, SpriteArg::size_y, kOne);
    c.st(r, SpriteArg::u1, kOne);
    c.st(r, SpriteArg::v1, kOne);
    c.st(r, SpriteArg::alpha, kOne);
    c.st(r, SpriteArg::offset_switch, kSegmentSwitch);
    c.st(r, SpriteArg::flags, kSegmentFlags);
  }
  c.st(ko_at, KoCountdown::alpha, kOne);
  c.st(ko_at, KoCountdown::digit, 9);
  c.st(ko_at, KoCountdown::lit, 0);
  c.st(ko_at, KoCountdown::sub, 0);
  // previous starts at 0 while digit starts at 9, so the first running field announces 9 (sound
  // 73).
  c.st(ko_at, KoCountdown::previous, 0);
}

// Reads the pad of the port whose number is the losing side.
uint32_t loser_pressed(Core& c) {
  const uint32_t port = uint32_t(loser(c));
  return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed);
}

// The loser takes the continue: its credit back, its play counters as they were before the fight.
void continues(Core& c) {
  const int32_t side = loser(c);
  Cr_Request_Start(c, side);
  ClrVSFlag(c);
  // c.copy takes the destination first, so the 8 bytes at bytes_80 are written over word_6c.
  c.copy(GameInfo::word_6c.in(brc_sym_g_info), GameInfo::bytes_80.in(brc_sym_g_info), 8);
  // Clearing WINNER_STOPS makes the next WinnerMainSkipWinner field hand over to step 3, and
  // clearing WINNER_TO_TITLE makes that state go straight on to step 4.
  set_winner_flag(c, (winner_flag(c) & ~(WINNER_STOPS | WINNER_TO_TITLE)) | WINNER_TO_SELECT | WINNER_GOES_ON);
  const int16_t character =
      c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(uint32_t(side)));
  // The loser's character id is kept in a signed byte, so only its low byte survives.
  c.st(brc_sym_sc, SystemControl::half_06.at(uint32_t(side)), int8_t(character));
}

void dial_draw(Core& c, uint32_t ko_at) {
  EasySpriteDrawEX(c, kDialDepthSlot, 474, 151, kDialFlags, kDialDepth, kOne);
  EasySpriteDrawEX(c, kDialSlot, 474, 175, kDialSecondFlags, kDialDepth, c.ld(ko_at, KoCountdown::alpha));
  const int32_t lit = c.ld(ko_at, KoCountdown::lit);
  // Segment i draws with its outer partner i + 12. With lit at -1 no segments are drawn and the
  // digit is hidden.
  for (int32_t i = 0; i < lit; ++i) {
    gSpriteDraw_LibVersion(c, KoCountdown::segments.at(uint32_t(i)).in(ko_at));
    gSpriteDraw_LibVersion(c, KoCountdown::segments.at(uint32_t(i) + KO_SEGMENTS).in(ko_at));
  }
  if (lit != -1)
    EasySpriteDrawNum(c, kDigitSlot, 528, 93, kDigitCells, uint32_t(c.ld(ko_at, KoCountdown::digit)), kDigitDepth);
  // Once lit exceeds 8, the dial's second picture fades by 1/22 per field; ko restores its alpha
  // to 1 when the digit drops.
  if (lit > 8) step_word(c, KoCountdown::alpha.in(ko_at), kDialFade);
}

}  // namespace

void WinnerMainWin(Core& c) {
  const uint32_t w = work(c);
  // A timer of 0 marks the state's first field; the set-up runs once and the timer is then set to
  // 1.
  if (timer(c) == 0) {
    c.st(w, WinnerWork::fade, kOne);
    c.st(w, WinnerWork::n, 0);
    for (const auto f : {WinnerWork::slide, WinnerWork::band, WinnerWork::bar, WinnerWork::bar_alpha})
      c.st(w, f, kZero);
    set_timer(c, 1);
  }
  // The state hands over to step 2, and while a challenger has joined, EnterFight_Main is called
  // on that field.
  if (c.ld(w, WinnerWork::n) > kWinFields) {
    set_step(c, 2);
    if (challenger(c)) EnterFight_Main(c);
    return;
  }
  const uint32_t joining = core_addr(c, brc_sym_ChallengerFlag);
  const int32_t rannyuu = IsRannyuu(c);
  // ChallengerFlag stays set once IsRannyuu has reported a challenger. While it is set, the
  // script, timeline and counter below stop, so n is frozen but the screen keeps drawing.
  c.st_u32(joining, c.ld_u32(joining) | uint32_t(rannyuu));
  const uint32_t cancel = core_addr(c, brc_sym_CancelFlag);
  // A requested skip ends once its fade has finished: step 2 when WINNER_TO_TITLE is set, else
  // step 5.
  if (c.ld_s32(cancel) != 0 && IsFadeEnd(c) != 0) {
    set_step(c, (winner_flag(c) & WINNER_TO_TITLE) != 0 ? 2 : 5);
    return;
  }
  if (ChkCancel(c) != 0) {
    const int32_t n = c.ld(w, WinnerWork::n);
    const int32_t from = c.ld_s32(core_addr(c, brc_sym_CommentSkip)) != 0 ? kFadeFromAfterJump : kFadeFrom;
    // Up to n 231 a button jumps to the comment; from the threshold on, it starts a 10-field
    // fade-out once, because CancelFlag blocks a second request.
    if (n < from && n <= kJumpLast) {
      jump_to_comment(c);
    } else if (n >= from && c.ld_s32(cancel) == 0) {
      SetFadeSpeed(c, kSkipFadeFields);
      Rq_Fadeout(c);
      SetCancelFlag(c, 1);
    }
  }
  if (!challenger(c)) {
    const int32_t n = c.ld(w, WinnerWork::n);
    FightControl_Execute(c, core_addr(c, brc_sym_WinnerScript), sprite(c, 0), n);
    DispCreditMsg(c);
    timeline(c, n);
    c.st(w, WinnerWork::n, n + 1);
  }
  // The brightness is only pushed while no skip fade is running, so it cannot overwrite that fade.
  if (c.ld_s32(cancel) == 0) gFadeValSet(c, c.ld(w, WinnerWork::fade));
  win_draw(c);
}

// Survival mode skips the offer for step 4. Without WINNER_STOPS, the first field passes to step
// 3. Otherwise the offer runs each field in this order: random events, flicker, drawing, settling,
// then the dial.
void WinnerMainSkipWinner(Core& c) {
  const uint32_t w = work(c);
  if (timer(c) == 0) {
    BGM_Free(c);
    if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_SURVIVAL) != 0) {
      set_step(c, 4);
      return;
    }
    if ((winner_flag(c) & WINNER_STOPS) != 0) {
      c.st(w, WinnerWork::bright, kOfferBright);
      BGM_Request(c, kContinueMusic, 1);
      const int32_t side = loser(c);
      Cr_SetContinue(c, side);
      Cr_SetContinueTime(c, side, kContinueTime);
      c.st(w, WinnerWork::p1, kP1Start);
      c.st(w, WinnerWork::p2, kP2Start);
      c.st(w, WinnerWork::flicker, 0);
      c.st(w, WinnerWork::count, 0);
      c.st(w, WinnerWork::jitter, 0);
      ko(c, 0);
    }
    set_timer(c, 1);
  }
  if ((winner_flag(c) & WINNER_STOPS) == 0) {
    set_step(c, 3);
    return;
  }
  draws(c);
  flicker(c);
  offer_draw(c);
  settle(c);
  // ko ends the offer by clearing WINNER_STOPS, either when the time runs out or when Start is
  // pressed, and the check above moves the state on at the next field.
  ko(c, 1);
  c.st(w, WinnerWork::count, c.ld(w, WinnerWork::count) + 1);
}

// The timer is set to 1 before the early hand-over, so step 4 follows at once when WINNER_TO_TITLE
// is clear. Otherwise the scene runs count 0 to 59.
void WinnerMainContinue(Core& c) {
  const uint32_t w = work(c);
  if (timer(c) == 0) {
    c.st(w, WinnerWork::bright, kOfferBright);
    c.st(w, WinnerWork::count, 0);
    c.st(w, WinnerWork::flash, kZero);
    set_timer(c, 1);
    if ((winner_flag(c) & WINNER_TO_TITLE) == 0) {
      set_step(c, 4);
      return;
    }
  }
  const int32_t n = c.ld(w, WinnerWork::count);
  if (n > kContinueFields) {
    set_step(c, 4);
    return;
  }
  DispWinnerCredit(c);
  const uint32_t b_at = WinnerWork::bright.in(w);
  // The brightness rises from 0.7 to 1 over fields 0 to 5, is held at 1 over fields 7 to 25, and
  // falls by 1/34 over fields 27 to 51 to about 0.26. It is 0 from field 53. Fields 6, 26 and 52
  // keep the previous value.
  if (n <= 5) step_word(c, b_at, kSceneIn);
  if (n >= 7 && n <= 25) c.st_f32(b_at, kOne);
  if (n >= 27 && n <= 51) step_word(c, b_at, kSceneOut);
  if (n > 52) c.st_f32(b_at, kZero);
  const uint32_t flash_at = WinnerWork::flash.in(w);
  // The flash rises to 1 over 12 fields and then falls over fields 13 to 17 to about 1/6. The
  // white box is drawn only while n is 19 or less.
  if (n <= 11) step_word(c, flash_at, kFlashIn);
  if (n >= 13 && n <= 17) step_word(c, flash_at, kFlashOut);
  const ee_f32 b = c.ld_f32(b_at);
  gFadeValSet(c, b);
  if (n <= 19) polydraw_FBox(c, alpha_byte(c.ld_f32(flash_at) * k255) | kFlash, kZero, kZero, kScreenW, kScreenH, kFlashDepth);
  const uint32_t over = sprite(c, kOverlay);
  if (n >= 27) {
    overlay_flags(c, n, kSceneFlags);
    // From field 27 the overlay's alpha follows the brightness, 1 - b, so the overlay strengthens
    // as the scene darkens.
    c.st(over, SpriteArg::alpha, kOne - b);
  }
  const ee_f32 shift = ee_fpu_cvt_s_w(c.ld(w, WinnerWork::jitter));
  bars(c, bar_colour(b, 0xFF000000u), shift);
  sprites(c, shift);
  lines(c, shift);
  const uint32_t colour = core_addr(c, brc_sym_ColorState);
  c.st(colour, ColorState::fade_value, kHalf);
  c.st(colour, ColorState::current, kHalfGrey);
  gSpriteDraw_LibVersion(c, over);
  c.st(w, WinnerWork::count, n + 1);
}

int32_t ko(Core& c, int32_t mode) {
  if (mode == 0) {
    dial_set_up(c);
    return 0;
  }
  const uint32_t ko_at = core_addr(c, brc_sym_KoCountdown);
  // The time-out is checked at the start of the call after digit 0 appeared, so the final sound
  // has already been requested. The state then clears WINNER_STOPS, books the loser's game over
  // and answers 1.
  if (c.ld(ko_at, KoCountdown::digit) == 0) {
    set_winner_flag(c, winner_flag(c) & ~WINNER_STOPS);
    Cr_SetGameOver(c, loser(c));
    return 1;
  }
  const uint32_t pressed = loser_pressed(c);
  if ((pressed & kStart) != 0) {
    continues(c);
    return 0;
  }
  // Any face button cuts the current digit short: sub 9 and lit 12 make this same field's advance
  // drop the digit.
  if ((pressed & kFaceButtons) != 0) {
    c.st(ko_at, KoCountdown::sub, kDialSecond);
    c.st(ko_at, KoCountdown::lit, kDialLast);
  }
  dial_draw(c, ko_at);
  const int32_t sub = c.ld(ko_at, KoCountdown::sub);
  // sub runs from 0 to 9, so each stage lasts ten fields. Digit 9 runs lit 0 to 12, 130 fields;
  // each later digit also runs from -1, 140 fields.
  if (sub != kDialSecond) {
    c.st(ko_at, KoCountdown::sub, sub + 1);
  } else {
    c.st(ko_at, KoCountdown::sub, 0);
    const int32_t lit = c.ld(ko_at, KoCountdown::lit);
    if (lit == kDialLast) {
      c.st(ko_at, KoCountdown::alpha, kOne);
      c.st(ko_at, KoCountdown::lit, -1);
      c.st(ko_at, KoCountdown::digit, c.ld(ko_at, KoCountdown::digit) - 1);
    } else {
      c.st(ko_at, KoCountdown::lit, lit + 1);
    }
  }
  const int32_t digit = c.ld(ko_at, KoCountdown::digit);
  if (digit != c.ld(ko_at, KoCountdown::previous)) {
    sound_request(c, digit == 0 ? kLastSound : kCountSound + digit);
    c.st(ko_at, KoCountdown::previous, digit);
  }
  return 0;
}

namespace {
// The dial's segments: the inner ring, then the outer, clockwise from the right.
constexpr int32_t kPlaces[2 * KO_SEGMENTS][2] = {
    {561, 83}, {553, 71}, {541, 63}, {527, 63},  {516, 71},  {512, 83},  {512, 97},  {516, 108},
    {527, 112}, {541, 112}, {553, 108}, {561, 97}, {570, 82}, {558, 66}, {542, 54},  {516, 50},
    {496, 63}, {489, 82}, {489, 108}, {496, 128}, {516, 135}, {542, 135}, {558, 128}, {570, 108},
};
// Each coordinate becomes a 4-byte little-endian word, x before y: 24 pairs make 192 bytes, which
// dial_set_up reads back as words 2k and 2k + 1.
constexpr auto kPlaceBytes = [] {
  std::array<uint8_t, sizeof(kPlaces)> b{};
  uint32_t at = 0;
  for (const auto& p : kPlaces)
    for (const int32_t v : p)
      for (uint32_t k = 0; k < 4; ++k) b[at++] = uint8_t(uint32_t(v) >> (8 * k));
  return b;
}();
// These entries make the three states and ko callable by name through the runtime, with ko taking
// its mode argument.
const core_fn_def kFunctions[] = {
    CORE_FN_AS(WinnerStateFn, WinnerMainWin, 0),
    CORE_FN_AS(WinnerStateFn, WinnerMainSkipWinner, 0),
    CORE_FN_AS(WinnerStateFn, WinnerMainContinue, 0),
    CORE_FN(ko, 0),
};
// Installs the segment positions at the KoPlaces row, where dial_set_up reads them.
const core_data kData[] = {{brc_sym_KoPlaces, kPlaceBytes.data(), uint32_t(kPlaceBytes.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_winner_present = kFunctions;
const std::span<const core_data> brc_data_winner_present = kData;
