// The act timers: a request (through SetActNoNext, so an earlier request of the field still wins) or
// the delete mark once the act is old enough or the work falls fast enough.
#include "game/battle/act_timers.h"

#include "game/battle/acts.h"

int32_t TimetoAction(Core& c, uint32_t work, int32_t act, int32_t t) {
  if (c.ld(work, CharacterWork::acttime) < t) return 0;
  SetActNoNext(c, work, act);
  return 1;
}

int32_t YSpeedtoAction(Core& c, uint32_t work, int32_t act, int32_t v) {
  if (c.ld(work, CharacterWork::yspeed) < v) return 0;
  SetActNoNext(c, work, act);
  return 1;
}

int32_t TimetoEliminate(Core& c, uint32_t work, int32_t t) {
  if (c.ld(work, CharacterWork::acttime) < t) return 0;
  c.st(work, CharacterWork::status, c.ld(work, CharacterWork::status) | STATUS_DELETE);
  return 1;
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(TimetoAction, 0), CORE_FN(YSpeedtoAction, 0), CORE_FN(TimetoEliminate, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_act_timers = kFunctions;
