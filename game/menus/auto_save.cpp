// The option screen's auto-save; see auto_save.h. Its fields are the auto-save job's (the card
// watched, the save, the result), with the result and its count in words of its own.
#include "game/menus/auto_save.h"

#include "game/menus/rows/auto_save.h"
#include "game/system/memory_card.h"
#include "game/system/rows/game_info.h"
#include "game/system/rows/system_save.h"
#include "game/menus/system_save.h"
#include "game/system/userinfo.h"

namespace {

// The layer on the system data with both slots' status forgotten and polling on; the watch starts
// over.
void start(Core& c) {
  MemorySetSystemDir(c, brc_sym_userinfo, UserInfo::bytes);
  MemoryOpen(c);
  c.st_u32(core_addr(c, brc_sym_AutoSaveState), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoSaveCursor), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoSaveDeclined), uint32_t(0));
  c.st_u32(core_addr(c, brc_sym_AutoSaveLastType), uint32_t(0));
}

}  // namespace

int32_t MemAccess_AutoSave(Core& c, int32_t run) {
  if (run == 0) {
    start(c);
    return 0;
  }
  const uint32_t result = core_addr(c, brc_sym_AutoSaveResult);
  const uint32_t shown = core_addr(c, brc_sym_AutoSaveShown);
  switch (autosave_field(c, result, shown)) {
    case autosave_step::done: return 1;
    case autosave_step::again: start(c); return 0;
    case autosave_step::going: return 0;
  }
  return 0;
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(MemAccess_AutoSave, 0)};
}  // namespace

const std::span<const core_fn_def> brc_fns_auto_save = kFunctions;
