// The round flow's steps after a decided round: the time-over display, the perfect display with its
// bonus, and the round end that either fades into the next round or leaves the fight for the exit,
// the continue prompt or the gallery's retry. Each is one field of its round-flow state and counts in
// EnterFightStep.
#include "game/battle/round_end.h"

#include "game/battle/player.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/battle/relations.h"
#include "game/battle/results.h"
#include "game/battle/round.h"
#include "game/battle/round_end_sprites.h"
#include "game/battle/score.h"
#include "game/records/rows/player.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/results.h"
#include "game/battle/rows/round.h"
#include "game/battle/rows/round_end.h"
#include "game/battle/rows/round_flow.h"
#include "game/battle/rows/score.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/rows/fades.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/menus/credit.h"
#include "game/menus/rows/credit.h"
#include "game/records/rows/info.h"
#include "game/modes/replay.h"
#include "game/modes/survival.h"
#include "game/runtime/ee_float.h"
#include "game/runtime/soft_double.h"
#include "game/story/story.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/system/userinfo.h"

namespace {

using namespace round_end_sprites;

// RefereeState value written when the time-over display finishes; it is one past REFEREE_DECIDED.
constexpr int32_t kRefereeResultDone = 4;
constexpr uint32_t kRoundFlagTimeOver = 0x4;  // GameInfo::flag_word: the round ran out of time

// The time-over display.
constexpr int32_t kTimeOverImage = 47;
constexpr ee_f32 kUpperStart{0xC1700000u};  // -15.0
constexpr ee_f32 kLowerStart{0x43F78000u};  // 495.0
constexpr ee_f32 kUpperEnd{0x43540000u};    // 212.0
constexpr ee_f32 kLowerEnd{0x437E0000u};    // 254.0
// Ten steps take the upper band from -15 to about -15 + 10 × 22.7 = 212 and the lower band from
// 495 to about 495 − 10 × 24.1 = 254. Those are the end values pinned from frame 10, so the bands
// do not jump when stepping stops.
constexpr ee_f64 kUpperStep{0x4036B33333333333};  // 22.7
constexpr ee_f64 kLowerStep{0x403819999999999A};  // 24.1
constexpr int32_t kBandFrames = 10;
constexpr int32_t kBandLines = 8;
// The display runs at least this many counter frames and then waits until both players report
// IsBattleEnd.
constexpr int32_t kTimeOverFrames = 120;
constexpr ee_f32 kLineDepth{0x40A00000u};  // 5.0
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kClearWhite = 0x00FFFFFFu;

// The perfect display.
constexpr int32_t kPerfectImage = 48;
// Steps 1..9 only count up, step 10 loads the picture, step 11 sets up the sprites, and from step
// 12 the frame number is f = step − 12.
constexpr int32_t kPerfectLoadStep = 10;
constexpr int32_t kPerfectFirstFrameStep = 12;
// Frames f = 0..120 draw; on f = 121 perfect_end runs instead.
constexpr int32_t kPerfectFrames = 121;
constexpr int32_t kSurvivalBonusFrame = 40;
constexpr int32_t kSurvivalBonus = 200;
// Multiplied by the winner's score rate in perfect_end.
constexpr int32_t kPerfectBonus = 80000;
constexpr ee_f64 kSweepStep{0x4040000000000000};  // 32.0
constexpr int32_t kSweep1First = 24;
constexpr int32_t kSweep2First = 32;
// Each sweep runs 8 frames (24..31 and 32..39) and grows by 32 per frame, 256 in all.
constexpr int32_t kSweepFrames = 8;
constexpr ee_f32 kSweepDepth{0x40400000u};  // 3.0
constexpr int32_t kFlashRiseFirst = 41;
constexpr int32_t kFlashFull = 44;
constexpr int32_t kFlashLast = 51;
constexpr ee_f64 kFlashRise{0x404FE00000000000};  // 63.75
constexpr ee_f64 kFlashFall{0x403FE00000000000};  // 31.875
constexpr ee_f64 kFlashTop{0x406FE00000000000};   // 255.0
constexpr ee_f32 kFlashDepth{0x40E00000u};        // 7.0

// The round end.
constexpr uint32_t kOneRoundModes =
    GAME_MODE_SURVIVAL | GAME_MODE_WATCH | GAME_MODE_STORY | GAME_MODE_REPLAY | GAME_MODE_GALLERY;
// Mode bits 0 and 1, one per side, tested as 1 << side in match_exit to ask whether that side
// plays.
constexpr uint32_t kHumanSides = 0x3;
// match_exit takes its continue branch only when no mode bit outside these is set.
constexpr uint32_t kArcadeModes = kHumanSides | GAME_MODE_VERSUS;
constexpr int32_t kBothHuman = 2;  // GetCPUCharacterFlag
constexpr int32_t kFinalDraw = 2;  // AiuchiCount: the match ends in a draw
// A round-mark byte of this value is free; wins counts the bytes before it.
constexpr uint8_t kNoMark = 0xFF;
constexpr int32_t kRoundFade = 15;
constexpr ee_f32 kFull{0x3F800000u};

uint32_t step_at(Core& c) { return core_addr(c, brc_sym_EnterFightStep); }
int32_t step(Core& c) { return c.ld_s32(step_at(c)); }
void set_step(Core& c, int32_t s) { c.st_u32(step_at(c), uint32_t(s)); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
void set_referee(Core& c, int32_t s) { c.st_u32(core_addr(c, brc_sym_RefereeState), uint32_t(s)); }
work_addr player(Core& c, uint32_t side) { return pool_work(c.ld_u32(core_addr(c, brc_sym_PlayerWork_ptr)), side); }
// Only RESULT_SIDE1_WON is tested, so any result without that bit reads as side 0.
uint32_t winner_side(Core& c) { return (c.ld_u32(core_addr(c, brc_sym_ResultFlag)) & RESULT_SIDE1_WON) != 0 ? 1 : 0; }
ee_f32 px(int32_t v) { return ee_fpu_cvt_s_w(v); }
// The float → int → float round trip drops the fraction, so lines and boxes land on whole pixels.
ee_f32 whole(ee_f32 v) { return ee_fpu_cvt_s_w(ee_fpu_cvt_w_s(v)); }

// Sets bit 0 of RefereeFlags and keeps the others. Both displays do this on their first step.
void hold_referee(Core& c) {
  const uint32_t flags = core_addr(c, brc_sym_RefereeFlags);
  c.st_u32(flags, c.ld_u32(flags) | 1u);
}

// v + d in double, stored as single.
ee_f32 add_double(Core& c, ee_f32 v, ee_f64 d) {
  // Widening to double and adding there means the sum is rounded to single only once, when it is
  // stored.
  const ee_f64 wide = ee_soft_fptodp(c, v);
  const ee_f64 sum = ee_soft_dpadd(c, wide, d);
  return ee_soft_dptofp(c, sum);
}

// ---- The time-over display.

constexpr round_end_sprites::setup kTimeOverSprites[] = {
    {-239, 212, 3, F1, F1_4, F0, F0, F1, F1_4, F1, 5},
    {853, 237, 3, F1, F1_4, F0, F1_4, F1, F1_2, F1, 5},
    {838, 212, 3, F1, F1_4, F0, F1_2, F1, F3_4, F1, 5},
    {-198, 237, 3, F1, F1_4, F0, F3_4, F1, F1, F1, 5},
};

// A band of eight lines 2 pixels apart from y.
void draw_band(Core& c, ee_f32 y) {
  // Lines at y, y + 2, …, y + 14, each drawn horizontally from x 112 to 528.
  for (int32_t i = 0; i < kBandLines; ++i) {
    const ee_f32 line = whole(y + px(2 * i));
    polydraw_FLine(c, kWhite, px(112), line, px(528), line, kLineDepth);
  }
}

void time_over_frame(Core& c) {
  const uint32_t upper_at = core_addr(c, brc_sym_TimeOverUpper);
  const uint32_t lower_at = core_addr(c, brc_sym_TimeOverLower);
  const uint32_t counter_at = core_addr(c, brc_sym_TimeOverCounter);
  const int32_t k = c.ld_s32(counter_at);
  // For frames 0..9 the bands move; from frame 10 on they are pinned to their end values.
  if (k < kBandFrames) {
    const ee_f32 upper = add_double(c, c.ld_f32(upper_at), kUpperStep);
    c.st_f32(upper_at, upper);
    const ee_f64 lower = ee_soft_fptodp(c, c.ld_f32(lower_at));
    const ee_f64 fallen = ee_soft_dpsub(c, lower, kLowerStep);
    c.st_f32(lower_at, ee_soft_dptofp(c, fallen));
  } else {
    c.st_f32(upper_at, kUpperEnd);
    c.st_f32(lower_at, kLowerEnd);
  }
  // The timeline runs with this frame's counter before the four sprites are drawn.
  round_end_sprites::run(c, core_addr(c, brc_sym_TimeOverTimeline), k);
  round_end_sprites::draw(c, 0, 4);
  draw_band(c, c.ld_f32(upper_at));
  draw_band(c, c.ld_f32(lower_at));
  if (k >= kTimeOverFrames) {
    const uint32_t w0 = player(c, 0);
    const uint32_t w1 = player(c, 1);
    // After frame 120 the display ends only once both players are at rest. Until then the counter
    // keeps growing and the bands stay pinned.
    if (IsBattleEnd(c, w0) != 0 && IsBattleEnd(c, w1) != 0) {
      // This returns without counting, so the counter keeps the frame on which the display ended.
      set_step(c, 2);
      return;
    }
  }
  // The counter increments after drawing, so the first field draws frame 0.
  c.st_u32(counter_at, uint32_t(k + 1));
}

// ---- The perfect display.

constexpr round_end_sprites::setup kPerfectSprites[] = {
    {64, 186, 5, F0, F1_4, F0, F0, F0, F1_4, F1, 5},
    {320, 186, 5, F0, F1_4, F0, F1_4, F0, F1_2, F1, 5},
    {320, 182, 7, F0, F1_4, F1, F1_2, F1, F3_4, F1, 7},
    {320, 182, 7, F0, F1_4, F1, F1_2, F1, F3_4, F1, 21},
};

// One sweep step: the position grows by 32, then a box fading in and one fading out from p + first.
void sweep(Core& c, uint32_t at, int32_t first) {
  // The position grows before drawing, so a sweep starting from 0 first draws at p = 32.
  const ee_f32 p = add_double(c, c.ld_f32(at), kSweepStep);
  c.st_f32(at, p);
  const ee_f32 x0 = whole(p + px(first));
  // For example, sweep 1's first frame gives p = 32 and first = 32, so the boxes span x 64..96 and
  // 96..128, between rows 186 and 250.
  const ee_f32 x1 = whole(p + px(first + 32));
  const ee_f32 x2 = whole(p + px(first + 64));
  // The left box fades from clear to white across its width and the right box fades back to clear,
  // making a bright band that travels by 32 per frame.
  polydraw_GBox(c, kClearWhite, kWhite, kClearWhite, kWhite, x0, px(186), x1, px(250), kSweepDepth);
  polydraw_GBox(c, kWhite, kClearWhite, kWhite, kClearWhite, x1, px(186), x2, px(250), kSweepDepth);
}

// The flash's alpha on frame f (41..51): up in steps of 63.75, full, then down in steps of 31.875.
uint8_t flash_alpha(Core& c, int32_t f) {
  // For example, frame 41 gives 1 × 63.75, frame 43 gives 3 × 63.75, frame 44 is full, and frame
  // 51 gives 255 − 7 × 31.875; each double is converted to an integer alpha.
  if (f == kFlashFull) return 255;
  if (f < kFlashFull) {
    const ee_f64 n = ee_soft_litodp(c, f - (kFlashRiseFirst - 1));
    const ee_f64 a = ee_soft_dpmul(c, n, kFlashRise);
    return uint8_t(ee_soft_dptoli(c, a));
  }
  const ee_f64 n = ee_soft_litodp(c, f - kFlashFull);
  const ee_f64 down = ee_soft_dpmul(c, n, kFlashFall);
  const ee_f64 a = ee_soft_dpsub(c, kFlashTop, down);
  return uint8_t(ee_soft_dptoli(c, a));
}

// The picture given back by hand: its slot record emptied, its palette marked free.
void free_perfect_image(Core& c) {
  // Slot and bank are the values CockpitImageLoad produced at step 10.
  const int32_t slot = c.ld_s32(core_addr(c, brc_sym_PerfectSlot));
  const int32_t palette = c.ld_s32(core_addr(c, brc_sym_PerfectBank));
  auto r = c.record<PxfSlot>(pxf_slot_at(c, slot));
  r.st(PxfSlot::source, 0u);
  r.st(PxfSlot::area_offset, -1);
  constexpr field_table<uint32_t> kPaletteUsed{0};
  // A negative bank skips the palette, leaving only the slot record emptied.
  if (palette >= 0) c.st_u32(kPaletteUsed.at(uint32_t(palette)).in(core_addr(c, brc_sym_pal_used)), 0);
}

void perfect_end(Core& c) {
  const uint32_t w = winner_side(c);
  const uint32_t bonus_at = TempScore::perfect.at(w).in(core_addr(c, brc_sym_TempScore));
  const int32_t m = Score_GetScorerate(c, int32_t(w));
  // For example, a score rate of 2 adds 160000 to the winner's pending perfect score.
  c.st_u32(bonus_at, uint32_t(c.ld_s32(bonus_at) + kPerfectBonus * m));
  free_perfect_image(c);
  // The state goes to the score display with its step at 0, and the referee goes back to waiting.
  round_flow_go(c, FLOW_SCORE);
  set_referee(c, REFEREE_WAITING);
}

void perfect_frame(Core& c, int32_t s) {
  const int32_t f = s - kPerfectFirstFrameStep;
  // Frame 121 draws nothing; it only pays the bonus and leaves.
  if (f >= kPerfectFrames) return perfect_end(c);
  // The step advances before drawing, so the next field draws frame f + 1.
  set_step(c, s + 1);
  if (f == kSurvivalBonusFrame && (mode(c) & GAME_MODE_SURVIVAL) != 0) {
    const uint32_t sv = c.ld_u32(core_addr(c, brc_sym_sv_info));
    // Happens once, on frame 40, and only in survival: points grow by the current level plus 200.
    c.st(sv, SvInfo::points, c.ld(sv, SvInfo::points) + c.ld(sv, SvInfo::level) + kSurvivalBonus);
  }
  round_end_sprites::run(c, core_addr(c, brc_sym_PerfectTimeline), f);
  if (f >= kSweep1First && f < kSweep1First + kSweepFrames) sweep(c, core_addr(c, brc_sym_PerfectSweep1), 32);
  // Sweep 1 draws from x offset 32 and sweep 2 from 288, one after the other.
  if (f >= kSweep2First && f < kSweep2First + kSweepFrames) sweep(c, core_addr(c, brc_sym_PerfectSweep2), 288);
  if (f >= kFlashRiseFirst && f <= kFlashLast) {
    const uint8_t alpha = flash_alpha(c, f);
    c.st_u8(core_addr(c, brc_sym_PerfectAlpha), alpha);
    // A full-screen 640 × 480 white box whose top byte carries the flash alpha.
    polydraw_FBox(c, uint32_t(alpha) << 24 | 0xFFFFFFu, px(0), px(0), px(640), px(480), kFlashDepth);
  }
  round_end_sprites::draw(c, 0, 4);
}

// ---- The round end.

int32_t wins_needed(Core& c) {
  // Single-round modes end the match on the first mark.
  if ((mode(c) & kOneRoundModes) != 0) return 1;
  // Both values are read as signed bytes. Two human players use the copied round count, and other
  // matches use GameInfo::rounds.
  if (GetCPUCharacterFlag(c) == kBothHuman) return int8_t(c.ld(brc_sym_g_info, GameInfo::rounds_copy));
  return int8_t(c.ld(brc_sym_g_info, GameInfo::rounds));
}

// The side's marks before the first free one; a full row runs on into what follows it.
int32_t wins(Core& c, uint32_t side) {
  const uint32_t row = core_addr(c, brc_sym_RoundMarks) + side * ROUND_MARKS;
  int32_t n = 0;
  while (c.ld_u8(row + uint32_t(n)) != kNoMark) ++n;
  return n;
}

uint8_t character_byte(Core& c, uint32_t side) {
  return uint8_t(c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(side)));
}

// Starts a 15-long fade out from full. RoundEndMain's step 1 then waits for IsFadeEnd before
// starting the next round.
void fade_to_next_round(Core& c) {
  const uint32_t fade = core_addr(c, brc_sym_FadeState);
  c.st(fade, FadeState::length, kRoundFade);
  c.st(fade, FadeState::end_command, 0);
  c.st(fade, FadeState::value, kFull);
  c.st_u32(brc_sym_FadeMode, uint32_t(FADE_OUT));
  c.st(fade, FadeState::end_flag, 0);
  c.st(fade, FadeState::cockpit, 0);
  gFadeValSet(c, kFull);
}

void count_streaks(Core& c, int32_t w) {
  // Only bit 0 of w picks the side. The winner's streak grows by one as a 16-bit count that wraps,
  // and the other side's streak is reset to 0.
  const uint32_t winner = uint32_t(w) & 1u;
  const field<uint16_t> mine = GameInfo::streak.at(winner);
  c.st(brc_sym_g_info, mine, uint16_t(c.ld(brc_sym_g_info, mine) + 1));
  c.st(brc_sym_g_info, GameInfo::streak.at(winner ^ 1u), uint16_t(0));
}

// Where a decided match goes: the continue prompt, the story's retry, the gallery's retry or the exit.
int32_t match_exit(Core& c, int32_t w) {
  const uint32_t m = mode(c);
  // True when the winner's side bit is set in the mode, that is, when a person played the winning
  // side.
  const bool winner_plays = (m & (1u << (uint32_t(w) & 31u))) != 0;
  const uint8_t quick = c.ld(core_addr(c, brc_sym_userinfo), UserInfo::survival_direct);
  // Continue branch: at least one side plays, no mode bits beyond the sides and versus are set,
  // and the survival_direct option is on.
  if ((m & kHumanSides) != 0 && (m & ~kArcadeModes) == 0 && quick != 0) {
    if (!winner_plays) return FLOW_QUICK_CONTINUE;
    const uint32_t credit = core_addr(c, brc_sym_CreditState) + uint32_t(w) * CreditState::bytes;
    // With both sides playing, a winner whose credit state is in name entry also goes to the quick
    // continue.
    if ((m & kHumanSides) == kHumanSides && c.ld(credit, CreditState::state) == CREDIT_NAME_ENTRY)
      return FLOW_QUICK_CONTINUE;
    return FLOW_EXIT_FIGHT;
  }
  if ((m & GAME_MODE_STORY) != 0) {
    if (winner_plays) return FLOW_EXIT_FIGHT;
    // When the player loses in story mode, the planted retry word picks between the retry state
    // and the exit. next_scene runs on both paths after the choice is read.
    const int32_t next = is_retry(c) != 0 ? FLOW_QUICK_CONTINUE_2 : FLOW_EXIT_FIGHT;
    next_scene(c, 0);
    return next;
  }
  if ((m & GAME_MODE_GALLERY) != 0) return winner_plays ? FLOW_EXIT_FIGHT : FLOW_GALLERY_RETRY;
  return FLOW_EXIT_FIGHT;
}

void round_end_decide(Core& c) {
  const uint32_t over_at = core_addr(c, brc_sym_MatchOver);
  // MatchOver is cleared first and set for each side with enough marks. If both sides qualify,
  // side 1's writes to the winner fields come last and stand.
  c.st_u32(over_at, 0);
  const int32_t n = wins_needed(c);
  for (uint32_t side = 0; side < 2; ++side) {
    if (wins(c, side) < n) continue;
    c.st(brc_sym_g_info, GameInfo::winner, int8_t(side));
    c.st_u32(over_at, 1);
    c.st(brc_sym_g_info, GameInfo::winner_kind, character_byte(c, side));
    c.st(brc_sym_g_info, GameInfo::loser_kind, character_byte(c, side ^ 1u));
  }
  // A replay always ends the match after one round, whatever the marks say.
  if ((mode(c) & GAME_MODE_REPLAY) != 0) {
    clr_preaction(c);
    c.st_u32(over_at, 1);
  } else if (c.ld_s32(over_at) == 0 && c.ld_s32(core_addr(c, brc_sym_AiuchiCount)) != kFinalDraw) {
    fade_to_next_round(c);
    set_step(c, 1);
    return;
  }
  // When no side reached the needed wins (a final draw or a replay), the winner is whatever
  // GameInfo already held.
  const int32_t w = c.ld(brc_sym_g_info, GameInfo::winner);
  if ((mode(c) & GAME_MODE_VERSUS) != 0) count_streaks(c, w);
  round_flow_go(c, match_exit(c, w));
}

}  // namespace

// Enters state 25 with its step at 0; TimeOverMain's step 0 then does the set-up.
void TimeOverDispInit(Core& c) { round_flow_go(c, FLOW_TIME_OVER); }

void TimeOverMain(Core& c) {
  const uint32_t slot_at = core_addr(c, brc_sym_TimeOverSlot);
  const uint32_t bank_at = core_addr(c, brc_sym_TimeOverBank);
  switch (step(c)) {
    case 0: {
      hold_referee(c);
      c.st(brc_sym_g_info, GameInfo::flag_word, c.ld(brc_sym_g_info, GameInfo::flag_word) | kRoundFlagTimeOver);
      // The bank is written to bank_at; the returned slot is kept for the sprites and for the free
      // at step 2.
      const int32_t slot = CockpitImageLoad(c, kTimeOverImage, bank_at, 0);
      c.st_u32(slot_at, uint32_t(slot));
      round_end_sprites::set_up(c, kTimeOverSprites, 0, 4, slot);
      c.st_f32(core_addr(c, brc_sym_TimeOverUpper), kUpperStart);
      c.st_f32(core_addr(c, brc_sym_TimeOverLower), kLowerStart);
      c.st_u32(core_addr(c, brc_sym_TimeOverCounter), 0);
      set_step(c, 1);
      // Step 0 also draws frame 0, so the display appears in the same field as its set-up.
      return time_over_frame(c);
    }
    case 1: return time_over_frame(c);
    case 2: {
      set_referee(c, kRefereeResultDone);
      PXF_Free(c, c.ld_s32(slot_at), c.ld_s32(bank_at));
      const uint32_t result = c.ld_u32(core_addr(c, brc_sym_ResultFlag));
      int32_t next = FLOW_WINNER;
      // Both down gives a draw. Otherwise a nonzero over flag on the winner's side gives the lose
      // display, and a clear flag gives the winner display.
      if ((result & RESULT_BOTH_DOWN) != 0) {
        next = FLOW_DRAW;
      } else if (c.ld(brc_sym_g_info, GameInfo::over.at(winner_side(c))) != 0) {
        next = FLOW_LOSE;
      }
      round_flow_go(c, next);
      return;
    }
    default: return;
  }
}

void PerfectDispMain(Core& c) {
  int32_t s = step(c);
  // Step 0 holds the referee and waits for the camera scale to settle before counting.
  if (s == 0) {
    hold_referee(c);
    if (IsScaleSettle(c) != 0) set_step(c, 1);
    return;
  }
  // Steps 1..9 only delay, one field each.
  if (s < kPerfectLoadStep) return set_step(c, s + 1);
  if (s == kPerfectLoadStep) {
    const int32_t slot = CockpitImageLoad(c, kPerfectImage, core_addr(c, brc_sym_PerfectBank), 0);
    c.st_u32(core_addr(c, brc_sym_PerfectSlot), uint32_t(slot));
    set_step(c, s + 1);
    return;
  }
  // Step 11 does the set-up and falls straight into frame 0 in the same field.
  if (s == kPerfectLoadStep + 1) {
    round_end_sprites::set_up(c, kPerfectSprites, 0, 4, c.ld_s32(core_addr(c, brc_sym_PerfectSlot)));
    c.st_f32(core_addr(c, brc_sym_PerfectSweep1), EE_F32_ZERO);
    c.st_f32(core_addr(c, brc_sym_PerfectSweep2), EE_F32_ZERO);
    c.st_u8(core_addr(c, brc_sym_PerfectAlpha), 0);
    s = kPerfectFirstFrameStep;
  }
  perfect_frame(c, s);
}

void RoundEndMain(Core& c) {
  switch (step(c)) {
    // Step 0 decides the match. Step 1 is reached only after a next-round fade, and waits for that
    // fade to end.
    case 0: return round_end_decide(c);
    case 1:
      if (IsFadeEnd(c) == 0) return;
      EliminateRoundEnd(c);
      font_entry(c, -1, 0);
      round_flow_go(c, FLOW_NEXT_ROUND);
      return;
    default: return;
  }
}

namespace {
// Registers the four round-end entry points by name through CORE_FN.
const core_fn_def kFunctions[] = {
    CORE_FN(TimeOverDispInit, 0), CORE_FN(TimeOverMain, 0), CORE_FN(PerfectDispMain, 0), CORE_FN(RoundEndMain, 0),
};
}  // namespace
const std::span<const core_fn_def> brc_fns_round_end = kFunctions;
