// The arcade's credits: the per-side credit records and their step, the continue countdown, game
// over into the high-score tables, and the texts of the HUD's and the winner screens' credit lines.
#include "game/menus/credit.h"

#include <iterator>
#include <string_view>

#include "game/battle/score.h"
#include "game/draw/fonts.h"
#include "game/menus/arcade.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/runtime/link.h"
#include "game/system/game_info.h"
#include "game/system/rows/game_info.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/records.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/system/userinfo.h"

namespace {

// The credit texts in the order the enum below names them. Three of them are printf formats filled
// by G_sprintf: the countdown, the medal line and the score line.
constexpr std::string_view kTexts[] = {"WATCH",          "PLEASE WAIT",         "PRESS START",
                                       "PRESS START 1P OR 2P", "CONTINUE? %2d",  "INSERT COIN(S)",
                                       "INSERT MORE COIN(S)",  "ERROR!",         "FREE PLAY",
                                       " %dP X%2d %9d ",  " %dP     %9d "};
// Indexes kTexts and kPool.off, so a text added to one must take the same place in the other.
enum : uint32_t {
  kWatch,
  kPleaseWait,
  kPressStart,
  kPressStartEither,
  kContinue,
  kInsertCoin,
  kInsertMoreCoin,
  kError,
  kFreePlay,
  kMedalLine,
  kScoreLine,
};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 160, "the texts outgrow their row in game/menus/credit.rows");

// The address in executable memory of the k-th text, inside the CreditTexts row that kData fills.
uint32_t text(uint32_t k) { return brc_sym_CreditTexts + kPool.off[k]; }

constexpr int32_t kFightJob = 32;
constexpr int32_t kDeafFrom = 960;  // a countdown with c + 119 at or above this ignores the buttons
constexpr uint32_t kNoJoining = 0x200;  // the fight flag word's bit while a select screen ends
constexpr uint32_t kPlayModes = GAME_MODE_SURVIVAL | GAME_MODE_STORY;
constexpr ee_f32 kLineZ{0x40800000u};  // 4.0
// Each side's line centre on the winner screens.
constexpr int32_t kLineX[2] = {160, 480};

uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
// The HUD margin's first entry shifts the credit lines vertically.
int32_t hud_offset(Core& c) { return c.ld(brc_sym_userinfo, UserInfo::margin.at(0)); }

// The port's newly pressed word from the pad work record.
uint32_t pad_pressed(Core& c, uint32_t port) {
  return c.ld(PadPorts::port.at(port).in(core_addr(c, brc_sym_PadWork)), PadWork::pressed);
}

int32_t state_of(Core& c, int32_t side, const char* caller) {
  return c.ld(credit_record(c, side, caller), CreditState::state);
}

}  // namespace

// The four attack entries of the side's key configuration ORed together. A press of any of them
// counts in the continue countdown.
uint32_t credit_buttons(Core& c, uint32_t side) {
  const uint32_t keys = UserInfo::keys.at(side).in(brc_sym_userinfo);
  uint32_t mask = 0;
  for (uint32_t k = 0; k < 4; ++k) mask |= c.ld(keys, KeyConfig::attack.at(k));
  return mask;
}

// Traps on a bad side before indexing the two credit records, so no call reads outside them. The
// message carries the caller's name.
uint32_t credit_record(Core& c, int32_t side, const char* caller) {
  if (side != 0 && side != 1) core_raise_printf(WASM_RT_TRAP_OOB, "%s: side %d is neither 0 nor 1", caller, side);
  return CreditStates::side.at(uint32_t(side)).in(core_addr(c, brc_sym_CreditState));
}

// Resets both sides to waiting with the counters cleared and both high-score rows -1. Each side's
// game info is reset through InitGameinfo_ByGameOver.
int32_t Credit_Init(Core& c) {
  for (int32_t side = 0; side < 2; ++side) {
    const uint32_t r = credit_record(c, side, "Credit_Init");
    c.st(r, CreditState::character, 0);
    c.st(r, CreditState::continued, 0);
    c.st(r, CreditState::played, 0);
    c.st(r, CreditState::row_character, int16_t(-1));
    c.st(r, CreditState::row_total, int16_t(-1));
    c.st(r, CreditState::state, CREDIT_WAITING);
    c.st(r, CreditState::countdown, 0);
    InitGameinfo_ByGameOver(c, side);
  }
  return 0;
}

int32_t CreditExecute(Core& c) {
  CreditTask(c, 0);
  CreditTask(c, 1);
  return 0;
}

// A playing side counts its played fields; a continuing side runs its countdown; any other state
// is left alone.
void CreditTask(Core& c, int32_t side) {
  const uint32_t r = credit_record(c, side, "CreditTask");
  const int32_t state = c.ld(r, CreditState::state);
  if (state == CREDIT_PLAYING) {
    c.st(r, CreditState::played, c.ld(r, CreditState::played) + 1);
    return;
  }
  if (state != CREDIT_CONTINUE) return;
  int32_t left = c.ld(r, CreditState::countdown);
  // While the countdown is this high, it only steps down, and button presses are not read.
  if (left + (CREDIT_FIELDS_A_COUNT - 1) >= kDeafFrom) {
    c.st(r, CreditState::countdown, left - 1);
    return;
  }
  // A button press drops the countdown to the start of its shown number, less one.
  const uint32_t pressed = pad_pressed(c, uint32_t(side));
  const uint32_t keys = credit_buttons(c, uint32_t(side));
  if ((pressed & keys) != 0) {
    // The division truncates, so a press at left = 3A + 10 (A fields a shown count) keeps 3A. Less
    // one, that is 3A - 1 passed through g_roundmin with 1, and the decrement below then stores
    // one less again.
    left = core_div_s32(left, CREDIT_FIELDS_A_COUNT) * CREDIT_FIELDS_A_COUNT;
    left = clib::g_roundmin(c, left - 1, 1);
    c.st(r, CreditState::countdown, left);
  }
  // A countdown that reaches 0 in this field, or was already 0 or below, ends in game over within
  // the same field.
  if (left > 0) {
    c.st(r, CreditState::countdown, left - 1);
    if (left - 1 != 0) return;
  }
  Cr_SetGameOver(c, side);
}

int32_t Cr_IsStartWait(Core& c, int32_t side) {
  return state_of(c, side, "Cr_IsStartWait") == CREDIT_WAITING ? 1 : 0;
}
int32_t Cr_IsPlaying(Core& c, int32_t side) { return state_of(c, side, "Cr_IsPlaying") == CREDIT_PLAYING ? 1 : 0; }
int32_t Cr_IsContenue(Core& c, int32_t side) {
  return state_of(c, side, "Cr_IsContenue") == CREDIT_CONTINUE ? 1 : 0;
}
// Answers the state value itself for the countdown or name entry, not 1.
int32_t Cr_IsNameEntry(Core& c, int32_t side) {
  const int32_t state = state_of(c, side, "Cr_IsNameEntry");
  return state == CREDIT_CONTINUE || state == CREDIT_NAME_ENTRY ? state : 0;
}

// The score is cleared only when the side comes back from its countdown. The side's bit (1 <<
// side) joins the game mode word.
int32_t Cr_Request_Start(Core& c, int32_t side) {
  const uint32_t r = credit_record(c, side, "Cr_Request_Start");
  if (c.ld(r, CreditState::state) == CREDIT_CONTINUE) ClearScore(c, side);
  c.st(r, CreditState::continued, 0);
  c.st(r, CreditState::played, 0);
  c.st(r, CreditState::state, CREDIT_PLAYING);
  const uint32_t m = mode(c) | (1u << side);
  c.st(brc_sym_g_info, GameInfo::mode, m);
  // In versus, the other side is marked playing with continued and played set to 1.
  if ((m & GAME_MODE_VERSUS) != 0) {
    // In versus the other side plays along.
    const uint32_t other = credit_record(c, side ^ 1, "Cr_Request_Start");
    c.st(other, CreditState::state, CREDIT_PLAYING);
    c.st(other, CreditState::continued, 1);
    c.st(other, CreditState::played, 1);
  }
  return 0;
}

// Only a playing side can go into its countdown. It gets the full CREDIT_CONTINUE_FIELDS and has
// its byte_34 entry cleared.
int32_t Cr_SetContinue(Core& c, int32_t side) {
  const uint32_t r = credit_record(c, side, "Cr_SetContinue");
  if (c.ld(r, CreditState::state) != CREDIT_PLAYING) return 0;
  c.st(r, CreditState::continued, 1);
  c.st(r, CreditState::state, CREDIT_CONTINUE);
  c.st(r, CreditState::countdown, CREDIT_CONTINUE_FIELDS);
  c.st(brc_sym_g_info, GameInfo::byte_34.at(uint32_t(side)), uint8_t(0));
  return 1;
}

// Sets the countdown to a count of shown units, each CREDIT_FIELDS_A_COUNT fields. It acts only
// while the side is in its countdown.
int32_t Cr_SetContinueTime(Core& c, int32_t side, int32_t count) {
  const uint32_t r = credit_record(c, side, "Cr_SetContinueTime");
  if (c.ld(r, CreditState::state) != CREDIT_CONTINUE) return 0;
  c.st(r, CreditState::countdown, count * CREDIT_FIELDS_A_COUNT);
  return 1;
}

// Prepares the side's name entry and records its character from over_mark. In survival or story
// the side goes straight to name entry with no high-score check. Otherwise the score is entered in
// the character's table and in table 0, and each row the score got is kept.
void Cr_SetGameOver(Core& c, int32_t side) {
  const uint32_t r = credit_record(c, side, "Cr_SetGameOver");
  const uint32_t s = uint32_t(side);
  NameEntryInit(c, CreditState::entry.in(r));
  const uint8_t character = c.ld(brc_sym_g_info, GameInfo::over_mark.at(s));
  c.st(r, CreditState::character, int32_t(character));
  if ((mode(c) & kPlayModes) != 0) {
    c.st(r, CreditState::rows, 0);
    c.st(r, CreditState::state, CREDIT_NAME_ENTRY);
    return;
  }
  const uint32_t tables = UserInfo::high_scores.in(brc_sym_userinfo);
  const uint32_t score = uint32_t(c.ld(brc_sym_g_info, GameInfo::score.at(s)));
  const int32_t in_character = HighScore_Entry(c, tables, character, score);
  c.st(r, CreditState::row_character, int16_t(in_character));
  const int32_t in_total = HighScore_Entry(c, tables, 0, score);
  c.st(r, CreditState::row_total, int16_t(in_total));
  // The score placed in neither table: the side returns to waiting, its game info is reset, and
  // its mode bit is cleared.
  if (in_character < 0 && in_total < 0) {
    c.st(r, CreditState::played, 0);
    c.st(r, CreditState::state, CREDIT_WAITING);
    InitGameinfo_ByGameOver(c, side);
    c.st(brc_sym_g_info, GameInfo::mode, mode(c) & ~(1u << s));
    return;
  }
  c.st(r, CreditState::state, CREDIT_NAME_ENTRY);
}

void ClearScore(Core& c, int32_t side) {
  const uint32_t g = brc_sym_g_info;
  const uint32_t s = uint32_t(side);
  c.st(g, GameInfo::combo_special.at(s), int8_t(0));
  c.st(g, GameInfo::combo_overdrive.at(s), int8_t(0));
  c.st(g, GameInfo::combo_normal.at(s), int8_t(0));
  c.st(g, GameInfo::score.at(s), 0);
  c.st(g, GameInfo::combo_total.at(s), 0);
  c.st(g, GameInfo::score_rate.at(s), int16_t(0));
}

// Answers a text's address, or the address G_sprintf_arg1 answers for the countdown line. Types 3
// and 4 name the coin texts; any type not handled answers ERROR!.
uint32_t Cr_GetCoinMsg(Core& c, int32_t type, int32_t count) {
  const uint32_t flags = c.ld(brc_sym_g_info, GameInfo::flag_word);
  const bool blocked = (flags & GAME_FLAG_NO_CHALLENGER) != 0;
  const bool fighting = c.ld(brc_sym_JobMode, JobState::mode) == kFightJob;
  const bool watching = (mode(c) & GAME_MODE_WATCH) != 0;
  switch (type) {
    // The checks run in this order and the first match wins. Fight job with no challenger comes
    // first, then the select-end flag, then the winner's stop bits, then watching. Last comes
    // PRESS START when a side plays, else the 1P-or-2P text.
    case CREDIT_WAITING: {
      if (fighting && blocked) return text(watching ? kWatch : kPleaseWait);
      if ((flags & kNoJoining) != 0) return text(kPleaseWait);
      const int32_t winner = c.ld_s32(core_addr(c, brc_sym_WinnerFlag));
      if (blocked && (winner & (WINNER_STOPS | WINNER_TO_TITLE)) != 0) return text(kPleaseWait);
      if (watching) return text(kWatch);
      const int32_t first = Cr_IsPlaying(c, 0);
      // Side 1 is asked only when side 0 is not playing.
      const int32_t second = first != 0 ? 0 : Cr_IsPlaying(c, 1);
      return text(first != 0 || second != 0 ? kPressStart : kPressStartEither);
    }
    case CREDIT_CONTINUE:
      if (fighting && blocked) return text(kPleaseWait);
      return clib::G_sprintf_arg1(c, text(kContinue), uint32_t(count));
    case 3:
      return text(kInsertCoin);
    case 4:
      return text(kInsertMoreCoin);
    default:
      return text(kError);
  }
}

// Free play throughout: the credit line is always FREE PLAY, credit is always enough, each side's
// count is 1, and clearing does nothing.
uint32_t Cr_GetCreditMsg(Core&) { return brc_sym_CreditTexts + kPool.off[kFreePlay]; }
int32_t Cr_IsCreditEnough(Core&) { return 1; }
int32_t Cr_GetCrditCnt(Core&, int32_t) { return 1; }
void CreditClr(Core&) {}

// x is the line's centre: the text starts 6 units left of it per character, and y moves by the HUD
// margin.
void Cr_CenterFontDraw(Core& c, uint32_t text, int32_t x, int32_t y) {
  const int32_t length = int32_t(clib::strlen(c, text));
  FontDraw(c, text, x - 6 * length, y + hud_offset(c), 255, kLineZ);
}

// Nothing is drawn in survival or story. Each side that Cr_NameEntry answers nonzero for is
// skipped. Only a side in its countdown gets its score line, centred on its kLineX the way
// Cr_CenterFontDraw centres.
void DispWinnerCredit(Core& c) {
  if ((mode(c) & kPlayModes) != 0) return;
  for (int32_t side = 0; side < 2; ++side) {
    const uint32_t s = uint32_t(side);
    if (Cr_NameEntry(c, side, kLineX[s], 2) != 0) continue;
    if (state_of(c, side, "DispWinnerCredit") != CREDIT_CONTINUE) continue;
    const uint32_t score = uint32_t(c.ld(brc_sym_g_info, GameInfo::score.at(s)));
    uint32_t line = 0;
    // With rate_on set, the medal line also shows the side's score rate.
    if (c.ld(brc_sym_g_info, GameInfo::rate_on.at(s)) != 0) {
      const int32_t rate = Score_GetScorerate(c, side);
      line = clib::G_sprintf_arg3(c, text(kMedalLine), s + 1, uint32_t(rate), score);
    } else {
      line = clib::G_sprintf_arg2(c, text(kScoreLine), s + 1, score);
    }
    const int32_t length = int32_t(clib::strlen(c, line));
    FontDraw(c, line, kLineX[s] - 6 * length, hud_offset(c) + 2, 255, kLineZ);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(Credit_Init, 0),       CORE_FN(CreditExecute, 0),     CORE_FN(CreditTask, 0),
    CORE_FN(Cr_IsStartWait, 0),    CORE_FN(Cr_IsPlaying, 0),      CORE_FN(Cr_IsContenue, 0),
    CORE_FN(Cr_IsNameEntry, 0),    CORE_FN(Cr_Request_Start, 0),  CORE_FN(Cr_SetContinue, 0),
    CORE_FN(Cr_SetContinueTime, 0), CORE_FN(Cr_SetGameOver, 0),   CORE_FN(ClearScore, 0),
    CORE_FN(Cr_GetCoinMsg, 0),     CORE_FN(Cr_GetCreditMsg, 0),   CORE_FN(Cr_IsCreditEnough, 0),
    CORE_FN(Cr_GetCrditCnt, 0),    CORE_FN(CreditClr, 0),         CORE_FN(Cr_CenterFontDraw, 0),
    CORE_FN(DispWinnerCredit, 0)};
// The packed texts, placed at CreditTexts when the module's data is loaded.
const core_data kData[] = {kPool.data(brc_sym_CreditTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_credits = kFunctions;
const std::span<const core_data> brc_data_credits = kData;
