// The quick continue over a lost arcade fight and the game-over jobs after it; see quick_continue.h.
#include "game/menus/quick_continue.h"

#include <string_view>

#include "game/battle/player.h"
#include "game/battle/pool_bases.h"
#include "game/battle/pools.h"
#include "game/records/battle.h"
#include "game/battle/round.h"
#include "game/records/rows/player.h"
#include "game/draw/boxes.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/strip.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/menus/credit.h"
#include "game/menus/game_over.h"
#include "game/menus/menu_common.h"
#include "game/menus/arcade.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/credit.h"
#include "game/modes/winner.h"
#include "game/menus/rows/entry.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/quick_continue.h"
#include "game/records/rows/scenes.h"
#include "game/runtime/frame.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/battle/fight_end.h"
#include "game/system/game_info.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/pads.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/pads.h"
#include "game/battle/sound_effects.h"
#include "game/system/sound_requests.h"
#include "game/draw/resident_blocks.h"

namespace {

// Indexes into kPool.off, so the order must match kTexts; kWinsp is never drawn and only names the
// sprite block that QuickGameOverMain allocates.
enum text_id : uint32_t { kContinue, kRetry, kCharacterSelect, kWinsp };
constexpr std::string_view kTexts[] = {"CONTINUE", "RETRY", "CHARACTER SELECT", "winsp"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

// With kSecond the prompt shows count / 120: the first prompt sees 1199 and shows 9 until 1080,
// and shows 0 from 119 down to 0.
constexpr int32_t kCountdown = 1200;     // ten seconds of 120 fields
constexpr int32_t kSecond = 120;
// Darkening from 0 draws 32, 64 … 224 in seven fields; 224 passes kDarkLast, so the eighth field
// draws nothing and returns step 2.
constexpr int32_t kDarkStep = 32;
constexpr int32_t kDarkLast = 207;       // the darkening stops once the alpha passes this
constexpr int32_t kDarkDone = 208;
// The top byte sits where darken writes its alpha, so the prompt's box is black at a fixed alpha.
constexpr uint32_t kPrompt = 0xD0000000;
// Digit n of 9 down to 1 plays sound n + 64, so 9 plays 73; the 0 plays kLastSound instead.
constexpr int32_t kCountSound = 64;      // + the number while a second is left
constexpr int32_t kLastSound = 74;
constexpr int32_t kFont = 1;
constexpr int32_t kFadeFields = 20;
constexpr int32_t kSongOut = 10;
// The winner-screen flag word's next-scene bits, which a taken continue replaces.
constexpr uint32_t kWinnerNext = WINNER_GOES_ON | WINNER_STOPS | WINNER_TO_TITLE;

// Stored in QuickContiJob by take_choice or ask, then applied by step 7's JobChange.
constexpr uint32_t kRetryJob = 30;
constexpr uint32_t kSelectJob = 12;
constexpr uint32_t kStoryJob = 52;
constexpr uint32_t kVersusJob = 11;
constexpr uint32_t kGameOverJob = 34;
constexpr uint32_t kTitleResetJob = 3;

// Read into buffer 2 by QuickGameOverInit; kWinnerCreditFont is the font that QuickGameOverMain's
// set-up loads.
constexpr uint32_t kWinnerFile = 184;
constexpr int32_t kWinnerBuffer = 2;
constexpr uint32_t kWinnerSlots = 35;    // list entries beyond these are not loaded
constexpr int32_t kWinnerCreditFont = 20;

// Raw single-float bit patterns, with the values in the trailing comments; kDepth1 to kDepth3 are
// the depths handed to the drawers.
constexpr ee_f32 kZero = EE_F32_ZERO;
constexpr ee_f32 kScreenW{0x44200000u};  // 640
constexpr ee_f32 kScreenH{0x43F00000u};  // 480
constexpr ee_f32 kDepth1{0x3F800000u};
constexpr ee_f32 kDepth2{0x40000000u};
constexpr ee_f32 kDepth3{0x40400000u};
constexpr ee_f32 kItemX{0x43400000u};       // 192
constexpr ee_f32 kRetryX{0x438A0000u};      // 276
constexpr ee_f32 kFirstY{0x43400000u};      // 192
constexpr ee_f32 kSecondY{0x43680000u};     // 232
constexpr ee_f32 kDigitXY{0x439C0000u};     // 312

// Resolves a symbol row to its guest address, so loads and stores can use a plain word address.
template <class Row>
uint32_t at(Core& c, Row row) { return core_addr(c, row); }

bool story(Core& c) { return (c.ld(brc_sym_g_info, GameInfo::mode) & GAME_MODE_STORY) != 0; }

void whole_screen(Core& c, uint32_t colour) { polydraw_FBox(c, colour, kZero, kZero, kScreenW, kScreenH, kDepth3); }

// The black box, the items under the cursor, and the count: each new number announced once.
void prompt(Core& c) {
  // Redrawn every field, in step 3 and while the fade of step 5 runs.
  whole_screen(c, kPrompt);
  const int32_t cursor = c.ld_s32(at(c, brc_sym_QuickContiCursor));
  const bool retry = story(c);
  // In story mode only RETRY is drawn, at kRetryX; it is highlighted while the cursor is 0.
  menu_item(c, brc_sym_QuickContiTexts + kPool.off[retry ? kRetry : kContinue], cursor == 0, retry ? kRetryX : kItemX,
            kFirstY, kDepth2);
  if (!retry) menu_item(c, brc_sym_QuickContiTexts + kPool.off[kCharacterSelect], cursor == 1, kItemX, kSecondY, kDepth2);
  const int32_t count = c.ld_s32(at(c, brc_sym_QuickContiCount));
  const int32_t n = core_div_s32(count, kSecond);
  const uint32_t last_at = at(c, brc_sym_QuickContiNumber);
  // The last announced number is kept in QuickContiNumber, so each number sounds once when it
  // first appears.
  if (n != c.ld_s32(last_at)) {
    sound_request(c, count >= kSecond ? n + kCountSound : kLastSound);
    c.st_u32(last_at, uint32_t(n));
  }
  guest_frame digit(c, 16, true);
  // Clamped to one digit; only the first byte of the frame is written.
  c.st_u8(digit.addr(), uint8_t('0' + (n > 9 ? 9 : n)));
  FontDrawDC(c, digit.addr(), MENU_SHADE_CURSOR, kFont, kDigitXY, kDigitXY, kDepth1);
}

// A 20-field fade to black that stays black at its end.
void fade_out(Core& c) {
  // Stored before the fade starts, so the fade runs with this end command.
  c.st(at(c, brc_sym_FadeState), FadeState::end_command, 0);
  menu_fade_out(c, kFadeFields);
}

// Returns the next step: 1 while still darkening, 2 once done.
int32_t darken(Core& c) {
  const uint32_t alpha_at = at(c, brc_sym_QuickContiAlpha);
  const int32_t alpha = c.ld_s32(alpha_at);
  if (alpha > kDarkLast) return 2;
  const int32_t now = alpha + kDarkStep;
  c.st_u32(alpha_at, uint32_t(now));
  whole_screen(c, uint32_t(now) << 24);
  return now == kDarkDone ? 2 : 1;
}

// Side 0 is checked before side 1; the side that holds the wait stays in QuickContiSide, and 2
// there means neither did, so step 3 follows.
int32_t wait_for_names(Core& c) {
  whole_screen(c, kPrompt);
  const uint32_t side_at = at(c, brc_sym_QuickContiSide);
  for (int32_t side = 0; side < 2; ++side) {
    c.st_u32(side_at, uint32_t(side));
    if (Cr_IsNameEntry(c, side) != 0) return 2;
  }
  c.st_u32(side_at, 2);
  return 3;
}

// The loser's game taken back as the continue dial does, then the restart or the select.
void take_choice(Core& c) {
  sound_request(c, SOUND_MENU_DECIDE);
  const uint32_t flags_at = at(c, brc_sym_WinnerFlag);
  // Cursor 0 is CONTINUE, or RETRY in story mode, and both restart the fight.
  if (c.ld_s32(at(c, brc_sym_QuickContiCursor)) == 0) {
    c.st_u32(at(c, brc_sym_QuickContiJob), kRetryJob);
  } else {
    c.st_u32(at(c, brc_sym_QuickContiJob), kSelectJob);
    c.st_u32(flags_at, c.ld_u32(flags_at) | uint32_t(WINNER_TO_SELECT));
  }
  // The loser is the side that did not win: winner 0 gives loser 1.
  const uint32_t loser = c.ld(brc_sym_g_info, GameInfo::winner) == 0 ? 1 : 0;
  c.st(brc_sym_g_info, GameInfo::byte_34.at(loser), uint8_t(0));
  const int16_t character = c.ld(core_addr(c, brc_sym_PlayerCharacterId), PlayerCharacterId::side.at(loser));
  c.st(brc_sym_sc, SystemControl::half_06.at(loser), int8_t(character));
  // Copies the 8 bytes of bytes_80 into word_6c; the test sees A0 to A7 arrive there.
  c.copy(GameInfo::word_6c.in(brc_sym_g_info), GameInfo::bytes_80.in(brc_sym_g_info), 8);
  // Only the next-scene bits are replaced by WINNER_GOES_ON, so a flag word of 0x0E becomes 0x09
  // and the select bit set above survives.
  c.st_u32(flags_at, (c.ld_u32(flags_at) & ~kWinnerNext) | uint32_t(WINNER_GOES_ON));
  for (uint32_t side = 0; side < 2; ++side) c.st(pool_work(player_works(c), side), CharacterWork::actwork, int16_t(0));
}

// The press is read before the count, so a press in the field where the count is 0 still takes the
// item.
int32_t ask(Core& c) {
  const bool press = menu_pressed_any(c, MENU_DECIDE);
  const uint32_t count_at = at(c, brc_sym_QuickContiCount);
  const int32_t count = c.ld_s32(count_at);
  if (!press && count == 0) {
    const uint32_t flags_at = at(c, brc_sym_WinnerFlag);
    c.st_u32(flags_at, c.ld_u32(flags_at) & ~uint32_t(WINNER_STOPS));
    Cr_SetGameOver(c, c.ld(brc_sym_g_info, GameInfo::winner) == 0 ? 1 : 0);
    const uint32_t mode = c.ld(brc_sym_g_info, GameInfo::mode);
    // Story takes precedence over versus; any other mode goes to the game-over job 34.
    const uint32_t job = (mode & GAME_MODE_STORY) != 0 ? kStoryJob : (mode & GAME_MODE_VERSUS) != 0 ? kVersusJob : kGameOverJob;
    c.st_u32(at(c, brc_sym_QuickContiJob), job);
    fade_out(c);
    return 4;
  }
  if (!press) {
    // Decremented before the cursor moves and the prompt draws, so the prompt never shows 1200.
    c.st_u32(count_at, uint32_t(count - 1));
    operate_quickconti(c, count_at, at(c, brc_sym_QuickContiCursor));
    prompt(c);
    return 3;
  }
  take_choice(c);
  fade_out(c);
  return 4;
}

}  // namespace

// Steps run 0, 1, 2, 3, 4, 5, 7; the caller stores the returned step, and an unknown step is
// returned unchanged.
int32_t QuickConti_Execute(Core& c, int32_t step) {
  switch (step) {
    case 0:
      menu_join_blocked(c, true);
      FadeInit(c);
      SetWinnerFlag(c);
      // Count, cursor and alpha start fresh each time; the countdown in QuickContiCount is what
      // ask and prompt read.
      c.st_u32(at(c, brc_sym_QuickContiCount), uint32_t(kCountdown));
      c.st_u32(at(c, brc_sym_QuickContiCursor), 0);
      c.st_u32(at(c, brc_sym_QuickContiAlpha), 0);
      return 1;
    case 1: return darken(c);
    case 2: return wait_for_names(c);
    case 3: return ask(c);
    // The sound stops and the song fades out over 10 for one field, then step 5 waits.
    case 4:
      sound_alloff(c);
      ReqSongOut(c, kSongOut, 0);
      return 5;
    case 5:
      // Until the fade ends the prompt stays on screen under it.
      if (IsFadeEnd(c) == 0) {
        prompt(c);
        return 5;
      }
      sound_alloff(c);
      init_davol(c);
      return 7;
    case 7:
      BGM_Free(c);
      ClearScore(c, 0);
      ClearScore(c, 1);
      // Both scores are cleared before the job stored by ask or take_choice takes over; join is
      // unblocked last.
      JobChange(c, c.ld_u32(at(c, brc_sym_QuickContiJob)));
      menu_join_blocked(c, false);
      return 0;
    default: return step;
  }
}

// Ends the main loop and clears the heap before the file request, whose handle is kept in
// WinnerFile for job 36.
void QuickGameOverInit(Core& c) {
  g_main_End(c);
  heap_clear(c);
  c.st_u32(at(c, brc_sym_WinnerFile), FileReadSelect(c, int32_t(kWinnerFile), kWinnerBuffer));
  JobNext(c);
}

void QuickGameOverLoad(Core& c) {
  // Called each field; it returns until the read has finished, then resets the job's step and
  // timer for job 36.
  if (FileReadCheck(c) == 0) return;
  PXF_SpriteClear(c);
  FadeInit(c);
  c.st(brc_sym_JobMode, JobState::step, 0);
  c.st(brc_sym_JobMode, JobState::timer, 0);
  JobNext(c);
}

void QuickGameOverMain(Core& c) {
  // Step 0 sets up and moves to step 1, and the step is read again below, so the first page field
  // runs in the same field.
  const int32_t step = c.ld(brc_sym_JobMode, JobState::step);
  if (step == 0) {
    const uint32_t block = c.ld_u32(at(c, brc_sym_WinnerFile));
    // Linked first on the file block, then on the list whose address is the block's first word.
    LinkAddrTb(c, block);
    const uint32_t list = c.ld_u32(block);
    LinkAddrTb(c, list);
    const field_table<uint32_t> entries{0};
    // The list ends at a zero word; entry i loads into picture slot i, but only for the first 35
    // entries.
    for (uint32_t i = 0; c.ld(list, entries.at(i)) != 0; ++i)
      if (i < kWinnerSlots) IST_Load(c, entries.at(i).in(list), int32_t(i), -1);
    const uint32_t sprites = dmalloc(c, WINNER_SPRITES * SpriteArg::bytes, brc_sym_QuickContiTexts + kPool.off[kWinsp]);
    // The game fills the block unchecked; an arena without room stops here instead.
    if (sprites == 0)
      core_raise_what(WASM_RT_TRAP_UNREACHABLE, "QuickGameOverMain: the work arena has no room for \"winsp\"");
    c.st_u32(at(c, brc_sym_WinnerSprites), sprites);
    // Fills the new block from the winner template, WINNER_SPRITES entries long.
    SprArgSet(c, int32_t(WINNER_SPRITES), core_addr(c, brc_sym_WinnerTemplate), sprites);
    CockpitLoadInit(c);
    CreditFontLoad(c, kWinnerCreditFont);
    c.st(brc_sym_JobMode, JobState::step, 1);
    c.st(brc_sym_JobMode, JobState::timer, 0);
  }
  const int32_t now = c.ld(brc_sym_JobMode, JobState::step);
  // Step 1 runs the game-over page each field; the page's end sets step 2.
  if (now == 1) {
    WinnerMainGameOver(c);
  } else if (now == 2) {
    nlObjPutSetFadeColor(c, 0);
    gFadeValSet(c, EE_F32_ZERO);
    sound_alloff(c);
    BGM_Free(c);
    JobChange(c, kTitleResetJob);
    menu_join_blocked(c, false);
    // The pointer is zeroed after the free, so the sprite word reads 0 once the title job starts.
    const uint32_t word = at(c, brc_sym_WinnerSprites);
    dfree(c, c.ld_u32(word));
    c.st_u32(word, 0);
  }
  // Checked every field, whatever the step.
  const uint32_t joining = at(c, brc_sym_RannyuuFlag);
  if (c.ld_u32(joining) != 0) EnterFight_Main(c);
}

namespace {
// Registers the entry points; the last three are job functions.
const core_fn_def kFunctions[] = {
    CORE_FN(QuickConti_Execute, 0),
    CORE_FN_AS(JobFn, QuickGameOverInit, 0),
    CORE_FN_AS(JobFn, QuickGameOverLoad, 0),
    CORE_FN_AS(JobFn, QuickGameOverMain, 0),
};
// Places the text pool at QuickContiTexts, which prompt and the sprite allocation address through
// kPool.off.
const core_data kData[] = {kPool.data(brc_sym_QuickContiTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_quick_continue = kFunctions;
const std::span<const core_data> brc_data_quick_continue = kData;
