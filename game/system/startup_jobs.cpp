// The start-up jobs, the two resets and the block loaders.
#include "game/system/startup_jobs.h"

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
#include "game/system/fight.h"
#include "game/system/heap.h"
#include "game/system/jobs.h"
#include "game/system/memory_card.h"
#include "game/system/module_text.h"
#include "game/system/sound_effects.h"
#include "game/system/system_save.h"
#include "game/system/userinfo.h"
#include "game/battle/rows/round.h"
#include "game/draw/rows/fonts.h"
#include "game/system/rows/fight_jobs.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/startup_jobs.h"
#include "game/system/rows/system_save.h"

namespace {

// Indexes into kTexts. kPool packs the three names into the StartupTexts row, and the
// static_assert keeps them within its 48 bytes.
enum text : uint32_t { kCockpitName, kDCFontName, kEffectCmnName };
constexpr std::string_view kTexts[] = {"CockpitFile", "DCFontFile", "EffectCmnFile"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
static_assert(kPool.size <= 48, "the texts outgrow their row in game/system/addresses.txt");

// Address of name t inside the packed row.
uint32_t text_at(text t) { return brc_sym_StartupTexts + kPool.off[t]; }

constexpr uint32_t kUserInfoBytes = 5652;
constexpr int32_t kCreditFontMinSize = 8;

// A block the game loads once and keeps: its word is 0 until then.
void load_once(Core& c, uint32_t word, int32_t file, text name) {
  if (c.ld_u32(word) != 0) return;
  const uint32_t size = GetFileSize(c, file);
  const uint32_t block = mmalloc(c, size, text_at(name));
  c.st_u32(word, block);
  FileRead(c, file, block);
}

// The title's music mode from the system save, and on to the title.
void to_title(Core& c) {
  // The sound mode byte stored in the system save is applied before the title job starts.
  const uint8_t mode = c.ld(brc_sym_userinfo, UserInfo::sound_mode);
  set_soundmode(c, mode);
  JobChange(c, TITLE_JOB);
}

}  // namespace

void CockpitLoad(Core& c) { load_once(c, core_addr(c, brc_sym_CockpitFile), COCKPIT_FILE, kCockpitName); }
void DCFontLoad(Core& c) { load_once(c, core_addr(c, brc_sym_DCFontFile), DC_FONT_FILE, kDCFontName); }

void EffCmnLoad(Core& c) {
  const uint32_t word = core_addr(c, brc_sym_EffectCmnFile);
  if (c.ld_u32(word) == 0) {
    const uint32_t size = GetFileSize(c, EFFECT_COMMON_FILE);
    c.st_u32(word, mmalloc(c, size, text_at(kEffectCmnName)));
  }
  // Unlike the other two blocks, the read is queued also when the block is there already.
  FileRead(c, EFFECT_COMMON_FILE, c.ld_u32(word));
}

// Links the cockpit file's offset table and records the first texture slot. It needs the file's
// bytes read, so AllInitMain calls it only after FileReadCheck is nonzero.
void CockpitLoadInit(Core& c) {
  LinkAddrTb(c, c.ld_u32(core_addr(c, brc_sym_CockpitFile)));
  c.st_u32(core_addr(c, brc_sym_CockpitFirstSlot), uint32_t(COCKPIT_FIRST_SLOT));
}

// Takes three consecutive 4-byte entries from entry CREDIT_FONT_ENTRY of the linked table. With
// base 10 and first 2, it loads slots 12, 13 and 14.
void CreditFontLoad(Core& c, int32_t first) {
  const uint32_t table = c.ld_u32(core_addr(c, brc_sym_CockpitFile)) + 4 * CREDIT_FONT_ENTRY;
  const int32_t base = c.ld_s32(core_addr(c, brc_sym_CockpitFirstSlot));
  const uint32_t slots = core_addr(c, brc_sym_CreditFontSlots);
  for (uint32_t i = 0; i < 3; ++i) {
    const int32_t slot = base + first + int32_t(i);
    // The minimum size is set again before each IST_Load.
    SetPVRMinSize(c, kCreditFontMinSize, kCreditFontMinSize);
    IST_Load(c, table + 4 * i, slot, -1);
    c.st(slots, CreditFontSlots::slot.at(i), int16_t(slot));
  }
}

// Releases the character work, clears both heaps and resets fades, sound, strips and the random
// seed. It then links the cockpit block again and reloads the credit font, reading no file, and
// goes to the title.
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

// Only ends the main loop and goes to the title.
void Reset(Core& c) {
  g_main_End(c);
  to_title(c);
}

// Clears the heaps before the loaders allocate, and builds the file table before any file size is
// asked for. The reads only start here; JobNext passes on to AllInitMain, which waits for them.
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
  c.st(brc_sym_JobMode, JobState::step, 0);
  const uint32_t user = core_addr(c, brc_sym_userinfo);
  MemorySetSystemDir(c, user, kUserInfoBytes);
  MemorySlotClear(c, 0);
  MemorySlotClear(c, 1);
  MemoryOpen(c);
  // Both auto-load counters start at 0 for AutoLoadMain.
  c.st_u32(core_addr(c, brc_sym_AutoLoadCursor), 0);
  c.st_u32(core_addr(c, brc_sym_AutoLoadStep), 0);
  JobNext(c);
}

// Step 0 waits for the reads, then sets up the cockpit, the credit font and the save defaults.
// Step 1 repeats AutoLoadMain until it returns nonzero, then goes to the title.
void AllInitMain(Core& c) {
  const int32_t step = c.ld(brc_sym_JobMode, JobState::step);
  if (step == 0) {
    if (FileReadCheck(c) == 0) return;
    CockpitLoadInit(c);
    CreditFontLoad(c, CREDIT_FONT_OFFSET);
    // The system save's defaults: the signature and tables, the game settings, then the rest.
    BackupromInit(c);
    Setting_Default(c, 0);
    userinfo_init(c);
    c.st(brc_sym_JobMode, JobState::step, 1);
  } else if (step == 1) {
    if (AutoLoadMain(c) == 0) return;
    SetLimitStatus(c);
    g_main_End(c);
    to_title(c);
  }
}

namespace {
// Each loader and job is registered with the runtime, and kData places the packed names at
// StartupTexts.
const core_fn_def kFunctions[] = {
    CORE_FN(SoftReset, 0),   CORE_FN(AllInitInit, 0),     CORE_FN(AllInitMain, 0),    CORE_FN(Reset, 0),
    CORE_FN(CockpitLoad, 0), CORE_FN(DCFontLoad, 0),      CORE_FN(EffCmnLoad, 0),     CORE_FN(CockpitLoadInit, 0),
    CORE_FN(CreditFontLoad, 0),
};
const core_data kData[] = {kPool.data(brc_sym_StartupTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_startup_jobs = kFunctions;
const std::span<const core_data> brc_data_startup_jobs = kData;
