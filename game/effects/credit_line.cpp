// The credit and score line; see credit_line.h.
#include "game/effects/credit_line.h"

#include <iterator>
#include <string_view>

#include "game/battle/score.h"
#include "game/draw/debug_text.h"
#include "game/draw/fonts.h"
#include "game/menus/credit.h"
#include "game/menus/name_entry.h"
#include "game/modes/survival.h"
#include "game/records/credit.h"
#include "game/records/gallery.h"
#include "game/records/training.h"
#include "game/runtime/frame.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/userinfo.h"
#include "game/effects/rows/credit_line.h"
#include "game/menus/rows/credit.h"
#include "game/records/rows/info.h"
#include "game/system/rows/boot.h"
#include "game/system/rows/game_info.h"

namespace {

// Indices into kTexts, in the same order; text(k) turns one into the guest address of that string
// inside the pool stored at brc_sym_CreditLineTexts.
enum : uint32_t { kWin, kChallenger, kStory, kLevel, kDot, kPlayback, kRecording, kRateLine, kScoreLine, kFreePlay };
// "%3dWIN" pads the wins to three columns, so 3 becomes "  3WIN", six characters. The rate and
// score lines print the side 1-based, then the score nine wide.
constexpr std::string_view kTexts[] = {"%3dWIN",    "CHALLENGER", "STORY MODE",     "LEVEL:",         ".",
                                       "PLAYBACK",  "RECORDING",  " %dP X%2d %9d ", " %dP     %9d ", "FREE PLAY"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 160, "the texts outgrow their row in game/effects/credit_line.rows");

uint32_t text(uint32_t k) { return brc_sym_CreditLineTexts + kPool.off[k]; }

constexpr int32_t kFightJob = 32;
// The x centres of side 0 and side 1. Callers index these pairs by side, so the side must be 0 or
// 1.
constexpr int32_t kCentre[2] = {160, 480};
constexpr int32_t kStoryX[2] = {96, 416};
// kSideZ is the depth of the centred side texts; kModeZ is the depth of the story and survival
// captions.
constexpr ee_f32 kSideZ{0x40800000u};   // 4.0
constexpr ee_f32 kModeZ{0x41800000u};   // 16.0
constexpr int32_t kAlpha = 255;
// One count-down unit is 120 fields. side_line truncates, so 1000 shows as 8; GetCreditInfo rounds
// up.
constexpr int32_t kFieldsACount = 120;
// With bit 0x40 the text flips every 64 fields: 0x00 to 0x3F gives one phase, 0x40 to 0x7F the
// other.
constexpr uint32_t kCreditBlink = 0x40;  // the field counter's bit: the credit text, else "FREE PLAY"

// The survival caption's columns: "LEVEL:", the level, the time and the time's two separators.
struct survival_column {
  int32_t label, level, time, dot1, dot2;
};
// The right-hand columns are the left ones moved 320 pixels, one set per survival side.
constexpr survival_column kSurvivalColumns[2] = {{48, 112, 164, 188, 224}, {368, 432, 484, 508, 544}};

// The line sits 2 pixels below the HUD margin: a margin of 22 gives y 24.
int32_t line_y(Core& c) { return c.ld(brc_sym_userinfo, UserInfo::margin.at(0)) + 2; }

// The text centred on x, 6 pixels a character.
void centred(Core& c, uint32_t at, int32_t x, int32_t y) {
  // Half of the 12-pixel glyph width per character: "CHALLENGER" is 10 characters, so about 160 it
  // starts at 100.
  const int32_t left = x - 6 * int32_t(clib::strlen(c, at));
  FontDraw(c, at, left, y, kAlpha, kSideZ);
}

// The side's score line in the shared print buffer, with the score rate when it is shown.
uint32_t score_line(Core& c, int32_t side) {
  const uint32_t s = uint32_t(side);
  const int32_t score = c.ld(brc_sym_g_info, GameInfo::score.at(s));
  // A nonzero rate_on picks the three-figure format with the score rate; otherwise only the side
  // and the score are printed.
  if (c.ld(brc_sym_g_info, GameInfo::rate_on.at(s)) != 0) {
    const int32_t rate = Score_GetScorerate(c, side);
    return clib::G_sprintf_arg3(c, text(kRateLine), s + 1, uint32_t(rate), uint32_t(score));
  }
  return clib::G_sprintf_arg2(c, text(kScoreLine), s + 1, uint32_t(score));
}

// A side's "%3dWIN" of n wins, or "CHALLENGER" without any.
void wins_or_challenger(Core& c, uint32_t side, int32_t wins, int32_t y) {
  // Zero wins gives the fixed text. Any other value is formatted, a negative one included.
  const uint32_t at = wins != 0 ? clib::G_sprintf_arg1(c, text(kWin), uint32_t(wins)) : text(kChallenger);
  centred(c, at, kCentre[side], y);
}

// Draws only the survival side's column set: side 0 takes the left columns, any other value the
// right.
void survival_caption(Core& c, int32_t y) {
  const uint32_t info = c.ld_u32(core_addr(c, brc_sym_sv_info));
  const int32_t side = c.ld(info, SvInfo::side);
  const survival_column& col = kSurvivalColumns[side == 0 ? 0 : 1];
  // A 16-byte guest scratch buffer. It holds the level's digits and then the time's digits.
  guest_frame digits(c, 16, true);
  FontDraw(c, text(kLevel), col.label, y, kAlpha, kModeZ);
  set_char2num(c, c.ld(info, SvInfo::level), digits.addr(), 0);
  FontDraw(c, digits.addr(), col.level, y, kAlpha, kModeZ);
  // This overwrites the level digits, so the level must be drawn before this call.
  time_convert(c, digits.addr(), c.ld(info, SvInfo::time), 0);
  FontDraw(c, digits.addr(), col.time, y, kAlpha, kModeZ);
  const int32_t upper = y - 8;  // the separators' second dots, stacked above the first
  for (const int32_t x : {col.dot1, col.dot2}) {
    FontDraw(c, text(kDot), x, y, kAlpha, kModeZ);
    FontDraw(c, text(kDot), x, upper, kAlpha, kModeZ);
  }
}

// Whether the mode shows only one side's line and that side is not s.
bool other_sides_mode(Core& c, uint32_t mode, int32_t s) {
  // Each mode bit is checked on its own. Any set bit whose record names another side hides this
  // side's line.
  if ((mode & GAME_MODE_TRAINING) != 0 && c.ld(c.ld_u32(brc_sym_tr_info), TrainingInfo::side) != s) return true;
  if ((mode & GAME_MODE_SURVIVAL) != 0 && c.ld(c.ld_u32(core_addr(c, brc_sym_sv_info)), SvInfo::side) != s)
    return true;
  return (mode & GAME_MODE_GALLERY) != 0 && c.ld(c.ld_u32(core_addr(c, brc_sym_gl_info)), GalleryInfo::side) != s;
}

void side_line(Core& c, uint32_t mode, int32_t s, int32_t y) {
  if (other_sides_mode(c, mode, s)) return;
  const int32_t x = kCentre[s];
  // In replay only playback or recording is shown. Any other replay state draws nothing for the
  // side.
  if ((mode & GAME_MODE_REPLAY) != 0) {
    const uint8_t replay = c.ld(brc_sym_sc, SystemControl::replay_state);
    if (replay == REPLAY_PLAYBACK) centred(c, text(kPlayback), x, y);
    else if (replay == REPLAY_RECORDING) centred(c, text(kRecording), x, y);
    return;
  }
  const uint32_t r = credit_record(c, s, "DispCreditMsg");
  const int32_t state = c.ld(r, CreditState::state);
  if (state == CREDIT_PLAYING) {
    centred(c, score_line(c, s), x, y);
    return;
  }
  // A nonzero result from name entry ends the side's line, with no credit text after it.
  if (Cr_NameEntry(c, s, x, 2) != 0) return;
  // A continuing side shows its coin message every field. Other sides show it only in the 0x40
  // phase, and "FREE PLAY" in the other phase unless the game is in watch mode.
  if ((c.ld_u32(core_addr(c, brc_sym_field_counter)) & kCreditBlink) != 0 || state == CREDIT_CONTINUE) {
    const int32_t count = core_div_s32(c.ld(r, CreditState::countdown), kFieldsACount);
    centred(c, Cr_GetCoinMsg(c, state, count), x, y);
  } else if ((mode & GAME_MODE_WATCH) == 0) {
    centred(c, text(kFreePlay), x, y);
  }
}

}  // namespace

// The first matching case wins: both sides playing, then story, then survival, then a line per
// side. Nothing is drawn outside job mode 32.
void DispCreditMsg(Core& c) {
  const bool fighting = c.ld(brc_sym_JobMode, JobState::mode) == kFightJob;
  const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
  const int32_t y = line_y(c);
  const int32_t state0 = c.ld(credit_record(c, 0, "DispCreditMsg"), CreditState::state);
  const int32_t state1 = c.ld(credit_record(c, 1, "DispCreditMsg"), CreditState::state);
  if (state0 == CREDIT_PLAYING && state1 == CREDIT_PLAYING) {
    if (!fighting) return;
    const bool versus = (mode & GAME_MODE_VERSUS) != 0;
    const uint8_t owner = c.ld(brc_sym_g_info, GameInfo::player_side);
    const int8_t streak = c.ld(brc_sym_g_info, GameInfo::arcade_streak);
    for (uint32_t s = 0; s < 2; ++s) {
      // In versus each side shows its own 16-bit streak. Otherwise the arcade streak goes to
      // player_side, and the other side gets 0 and so "CHALLENGER".
      const int32_t wins = versus ? int16_t(c.ld(brc_sym_g_info, GameInfo::streak.at(s)))
                                  : (owner == s ? streak : 0);
      wins_or_challenger(c, s, wins, y);
    }
    return;
  }
  if ((mode & GAME_MODE_STORY) != 0) {
    if (!fighting) return;
    // Both captions are drawn, at 96 and 416, whichever sides are playing.
    for (const int32_t x : kStoryX) FontDraw(c, text(kStory), x, y, kAlpha, kModeZ);
    return;
  }
  if ((mode & GAME_MODE_SURVIVAL) != 0) {
    if (fighting) survival_caption(c, y);
    return;
  }
  if (!fighting) return;
  for (int32_t s = 0; s < 2; ++s) side_line(c, mode, s, y);
}

void GetCreditInfo(Core& c, int32_t side, uint32_t out) {
  const int32_t countdown = c.ld(credit_record(c, side, "GetCreditInfo"), CreditState::countdown);
  // This is a rounded-up division: (121 + 119) / 120 = 2, 120 gives 1, 0 gives 0.
  c.st_u32(out, uint32_t(core_div_s32(countdown + kFieldsACount - 1, kFieldsACount)));
}

uint32_t GetScoreInfo(Core& c, int32_t side) { return score_line(c, side); }

namespace {
// Registers the three functions under their entry addresses and the text pool under its symbol;
// the spans below export both tables.
const core_fn_def kFunctions[] = {CORE_FN(DispCreditMsg, 0x125B58), CORE_FN(GetCreditInfo, 0x1256D8),
                                  CORE_FN(GetScoreInfo, 0x125710)};
const core_data kData[] = {kPool.data(brc_sym_CreditLineTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_credit_line = kFunctions;
const std::span<const core_data> brc_data_credit_line = kData;
