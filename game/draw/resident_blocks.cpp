// The blocks the game keeps for the whole run and the credit font's pictures.
#include "game/draw/resident_blocks.h"

#include <iterator>
#include <string_view>

#include "game/draw/fonts.h"
#include "game/draw/texture_sets.h"
#include "game/runtime/symbols.h"
#include "game/system/archive.h"
#include "game/system/heap.h"
#include "game/system/module_text.h"
#include "game/draw/rows/fonts.h"
#include "game/draw/rows/resident_blocks.h"
#include "game/system/rows/fight_jobs.h"

namespace {

// Each enumerator indexes kTexts, so the two lists must keep the same order.
enum text : uint32_t { kCockpitName, kDCFontName, kEffectCmnName };
constexpr std::string_view kTexts[] = {"CockpitFile", "DCFontFile", "EffectCmnFile"};
constexpr text_pool<std::size(kTexts)> kPool(kTexts);
// The packed names must fit the 48 bytes their row reserves.
static_assert(kPool.size <= 48, "the texts outgrow their row in game/draw/resident_blocks.rows");

// The name's address is the start-up texts' base plus its offset in the packed pool.
uint32_t text_at(text t) { return brc_sym_StartupTexts + kPool.off[t]; }

constexpr int32_t kCreditFontMinSize = 8;

// A block the game loads once and keeps: its word is 0 until then.
void load_once(Core& c, uint32_t word, int32_t file, text name) {
  // A nonzero word means the block is already loaded, so the call does nothing.
  if (c.ld_u32(word) != 0) return;
  const uint32_t size = GetFileSize(c, file);
  const uint32_t block = mmalloc(c, size, text_at(name));
  // The block's address is stored before the read is issued, so a later call returns early at the
  // check above.
  c.st_u32(word, block);
  FileRead(c, file, block);
}

}  // namespace

void CockpitLoad(Core& c) { load_once(c, core_addr(c, brc_sym_CockpitFile), COCKPIT_FILE, kCockpitName); }

void DCFontLoad(Core& c) { load_once(c, core_addr(c, brc_sym_DCFontFile), DC_FONT_FILE, kDCFontName); }

void EffCmnLoad(Core& c) {
  const uint32_t word = core_addr(c, brc_sym_EffectCmnFile);
  // The block is allocated and its address stored only while the word is still 0.
  if (c.ld_u32(word) == 0) {
    const uint32_t size = GetFileSize(c, EFFECT_COMMON_FILE);
    c.st_u32(word, mmalloc(c, size, text_at(kEffectCmnName)));
  }
  // Unlike the other two blocks, the read is queued also when the block is there already.
  FileRead(c, EFFECT_COMMON_FILE, c.ld_u32(word));
}

void CockpitLoadInit(Core& c) {
  // This reads the cockpit block's address, so CockpitLoad must have run first.
  LinkAddrTb(c, c.ld_u32(core_addr(c, brc_sym_CockpitFile)));
  c.st_u32(core_addr(c, brc_sym_CockpitFirstSlot), uint32_t(COCKPIT_FIRST_SLOT));
}

void CreditFontLoad(Core& c, int32_t first) {
  // The credit font's entries start 4 x 67 = 268 bytes into the cockpit block's table.
  const uint32_t table = c.ld_u32(core_addr(c, brc_sym_CockpitFile)) + 4 * CREDIT_FONT_ENTRY;
  // The base is the slot CockpitLoadInit stores: 320.
  const int32_t base = c.ld_s32(core_addr(c, brc_sym_CockpitFirstSlot));
  const uint32_t slots = core_addr(c, brc_sym_CreditFontSlots);
  for (uint32_t i = 0; i < 3; ++i) {
    // With base 320 and first 40, the slots are 360, 361 and 362.
    const int32_t slot = base + first + int32_t(i);
    // The minimum size is set again before each of the three loads.
    SetPVRMinSize(c, kCreditFontMinSize, kCreditFontMinSize);
    IST_Load(c, table + 4 * i, slot, -1);
    c.st(slots, CreditFontSlots::slot.at(i), int16_t(slot));
  }
}

namespace {
const core_fn_def kFunctions[] = {
    CORE_FN(CockpitLoad, 0), CORE_FN(DCFontLoad, 0), CORE_FN(EffCmnLoad, 0), CORE_FN(CockpitLoadInit, 0), CORE_FN(CreditFontLoad, 0),
};
// Places the packed names at brc_sym_StartupTexts, where text_at resolves them.
const core_data kData[] = {kPool.data(brc_sym_StartupTexts)};
}  // namespace
const std::span<const core_fn_def> brc_fns_resident_blocks = kFunctions;
const std::span<const core_data> brc_data_resident_blocks = kData;
