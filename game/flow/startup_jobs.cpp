// The start-up jobs, the two resets and the block loaders.
#include "game/flow/startup_jobs.h"

#include <iterator>
#include <string_view>

#include "game/battle/round.h"
#include "game/battle/pools.h"
#include "game/draw/bg_strip.h"
#include "game/draw/fades.h"
#include "game/draw/fonts.h"
#include "game/draw/palettes.h"
#include "game/draw/sine.h"
#include "game/draw/texture_sets.h"
#include "game/menus/options.h"
#include "game/modes/sound_mode.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/battle/fight_end.h"
#include "game/battle/scene_heap.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/battle/sound_effects.h"
#include "game/menus/system_save.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/fonts.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/system/rows/system_save.h"

namespace {

// The byte count passed with the userinfo record's address to MemorySetSystemDir.
constexpr uint32_t kUserInfoBytes = 5652;

// The title's music mode from the system save, and on to the title.
void to_title(Core& c) {
  // The saved mode is sent to the sound driver before the job changes, so every path that reaches
  // job 6 through here has the saved mode applied.
  const uint8_t mode = c.ld(brc_sym_userinfo, UserInfo::sound_mode);
  set_soundmode(c, mode);
  JobChange(c, TITLE_JOB);
}

}  // namespace

// The order matters: CockpitLoadInit runs before CreditFontLoad because the credit font's slots
// are counted from the cockpit's first slot. For example, base 320 plus offset 40 gives slots 360
// to 362. SetLimitStatus also runs before g_main_End.
void SoftReset(Core& c) {
  AllCharacterWorkRelease(c);
  heap_clear(c);
  FileHeapClear(c);
  EnterFight_Clear(c);
  FadeInit(c);
  sound_Request_Init(c);
  gStripDraw_Init(c);
  RandomInit(c, RANDOM_BOOT_SEED);
  CockpitLoadInit(c);
  CreditFontLoad(c, CREDIT_FONT_OFFSET);
  SetLimitStatus(c);
  g_main_End(c);
  to_title(c);
}

// Unlike SoftReset, this path releases and reloads nothing, so the random seed and the loaded
// blocks keep their values.
void Reset(Core& c) {
  g_main_End(c);
  to_title(c);
}

// Only queues reads; any work that needs the files' contents waits for AllInitMain. The file table
// is built before the loaders because they size their blocks from it.
void AllInitInit(Core& c) {
  PXF_WhiteSet(c);
  heap_clear(c);
  FileHeapClear(c);
  c.st_u32(core_addr(c, brc_sym_EnterFightState), 0);
  sound_Init(c);
  MakeFileTable(c);
  SinMake(c);
  gStripDraw_Init(c);
  RandomInit(c, RANDOM_BOOT_SEED);
  CockpitLoad(c);
  DCFontLoad(c);
  IconFileRead(c);
  EffCmnLoad(c);
  sound_load_Common(c);
  // Step 0 makes AllInitMain start at its first branch once JobNext moves the game to job 2.
  c.st(brc_sym_JobMode, JobState::step, 0);
  const uint32_t user = core_addr(c, brc_sym_userinfo);
  MemorySetSystemDir(c, user, kUserInfoBytes);
  MemorySlotClear(c, 0);
  MemorySlotClear(c, 1);
  MemoryOpen(c);
  // Zeroed so that AutoLoadMain starts from its beginning in step 1.
  c.st_u32(core_addr(c, brc_sym_AutoLoadCursor), 0);
  c.st_u32(core_addr(c, brc_sym_AutoLoadStep), 0);
  JobNext(c);
}

void AllInitMain(Core& c) {
  const int32_t step = c.ld(brc_sym_JobMode, JobState::step);
  if (step == 0) {
    // FileReadCheck returns 0 while the loader still has reads pending. In the boot runs this
    // holds through field 13, so the step first passes in field 14.
    if (FileReadCheck(c) == 0) return;
    CockpitLoadInit(c);
    CreditFontLoad(c, CREDIT_FONT_OFFSET);
    // The system save's defaults: the signature and tables, the game settings, then the rest.
    BackupromInit(c);
    Setting_Default(c, 0);
    userinfo_init(c);
    c.st(brc_sym_JobMode, JobState::step, 1);
  } else if (step == 1) {
    // AutoLoadMain returns 0 until the automatic load has finished its decision. With both cards
    // empty this happens in field 15.
    if (AutoLoadMain(c) == 0) return;
    SetLimitStatus(c);
    g_main_End(c);
    to_title(c);
  }
}

namespace {
const core_fn_def kFunctions[] = {
    core_fn_job(0, CORE_FN(SoftReset, 0)), core_fn_job(1, CORE_FN(AllInitInit, 0)),
    core_fn_job(2, CORE_FN(AllInitMain, 0)), core_fn_job(3, CORE_FN(Reset, 0)),
    };
}  // namespace
const std::span<const core_fn_def> brc_fns_startup_jobs = kFunctions;
