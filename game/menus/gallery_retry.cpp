// The gallery's retry menu, its in-fight restart and their shared routines; see gallery_retry.h.
#include "game/menus/gallery_retry.h"

#include <array>
#include <string_view>

#include "game/battle/acts.h"
#include "game/battle/anime.h"
#include "game/battle/intros.h"
#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/records/rows/pools.h"
#include "game/battle/rows/round.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/effects/battle_messages.h"
#include "game/effects/chase.h"
#include "game/effects/stage_bg.h"
#include "game/effects/win_marks.h"
#include "game/menus/arcade.h"
#include "game/menus/credit.h"
#include "game/menus/gallery.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/gallery_retry.h"
#include "game/records/rows/info.h"
#include "game/modes/training.h"
#include "game/system/game_info.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

// The enum's order must match kTexts, because item i of the retry table takes its text from the
// pool's i-th offset.
enum text_id : uint32_t { kRetryText, kSelectText, kTitleText };
constexpr std::string_view kTexts[] = {"RETRY", "SELECT", "TITLE"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The pool is written into a fixed 32-byte row, so a longer text list fails at compile time
// instead of overrunning it.
static_assert(kPool.size <= 32, "the texts outgrow their row in game/menus/gallery_retry.rows");

// Builds the retry table at compile time: for each item, three little-endian words (text address,
// x 256, y), at a stride of GalleryRetryItem::bytes.
constexpr std::array<uint8_t, GalleryRetryItems::bytes> kItems = [] {
  // Rows are 40 pixels apart, from 192 down to 272.
  constexpr int32_t kY[GALLERY_RETRY_ITEMS] = {192, 232, 272};
  std::array<uint8_t, GalleryRetryItems::bytes> out{};
  for (uint32_t i = 0; i < uint32_t(GALLERY_RETRY_ITEMS); ++i) {
    const uint32_t words[3] = {brc_sym_GalleryRetryTexts + kPool.off[i], 256, uint32_t(kY[i])};
    for (uint32_t w = 0; w < 3; ++w)
      for (uint32_t b = 0; b < 4; ++b) out[GalleryRetryItem::bytes * i + 4 * w + b] = uint8_t(words[w] >> (8 * b));
  }
  return out;
}();

// darken goes 0, 32, 64, 96, 128, 160, 192, then 176 + 32 = 208. That is seven fields, because
// kDarkBefore clamps the last step so it lands exactly on kDarkDone.
constexpr int32_t kDarkStep = 32;
constexpr int32_t kDarkBefore = 176;  // the last alpha a full step may start from
constexpr int32_t kDarkDone = 208;
// The same top byte as kDarkDone (0xD0 is 208), so the menu's box keeps the darkness the opening
// fade reached.
constexpr uint32_t kMenuBox = 0xD0000000u;
constexpr int32_t kFont = 1;
constexpr int32_t kExitFade = 20;
constexpr int32_t kRestartFade = 15;
constexpr int32_t kSongOut = 10;
constexpr int32_t kStartDelay = 10;  // the delay counter's last value before the round starts
constexpr int32_t kAirshipStage = 5;
constexpr uint8_t kAutoSaveRun = 255;
// Written into each of the trainee's three pad words by set_noskill.
constexpr uint32_t kNoskillTrainee = 98;  // the trainee's pad words after a menu closes in training
// The winner-screen flag word's next-scene bits: a retry choice makes them "goes on".
constexpr uint32_t kWinnerNext = uint32_t(WINNER_GOES_ON | WINNER_STOPS | WINNER_TO_TITLE);

constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kOne{0x3F800000u};
constexpr ee_f32 kScreenW{0x44200000u};  // 640
constexpr ee_f32 kScreenH{0x43F00000u};  // 480
constexpr ee_f32 kTextDepth{0x40000000u};  // 2
constexpr ee_f32 kBoxDepth{0x40400000u};   // 3
constexpr uint32_t kWhite = 0x00FFFFFFu;

template <class Row>
uint32_t at(Core& c, Row row) {
  return core_addr(c, row);
}
template <class Row>
int32_t word(Core& c, Row row) {
  return c.ld_s32(core_addr(c, row));
}
template <class Row>
void set(Core& c, Row row, int32_t v) {
  c.st_u32(core_addr(c, row), uint32_t(v));
}

// Clears all three next-scene bits before setting WINNER_GOES_ON, so a stale stop or to-title bit
// cannot survive a retry choice.
void winner_goes_on(Core& c) {
  const uint32_t flags_at = at(c, brc_sym_WinnerFlag);
  c.st_u32(flags_at, (c.ld_u32(flags_at) & ~kWinnerNext) | uint32_t(WINNER_GOES_ON));
}

void clear_actwork(Core& c) {
  for (uint32_t side = 0; side < 2; ++side) c.st(pool_work(player_works(c), side), CharacterWork::actwork, int16_t(0));
}

// The exit fade: 20 fields to black, staying black at its end.
void fade_out(Core& c) {
  SetFadeSpeed(c, kExitFade);
  SetFadeEndCommand(c, 0);
  Rq_Fadeout(c);
}

void draw_menu(Core& c) { disp_gallery_retry(c, brc_sym_GalleryRetryItems, word(c, brc_sym_retry_sel)); }

// Returns the next step: 1 while still darkening, 2 on the field that reaches 208. Once the alpha
// is 208, no box is drawn here.
int32_t darken(Core& c) {
  int32_t alpha = word(c, brc_sym_retry_dark);
  if (alpha < kDarkDone) {
    alpha = (alpha < kDarkBefore ? alpha : kDarkBefore) + kDarkStep;
    set(c, brc_sym_retry_dark, alpha);
    polydraw_FBox(c, uint32_t(alpha) << 24, kZero, kZero, kScreenW, kScreenH, kBoxDepth);
  }
  return alpha == kDarkDone ? 2 : 1;
}

// Runs every field of step 2. The menu is redrawn each time, and the cursor moves only while
// decide is not pressed.
int32_t ask(Core& c) {
  draw_menu(c);
  if (!menu_pressed_any(c, MENU_DECIDE)) {
    operate_gallery_retry(c, at(c, brc_sym_retry_sel));
    return 2;
  }
  sound_request(c, SOUND_MENU_DECIDE);
  const int32_t sel = word(c, brc_sym_retry_sel);
  // RETRY goes back to the fight and SELECT to the gallery screen. Any other choice goes to the
  // title, or to the auto-save job when the save's auto-save setting is on.
  int32_t job = GALLERY_JOB_TITLE_RESET;
  if (sel == GALLERY_RETRY_RETRY)
    job = GALLERY_JOB_FIGHT;
  else if (sel == GALLERY_RETRY_SELECT)
    job = GALLERY_JOB_SCREEN;
  else if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) != 0)  // the auto-save setting
    job = GALLERY_JOB_AUTOSAVE;
  set(c, brc_sym_retry_next_job, job);
  clear_actwork(c);
  winner_goes_on(c);
  fade_out(c);
  // Step 3 follows, which starts the song's fade while the exit fade already runs.
  return 3;
}

// The last field of either sequence: the music freed, both scores cleared, the job changed (the retry
// menu's auto-save choice asking for the save first) and challengers let in again.
void leave(Core& c, int32_t job, bool retry_menu) {
  BGM_Free(c);
  ClearScore(c, 0);
  ClearScore(c, 1);
  // The 255 run byte is set only for the retry menu's auto-save choice; the in-fight reset never
  // asks for a save.
  if (retry_menu && job == GALLERY_JOB_AUTOSAVE) c.st(brc_sym_sc, SystemControl::autosave, kAutoSaveRun);
  JobChange(c, uint32_t(job));
  menu_join_blocked(c, false);
}

}  // namespace

// A step machine driven once per field: each call returns the next step. Steps 5 and 6 end with
// leave and return 0, which is also the value that starts the sequence again. Unknown steps are
// returned unchanged.
int32_t GalleryRetry_Execute(Core& c, int32_t step) {
  switch (step) {
    // Joining stays blocked from here until leave unblocks it.
    case 0:
      menu_join_blocked(c, true);
      FadeInit(c);
      SetWinnerFlag(c);
      set(c, brc_sym_retry_dark, 0);
      set(c, brc_sym_retry_sel, 0);
      return 1;
    case 1: return darken(c);
    case 2: return ask(c);
    case 3:
      draw_menu(c);
      sound_alloff(c);
      ReqSongOut(c, kSongOut, 0);
      return 4;
    case 4:
      // The menu keeps being drawn under the fade until IsFadeEnd reports its end.
      if (IsFadeEnd(c) == 0) {
        draw_menu(c);
        return 4;
      }
      nlSetBackColor(c, 0, 0, 0);
      sound_alloff(c);
      init_davol(c);
      // Only GALLERY_JOB_IN_PLACE restarts the round in place. Step 5 then polls gallery_restart
      // until it reports the round started; any other job leaves at once in step 6.
      if (word(c, brc_sym_retry_next_job) == GALLERY_JOB_IN_PLACE) {
        gallery_restart(c, 0);
        return 5;
      }
      return 6;
    case 5:
      if (gallery_restart(c, 1) == 0) return 5;
      leave(c, word(c, brc_sym_retry_next_job), true);
      return 0;
    case 6: leave(c, word(c, brc_sym_retry_next_job), true); return 0;
    default: return step;
  }
}

// The in-fight restart's step machine starts at step 1, not 0. It has no menu, and its next job is
// always set to GALLERY_JOB_FIGHT in step 1.
int32_t gallery_reset(Core& c, int32_t step) {
  switch (step) {
    case 1:
      menu_join_blocked(c, true);
      FadeInit(c);
      SetWinnerFlag(c);
      clear_actwork(c);
      // Clears each side's jumpflags byte through the player data address held in its character
      // work.
      for (uint32_t side = 0; side < 2; ++side)
        c.st(c.ld(pool_work(player_works(c), side), CharacterWork::player), PlayerData::jumpflags, uint8_t(0));
      set(c, brc_sym_reset_next_job, GALLERY_JOB_FIGHT);
      winner_goes_on(c);
      fade_out(c);
      return 2;
    case 2: ReqSongOut(c, kSongOut, 0); return 3;
    case 3: {
      if (IsFadeEnd(c) == 0) return 3;
      // Once the fade is black, the player side is copied back from the gallery record, so the
      // restarted fight uses the record's side.
      const uint32_t gallery = c.ld_u32(at(c, brc_sym_gl_info));
      c.st(brc_sym_g_info, GameInfo::player_side, uint8_t(c.ld(gallery, GalleryInfo::side)));
      ChaseInit(c);
      KakuseiFinishInit(c);
      nlSetBackColor(c, 0, 0, 0);
      init_davol(c);
      if (word(c, brc_sym_reset_next_job) == GALLERY_JOB_IN_PLACE) {
        gallery_restart(c, 0);
        return 4;
      }
      return 5;
    }
    case 4:
      if (gallery_restart(c, 1) == 0) return 4;
      leave(c, word(c, brc_sym_reset_next_job), false);
      return 0;
    case 5: leave(c, word(c, brc_sym_reset_next_job), false); return 0;
    default: return step;
  }
}

// With mode 0, resets the round and requests a 15-field fade-in, always returning 0. With any
// other mode, it polls and returns 1 on the call that starts the round.
int32_t gallery_restart(Core& c, int32_t mode) {
  if (mode != 0) {
    const int32_t wait = word(c, brc_sym_retry_wait);
    // The wait counter stays 0 until the fade-in ends; the call that sees the fade's end sets it
    // to 1.
    if (wait == 0) {
      if (IsFadeEnd(c) != 0) set(c, brc_sym_retry_wait, 1);
      return 0;
    }
    set(c, brc_sym_retry_wait, wait + 1);
    // The calls with the counter at 1 through 10 return 0. The one that finds 11 starts the music
    // and the round, eleven calls after the fade's end.
    if (wait <= kStartDelay) return 0;
    brc_bgm_start(c);
    BeforeFight_Init(c);
    return 1;
  }
  set(c, brc_sym_retry_wait, 0);
  objkill_winmrk(c);
  EliminateRoundEnd(c);
  ResultInitial(c);
  font_entry(c, -1, 0);
  SetScreenFlag(c, 0);
  PlayerParaInit(c);
  SetActNo(c, pool_work(player_works(c), 0), 0);
  SetActNo(c, pool_work(player_works(c), 1), 0);
  SetAnimeNo(c, pool_work(player_works(c), 0), 0);
  SetAnimeNo(c, pool_work(player_works(c), 1), 0);
  BattleTimeInit(c);
  nlSetBackColor(c, 0, 0, 0);
  // The airship stage needs its extra background setup redone on a restart.
  if (word(c, brc_sym_StageNumber) == kAirshipStage) {
    ZevSHPOrg(c);
    ZevBack(c, 1);
  }
  SetFadeEndCommand(c, 1);
  SetFadeSpeed(c, kRestartFade);
  Rq_Fadein(c);
  return 0;
}

// The cursor is an address, not a value. Up moves it back, any other repeated key moves it
// forward, and menu_wrap keeps it within the three items.
void operate_gallery_retry(Core& c, uint32_t cursor) {
  const menu_key k = menu_repeat_both(c, {PAD_UP, PAD_DOWN});
  if (!k.acts) return;
  sound_request(c, SOUND_MENU_MOVE);
  c.st_u32(cursor, uint32_t(menu_wrap(c.ld_s32(cursor), k.key == 0 ? -1 : 1, GALLERY_RETRY_ITEMS)));
}

// The full-screen box is drawn first at depth 3, then each row at depth 2. Only the row whose
// index equals the cursor is highlighted, so a cursor outside 0-2 highlights none.
void disp_gallery_retry(Core& c, uint32_t table, int32_t cursor) {
  polydraw_FBox(c, kMenuBox, kZero, kZero, kScreenW, kScreenH, kBoxDepth);
  for (uint32_t i = 0; i < uint32_t(GALLERY_RETRY_ITEMS); ++i) {
    const uint32_t row = GalleryRetryItems::item.at(i).in(table);
    const ee_f32 x = ee_fpu_cvt_s_w(c.ld(row, GalleryRetryItem::x));
    const ee_f32 y = ee_fpu_cvt_s_w(c.ld(row, GalleryRetryItem::y));
    menu_item(c, c.ld(row, GalleryRetryItem::text), int32_t(i) == cursor, x, y, kTextDepth, kFont);
  }
}

void Exit_GalleryRetry(Core& c) {
  fade_out(c);
  sound_alloff(c);
}

// Resets the colour state to a full fade value of 1.0 and white, then returns to the title reset
// job. gallery_retry_title does exactly the same.
void gallery_retry_select(Core& c) {
  const uint32_t colour = at(c, brc_sym_ColorState);
  c.st(colour, ColorState::fade_value, kOne);
  c.st(colour, ColorState::current, kWhite);
  BGM_Free(c);
  menu_join_blocked(c, false);
  JobChange(c, uint32_t(GALLERY_JOB_TITLE_RESET));
}

void gallery_retry_title(Core& c) { gallery_retry_select(c); }

// Both pads' pressed state is always cleared; the trainee's pad words are overwritten only in
// training mode.
void set_noskill(Core& c) {
  menu_clear_pressed(c, 0);
  menu_clear_pressed(c, 1);
  if ((c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_TRAINING) == 0) return;
  const uint32_t training = c.ld_u32(brc_sym_tr_info);
  c.st(training, TrainingInfo::trainee_prev, kNoskillTrainee);
  c.st(training, TrainingInfo::trainee_held, kNoskillTrainee);
  c.st(training, TrainingInfo::trainee_pressed, kNoskillTrainee);
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(GalleryRetry_Execute, 0), CORE_FN(gallery_reset, 0),      CORE_FN(gallery_restart, 0),
    CORE_FN(operate_gallery_retry, 0), CORE_FN(disp_gallery_retry, 0), CORE_FN(Exit_GalleryRetry, 0),
    CORE_FN(gallery_retry_select, 0), CORE_FN(gallery_retry_title, 0), CORE_FN(set_noskill, 0),
};
// Both blocks are written to the Core: the retry table's text words point into the text pool, so
// the table is meaningless without it.
const core_data kData[] = {kPool.data(brc_sym_GalleryRetryTexts), {brc_sym_GalleryRetryItems, kItems.data(), uint32_t(kItems.size())}};
}  // namespace
const std::span<const core_fn_def> brc_fns_gallery_retry = kFunctions;
const std::span<const core_data> brc_data_gallery_retry = kData;
