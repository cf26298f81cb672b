// The stage select screen's jobs; see stage_select.h. Job 19 is a step machine on the job step and
// timer: the music (step 0), the set-up (1), the opening (2, 96 fields), the arrival (3, 32), the
// hold with the banner (4, 300 and one blank field), the departure (5, timer 276..307, held at 307
// while a challenger enters), the closing picture's fade-in and rest (6) and the fade-out (7).
#include "game/menus/stage_select.h"

#include <iterator>
#include <string_view>

#include "game/battle/round.h"
#include "game/battle/rows/round.h"
#include "game/draw/bg_strip.h"
#include "game/draw/fades.h"
#include "game/draw/rows/palettes.h"
#include "game/draw/sprite_drawers.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/effects/cockpit.h"
#include "game/menus/arcade.h"
#include "game/menus/banner.h"
#include "game/menus/menu_common.h"
#include "game/menus/rows/entry.h"
#include "game/records/rows/scenes.h"
#include "game/menus/rows/stage_select.h"
#include "game/menus/stage_select_anim.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/link.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/battle/build_label.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/modes/game_state.h"
#include "game/system/jobs.h"
#include "game/system/libc.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"

namespace {

constexpr std::string_view kTexts[] = {"StgSpr", "StgPoly", "StgFilm", "KOKONIKITA?\n"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 48, "the texts outgrow their row in game/menus/stage_select.rows");
constexpr uint32_t text_at(uint32_t t) { return brc_sym_StgSelTexts + kPool.off[t]; }
constexpr uint32_t kDebugLine = 3;

constexpr int32_t kBgSlot = 2;              // the loader's named slot "BG"
constexpr int32_t kOpponentSlot = 20;       // the coming opponent's picture
constexpr int32_t kOpponentEntries = 19;    // its entry: 19 + character id
constexpr int32_t kOpponentPalette = 6;     // the palette slot freed with it
constexpr uint32_t kOpponentList = 16;      // bytes per side of the arcade's opponents
constexpr int32_t kCreditFontFirst = 20;
constexpr uint32_t kSkipModes = GAME_MODE_VERSUS | GAME_MODE_TRAINING;

constexpr int32_t kOpeningFields = 96;
constexpr int32_t kArrivalLast = 31;
constexpr int32_t kHoldFields = 300;
constexpr int32_t kDepartureFirst = 276;
constexpr int32_t kDepartureLast = 307;
constexpr int32_t kClosingFade = 20;
constexpr int32_t kClosingRest = 21;
constexpr int32_t kSoundHold = 84, kSoundMarker = 85, kSoundClosing = 87;
constexpr int32_t kTrackStage9 = 29, kTrackStage10 = 30, kTrackOther = 24;

constexpr int32_t kClosingSlot = 16;
constexpr uint16_t kClosingAnchor = 0x20d;
constexpr ee_f32 kClosingDepth{0x40E00000u};  // 7.0

enum step : int32_t { kMusic, kSetUp, kOpening, kArrival, kHold, kDeparture, kClosing, kFadeOut };

uint32_t job(Core& c) { return core_addr(c, brc_sym_JobMode); }
int32_t timer(Core& c) { return c.ld(job(c), JobState::timer); }
void set_timer(Core& c, int32_t t) { c.st(job(c), JobState::timer, t); }
void set_step(Core& c, int32_t s) { c.st(job(c), JobState::step, s); }
uint32_t joining_at(Core& c) { return core_addr(c, brc_sym_RannyuuFlag); }
bool joining(Core& c) { return c.ld_s32(joining_at(c)) != 0; }

uint32_t arcade_side(Core& c) { return c.ld(brc_sym_g_info, GameInfo::player_side); }
int32_t stage_counter(Core& c) { return int8_t(c.ld(brc_sym_g_info, GameInfo::byte_66.at(arcade_side(c)))); }

// A challenger who pressed Start joins (and stays joined for the rest of the screen).
void join_check(Core& c) {
  const int32_t side = IsRannyuu(c);
  const uint32_t at = joining_at(c);
  c.st_u32(at, c.ld_u32(at) | uint32_t(side));
}

// The screen passed by or left: its pictures, sounds and file let go, the arcade's next job.
void release(Core& c) {
  FadeInit(c);
  sound_alloff(c);
  BGM_Free(c);
  nlFreeCommonTextureAll(c);
  nlFreePaletteAll(c);
  dfree(c, c.ld_u32(brc_sym_StgSelFile));
  c.st_u32(brc_sym_StgSelFile, 0);
  JobChange(c, uint32_t(VsCpuCtrl(c)));
}
void leave(Core& c) {
  release(c);
  for (const auto word : {brc_sym_StgSelSpr, brc_sym_StgSelPoly, brc_sym_StgSelFilm}) {
    const uint32_t at = core_addr(c, word);
    dfree(c, c.ld_u32(at));
    c.st_u32(at, 0);
  }
}

// The checks of every playing field: the variant bytes, a challenger, a finished cancel (which
// leaves the screen: true).
bool checks(Core& c) {
  Read_Playdat(c);
  join_check(c);
  if (IsCancel(c) == 0) return false;
  leave(c);
  return true;
}

void closing_picture(Core& c) {
  EasySpriteDrawEX(c, kClosingSlot, 240, 252, kClosingAnchor, kClosingDepth, EE_F32_ONE);
}

void music(Core& c) {
  pack_allfree(c);
  sound_load_Common(c);
  const int32_t n = stage_counter(c);
  BGM_Request(c, n == 8 ? kTrackStage9 : n == 9 ? kTrackStage10 : kTrackOther, 1);
  set_bgmvol(c);
  set_step(c, kSetUp);
}

void allocate(Core& c) {
  const auto blocks = {std::pair{core_addr(c, brc_sym_StgSelSpr), StgSprites::bytes},
                       std::pair{core_addr(c, brc_sym_StgSelPoly), StgBoxes::bytes},
                       std::pair{core_addr(c, brc_sym_StgSelFilm), StgFilm::bytes}};
  uint32_t k = 0;
  for (const auto& [word, bytes] : blocks) {
    const uint32_t at = dmalloc(c, bytes, text_at(k));
    // The game writes through the block unchecked; here a block the arena cannot give stays 0 and
    // what lives in it is neither moved nor drawn.
    if (at == 0) core_note(c, "%s: no room in the work arena, its pictures stay unmoved and undrawn", kTexts[k].data());
    c.st_u32(word, at);
    ++k;
  }
}

void set_up(Core& c) {
  Read_Playdat(c);
  const uint32_t file = c.ld_u32(brc_sym_StgSelFile);
  LinkAddrTb(c, file);
  FadeInit(c);
  const field_table<uint32_t> entries{0};
  for (uint32_t i = 0; c.ld(file, entries.at(i)) != 0; ++i) IST_Load(c, entries.at(i).in(file), int32_t(i), -1);
  const uint32_t side = arcade_side(c);
  const uint32_t counter = uint32_t(stage_counter(c));
  const uint8_t opponent = c.ld(brc_sym_g_info, GameInfo::side_block.at(kOpponentList * side + counter));
  const uint32_t slot = pxf_slot_at(c, kOpponentSlot);
  c.st(slot, PxfSlot::source, 0u);
  c.st(slot, PxfSlot::area_offset, -1);
  const field_table<int32_t> in_use{0};
  c.st(core_addr(c, brc_sym_pal_used), in_use.at(uint32_t(kOpponentPalette)), 0);
  IST_Load(c, entries.at(uint32_t(kOpponentEntries + opponent)).in(file), kOpponentSlot, -1);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFontFirst);
  allocate(c);
  const uint32_t stage_at = core_addr(c, brc_sym_StageNumber);
  if (c.ld_s32(stage_at) < 1) c.st_u32(stage_at, 1);
  c.st_u32(core_addr(c, brc_sym_StgSelStage), uint32_t(c.ld_s32(stage_at) - 1));
  stgsel_setup(c);
  set_timer(c, 0);
  c.st_u32(joining_at(c), 0);
  InitCancelFlag(c);
  set_step(c, kOpening);
}

// Steps 2 and 3: true when the field left the screen.
bool opening(Core& c, int32_t t) {
  if (checks(c)) return true;
  DispCreditMsg(c);
  stgsel_opening(c, t);
  if (t + 1 >= kOpeningFields) {
    set_timer(c, 0);
    set_step(c, kArrival);
  } else {
    set_timer(c, t + 1);
  }
  return false;
}
bool arrival(Core& c, int32_t t) {
  if (t == 0) stgsel_arrival_start(c);
  if (checks(c)) return true;
  DispCreditMsg(c);
  stgsel_arrival(c, t);
  if (t >= kArrivalLast) {
    set_step(c, kHold);
    set_timer(c, 0);
  } else {
    set_timer(c, t + 1);
  }
  return false;
}

// Step 4: true when the field ends without the challenger's screen (a cancel, or the blank last
// field).
bool hold(Core& c, int32_t t) {
  if (t == 0) {
    sound_request(c, kSoundHold);
    stgsel_hold_start(c);
  }
  Read_Playdat(c);
  if (t == 140) sound_request(c, kSoundMarker);
  if (IsCancel(c) != 0) {
    leave(c);
    return true;
  }
  stgsel_hold_motion(c, t);
  // The hold's last field moves the pictures once more and draws nothing, not even the credit line.
  if (t >= kHoldFields) {
    set_step(c, kDeparture);
    set_timer(c, 0);
    return true;
  }
  DispCreditMsg(c);
  join_check(c);
  stgsel_hold_draw(c, t);
  strloop(c, t);
  set_timer(c, t + 1);
  return false;
}

bool departure(Core& c) {
  if (timer(c) == 0) set_timer(c, kDepartureFirst);
  const int32_t t = timer(c);
  if (checks(c)) return true;
  stgsel_departure(c, t);
  int32_t next = t + 1;
  if (joining(c) && next > kDepartureLast) next = kDepartureLast;
  if (next > kDepartureLast) {
    set_step(c, kClosing);
    set_timer(c, 0);
  } else {
    set_timer(c, next);
  }
  return false;
}

// Step 6: true when the field ends without the challenger's screen (a cancel, or the fade-in).
bool closing(Core& c) {
  int32_t t = timer(c);
  if (t == 0) {
    if (IsCancelFlag(c) != 0) {
      leave(c);
      return true;
    }
    SetFadeSpeed(c, kClosingFade);
    Rq_Fadein(c);
    sound_request(c, kSoundClosing);
    t = 1;
    set_timer(c, t);
  }
  if (IsFadeEnd(c) == 0) {
    Read_Playdat(c);
    closing_picture(c);
    DispCreditMsg(c);
    return true;
  }
  if (t < kClosingRest) {
    Read_Playdat(c);
    closing_picture(c);
    DispCreditMsg(c);
    set_timer(c, t + 1);
    return false;
  }
  closing_picture(c);
  menu_fade_out(c, kClosingFade);
  set_timer(c, 0);
  set_step(c, kFadeOut);
  return false;
}

void fade_out(Core& c) {
  if (IsFadeEnd(c) != 0) {
    leave(c);
    return;
  }
  Read_Playdat(c);
  closing_picture(c);
  DispCreditMsg(c);
}

}  // namespace

void StgSelLoad(Core& c) { c.st_u32(brc_sym_StgSelFile, FileReadSelect(c, STGSEL_FILE, kBgSlot)); }

void StgSelInit(Core& c) {
  if (FileReadCheck(c) == 0) return;
  const bool skip = (c.ld(brc_sym_g_info, GameInfo::mode) & kSkipModes) != 0;
  JobChange(c, uint32_t(skip ? STGSEL_FREE_JOB : STGSEL_MAIN_JOB));
  set_timer(c, 0);
  set_step(c, 0);
}

void StgSelMain(Core& c) {
  const int32_t t = timer(c);
  bool ended = false;
  switch (c.ld(job(c), JobState::step)) {
    case kMusic: music(c); break;
    case kSetUp: set_up(c); break;
    case kOpening: ended = opening(c, t); break;
    case kArrival: ended = arrival(c, t); break;
    case kHold: ended = hold(c, t); break;
    case kDeparture: ended = departure(c); break;
    case kClosing: ended = closing(c); break;
    case kFadeOut: fade_out(c); return;
    default: return;
  }
  // The challenger's entry runs over the screen once a field while it lasts.
  if (!ended && joining(c)) EnterFight_Main(c);
}

void StgSelFree(Core& c) { release(c); }

void StgSelDC(Core& c) {
  guest_args ap(c, {});
  clib::debugf(c, text_at(kDebugLine), ap.addr());
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(StgSelLoad, 0), CORE_FN_AS(JobFn, StgSelInit, 0), CORE_FN_AS(JobFn, StgSelMain, 0), CORE_FN_AS(JobFn, StgSelFree, 0), CORE_FN_AS(JobFn, StgSelDC, 0)};
const core_data kData[] = {kPool.data(brc_sym_StgSelTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_stage_select = kFunctions;
const std::span<const core_data> brc_data_stage_select = kData;
