// The winner screen's jobs, its state driver and the states that set it up, run the game-over page
// and choose the next job; see winner.h.
#include <string_view>

#include "game/battle/round.h"
#include "game/battle/scene_heap.h"
#include "game/draw/colour_state.h"
#include "game/draw/fades.h"
#include "game/draw/resident_blocks.h"
#include "game/draw/rows/fades.h"
#include "game/draw/sprite_arg.h"
#include "game/draw/texture_sets.h"
#include "game/draw/textures.h"
#include "game/menus/arcade.h"
#include "game/menus/auto_save.h"
#include "game/menus/credit.h"
#include "game/menus/game_over.h"
#include "game/menus/rows/arcade.h"
#include "game/menus/rows/game_over.h"
#include "game/menus/rows/quick_continue.h"
#include "game/modes/arcade_flow.h"
#include "game/modes/rows/title.h"
#include "game/modes/rows/vs_screen.h"
#include "game/modes/rows/winner.h"
#include "game/modes/winner.h"
#include "game/records/rows/scenes.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/game_info.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/module_text.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/jobs.h"
#include "game/system/rows/sound_requests.h"
#include "game/system/sound_requests.h"
#include "game/system/userinfo.h"

namespace {

enum text_id : uint32_t { kSprites, kLines };
constexpr std::string_view kTexts[] = {"winsp", "winline"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);

constexpr int32_t kWinnerFile = 184;
constexpr int32_t kWinnerBuffer = 2;
constexpr int32_t kVsFiles = 165;        // + the winner's character id
constexpr int32_t kVsBuffer = 4;
constexpr uint32_t kWinnerSlots = 35;    // list entries from here on are not loaded
constexpr int32_t kWinnerMusic = 28;
constexpr int32_t kGameOverMusic = 26;
constexpr int32_t kCreditFont = 20;
constexpr uint32_t kOverlayRecord = 11;  // the continue and game-over states' overlay picture
constexpr uint32_t kWinnerJob = 42;
constexpr uint32_t kTitleRanking = 0x2;  // TitleFlags: the title shows the ranking first
constexpr uint32_t kClearedColour = 0xFFFFFF;

constexpr uint32_t kReplayJob = 25, kVersusJob = 11, kResetJob = 3, kSelectJob = 12, kEndingJob = 43;

constexpr ee_f32 kHalfStart{0x42200000u};  // 40.0

// Each value is an index into the WinnerStates table that WinnerMain calls through, so the order
// must match the names in kStates below; a step of 6 or more reads past the table and traps in
// call_indirect.
enum state : int32_t { kFirst, kWin, kSkipWinner, kContinue, kGameOver, kSkip };

uint32_t job_at() { return brc_sym_JobMode; }
int32_t timer(Core& c) { return c.ld(job_at(), JobState::timer); }
void set_timer(Core& c, int32_t t) { c.st(job_at(), JobState::timer, t); }
int32_t step(Core& c) { return c.ld(job_at(), JobState::step); }
void set_step(Core& c, int32_t s) { c.st(job_at(), JobState::step, s); }
int32_t winner_flag(Core& c) { return c.ld_s32(core_addr(c, brc_sym_WinnerFlag)); }
uint32_t mode(Core& c) { return c.ld(brc_sym_g_info, GameInfo::mode); }
uint32_t work(Core& c) { return core_addr(c, brc_sym_WinnerWork); }
// Points at record 11 of the sprite block, so it depends on WinnerMainFirst having stored that
// block's address in WinnerSprites.
uint32_t overlay(Core& c) {
  return c.ld_u32(core_addr(c, brc_sym_WinnerSprites)) + kOverlayRecord * SpriteArg::bytes;
}
// ORs the ranking bit in and leaves the other title flags as they are.
void title_ranking(Core& c) {
  const uint32_t at = core_addr(c, brc_sym_TitleFlags);
  c.st_u32(at, c.ld_u32(at) | kTitleRanking);
}
// The page has ended: the step after this one (5 on the winner screen, 2 in the quick game over).
void page_ends(Core& c) { set_step(c, step(c) + 1); }

// A block from the work arena; the game uses it unchecked, so an arena without room stops here.
uint32_t take(Core& c, uint32_t size, text_id name) {
  // The block is tagged with the name's text in the WinnerTexts pool, and the same name appears in
  // the trap message.
  const uint32_t block = dmalloc(c, size, brc_sym_WinnerTexts + kPool.off[name]);
  if (block == 0)
    core_raise_printf(WASM_RT_TRAP_UNREACHABLE, "WinnerMainFirst: the work arena has no room for \"%s\"",
                      kTexts[name].data());
  return block;
}

// The winner file's first entry lists the texture sets; set i goes to slot i while i is below 35.
void load_pictures(Core& c) {
  const uint32_t block = c.ld_u32(core_addr(c, brc_sym_WinnerFile));
  LinkAddrTb(c, block);
  const uint32_t list = c.ld_u32(block);
  LinkAddrTb(c, list);
  const field_table<uint32_t> entries{0};
  // The walk ends at the first zero entry, and i goes on counting past slot 34 even though those
  // sets are not loaded.
  for (uint32_t i = 0; c.ld(list, entries.at(i)) != 0; ++i)
    if (i < kWinnerSlots) IST_Load(c, entries.at(i).in(list), int32_t(i), -1);
}

// When WINNER_TO_TITLE is set, the game-over page plays its display, music, name entry and
// auto-save; when it is clear, sub-step 3 goes straight to the title.
bool all_set_up(Core& c) { return (winner_flag(c) & WINNER_TO_TITLE) != 0; }

void game_over_set_up(Core& c) { DispGameOver(c, 0); }

// Checks run in priority order: replay beats versus, and both beat the flag word. For example,
// flag TO_TITLE|TO_SELECT gives 3 because TO_TITLE is tested first. With no matching bit the
// result is 0.
int32_t next_job(Core& c) {
  if ((mode(c) & GAME_MODE_REPLAY) != 0) return int32_t(kReplayJob);
  if ((mode(c) & GAME_MODE_VERSUS) != 0) return int32_t(kVersusJob);
  const int32_t w = winner_flag(c);
  if ((w & WINNER_TO_TITLE) != 0) return int32_t(kResetJob);
  if ((w & WINNER_TO_SELECT) != 0) return int32_t(kSelectJob);
  if ((w & WINNER_GOES_ON) != 0) return VsCpuCtrl(c);
  if ((w & WINNER_ALL_CLEAR) != 0) return int32_t(kEndingJob);
  return 0;
}

}  // namespace

// The second read's file number is the winner's kind added to the base. For example, kind 6 asks
// for file 171 in buffer 4. JobNext then moves on to the load job.
void WinnerInit(Core& c) {
  heap_clear(c);
  c.st_u32(core_addr(c, brc_sym_WinnerFile), FileReadSelect(c, kWinnerFile, kWinnerBuffer));
  const int32_t winner = c.ld(brc_sym_g_info, GameInfo::winner_kind);
  c.st_u32(core_addr(c, brc_sym_WinnerCommonBlock), FileReadSelect(c, kVsFiles + winner, kVsBuffer));
  JobNext(c);
}

// Polls every field until both reads finish, then zeroes step and timer so WinnerMain starts with
// the first state at its timer 0.
void WinnerLoad(Core& c) {
  if (FileReadCheck(c) == 0) return;
  set_timer(c, 0);
  set_step(c, 0);
  JobNext(c);
}

// Calls the state for the current step and keeps looping while a state changes the step, so
// chained states run in one field. For example, in a draw First sets step 4, and GameOver then
// runs its timer 0 in the same field.
void WinnerMain(Core& c) {
  const field_table<uint32_t> states{0};
  const uint32_t table = core_addr(c, brc_sym_WinnerStates);
  for (;;) {
    const int32_t now = step(c);
    call_indirect<WinnerStateFn>(c, c.ld(table, states.at(uint32_t(now))));
    if (step(c) != now) {
      // A state that hands over runs the next one in the same field, from its timer 0.
      set_timer(c, 0);
      continue;
    }
    // Once Skip has changed the job, both block addresses are zeroed so nothing keeps using them
    // after the screen is gone.
    if (c.ld(job_at(), JobState::mode) != int32_t(kWinnerJob)) {
      c.st_u32(core_addr(c, brc_sym_WinnerSprites), 0);
      c.st(work(c), WinnerWork::lines, 0u);
    }
    // While a challenger is flagged, the fight flow runs here every field, and Skip keeps
    // returning without leaving.
    if (c.ld_s32(core_addr(c, brc_sym_ChallengerFlag)) != 0) EnterFight_Main(c);
    return;
  }
}

// The pictures are loaded first, then the sprite block is taken, then the line block. Each block
// is filled from its template in the executable, and only WINNER_LINE_INIT_BYTES are copied into
// the line block.
void WinnerMainFirst(Core& c) {
  PXF_SpriteClear(c);
  FadeInit(c);
  load_pictures(c);
  const uint32_t sprites = take(c, WINNER_SPRITES * SpriteArg::bytes, kSprites);
  c.st_u32(core_addr(c, brc_sym_WinnerSprites), sprites);
  const uint32_t lines = take(c, WINNER_LINE_BLOCK, kLines);
  c.st(work(c), WinnerWork::lines, lines);
  SprArgSet(c, int32_t(WINNER_SPRITES), core_addr(c, brc_sym_WinnerTemplate), sprites);
  memcopy(c, core_addr(c, brc_sym_WinnerLinesInit), lines, int32_t(WINNER_LINE_INIT_BYTES));
  BGM_Request(c, kWinnerMusic, 0);
  CockpitLoadInit(c);
  CreditFontLoad(c, kCreditFont);
  InitCancelFlag(c);
  SetWinnerFlag(c);
  c.st_u32(core_addr(c, brc_sym_CommentSkip), 0);
  c.st_u32(core_addr(c, brc_sym_ChallengerFlag), 0);
  // A draw skips the presentation. Versus goes straight to Skip, and the other modes go to the
  // game-over page. IstBinLoad runs only on the winner path.
  if ((winner_flag(c) & WINNER_DRAW) != 0) {
    set_step(c, (mode(c) & GAME_MODE_VERSUS) != 0 ? kSkip : kGameOver);
    return;
  }
  IstBinLoad(c);
  set_step(c, kWin);
}

// The timer works as a sub-step. Each case either returns to wait or moves on by one, so a
// sub-step runs at most once per field, and the page ends by stepping to Skip.
void WinnerMainGameOver(Core& c) {
  switch (timer(c)) {
    case 0:
      c.st_f32(core_addr(c, brc_sym_GameOverHalf), kHalfStart);
      c.st(overlay(c), SpriteArg::alpha, EE_F32_ZERO);
      if (all_set_up(c)) {
        BGM_Free(c);
        game_over_set_up(c);
      }
      set_timer(c, 1);
      return;
    case 1:
      if (all_set_up(c)) {
        game_over_set_up(c);
        // The page waits while track 26 is current and the driver still reports it playing, and
        // requests it otherwise.
        if (c.ld_s32(core_addr(c, brc_sym_BgmTrack)) == kGameOverMusic && SnDrvBgmCheck(c) != 0) return;
        BGM_Request(c, kGameOverMusic, 0);
      }
      set_timer(c, 2);
      return;
    case 2:
      // DispGameOver with argument 1 returns 0 while the display is still running.
      if (all_set_up(c) && DispGameOver(c, 1) == 0) return;
      set_timer(c, 3);
      return;
    case 3: {
      if (!all_set_up(c)) {
        title_ranking(c);
        page_ends(c);
        return;
      }
      // Survival and story run their own name entry; the page does not wait for it.
      if ((mode(c) & (GAME_MODE_SURVIVAL | GAME_MODE_STORY)) == 0) {
        const int32_t entering0 = Cr_IsNameEntry(c, 0);
        // The second side is asked only if the first side is not entering a name.
        const int32_t entering1 = entering0 != 0 ? 0 : Cr_IsNameEntry(c, 1);
        if (entering0 != 0 || entering1 != 0) {
          DispWinnerCredit(c);
          return;
        }
      }
      set_timer(c, 4);
      return;
    }
    case 4:
      // A refused lock is tried again next field.
      if (IOPLock(c) != 0) return;
      Credit_Init(c);
      if (c.ld(brc_sym_userinfo, UserInfo::rules_tail.at(0)) == 0) {  // the auto-save setting
        title_ranking(c);
        page_ends(c);
        return;
      }
      IOPUnLock(c);
      MemAccess_AutoSave(c, 0);
      set_timer(c, 5);
      return;
    case 5:
      // Polls the auto-save screen until it reports it has ended.
      if (MemAccess_AutoSave(c, 1) == 0) return;
      title_ranking(c);
      page_ends(c);
      return;
    // A timer outside 0 to 5 does nothing, so the page stays where it is.
    default: return;
  }
}

void WinnerMainSkip(Core& c) {
  // The timer becomes 1 on entry and stays 1 while a challenger holds the screen.
  if (timer(c) == 0) set_timer(c, 1);
  if (c.ld_s32(core_addr(c, brc_sym_ChallengerFlag)) != 0) return;
  const uint32_t colour = core_addr(c, brc_sym_ColorState);
  c.st(colour, ColorState::fade_value, EE_F32_ONE);
  c.st(colour, ColorState::current, kClearedColour);
  BGM_Free(c);
  const int32_t job = next_job(c);
  JobChange(c, uint32_t(job));
  // The clear flag is booked for the winner's kind minus one. For example, kind 6 calls
  // set_clearflg with 5.
  if (job == int32_t(kEndingJob)) set_clearflg(c, c.ld(brc_sym_g_info, GameInfo::winner_kind) - 1);
  // Clearing NO_CHALLENGER lets challengers come in again on the next job; the value is stored
  // back as a byte.
  c.st(brc_sym_g_info, GameInfo::flags, uint8_t(c.ld(brc_sym_g_info, GameInfo::flags) & ~GAME_FLAG_NO_CHALLENGER));
}

namespace {
// These names fill the WinnerStates table that WinnerMain indexes by step, in the same order as
// the state enum.
constexpr const char* kStates[WINNER_STATES] = {"WinnerMainFirst",    "WinnerMainWin",      "WinnerMainSkipWinner",
                                                "WinnerMainContinue", "WinnerMainGameOver", "WinnerMainSkip"};
// Jobs 40, 41 and 42 run in that order through JobNext, and 42 is the job WinnerMain compares
// against kWinnerJob.
const core_fn_def kFunctions[] = {
    core_fn_job(40, CORE_FN_AS(JobFn, WinnerInit, 0)),
    core_fn_job(41, CORE_FN_AS(JobFn, WinnerLoad, 0)),
    core_fn_job(42, CORE_FN_AS(JobFn, WinnerMain, 0)),
    CORE_FN_AS(WinnerStateFn, WinnerMainFirst, 0),
    CORE_FN_AS(WinnerStateFn, WinnerMainGameOver, 0),
    CORE_FN_AS(WinnerStateFn, WinnerMainSkip, 0),
};
const core_data kData[] = {kPool.data(brc_sym_WinnerTexts), core_data_refs(brc_sym_WinnerStates, kStates)};
}  // namespace
const std::span<const core_fn_def> brc_fns_winner_screen = kFunctions;
const std::span<const core_data> brc_data_winner_screen = kData;
