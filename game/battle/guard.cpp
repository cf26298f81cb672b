// Guard, the guard counter and faint.
#include "game/battle/guard.h"

#include "game/battle/objects.h"
#include "game/battle/rows/guard.h"

namespace {
// The side's faint stars check themselves against the faint time left.
void stars_recheck(Core& c, uint32_t work) {
  SetSearchExecProcAddr(c, core_addr(c, brc_sym_PIYODeadProc));
  SearchCharacterExecute(c, work, IDNO_FAINT_STAR, 0, SEARCH_STARS);
}
}  // namespace

// The faint time ends; the faint points stay as they are.
void FaintClear(Core& c, uint32_t work) {
  c.st(c.ld(work, CharacterWork::player), PlayerData::faint, int16_t(0));
  stars_recheck(c, work);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(FaintClear, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_guard = kFunctions;
