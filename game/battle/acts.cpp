// Act control: the draw priority and the stage-object mark.
#include "game/battle/acts.h"

int16_t priority_base(Core& c, uint32_t work) {
  const uint16_t idno = c.ld(work, CharacterWork::idno);
  int16_t base = PRIORITY_COCKPIT;
  if (idno < 32) base = PRIORITY_FIGHTER;
  else if (idno <= 96) base = PRIORITY_OBJECT;
  else if (idno <= 125) base = PRIORITY_LATE;
  if (c.ld(work, CharacterWork::status) & STATUS_SIDE1) base = int16_t(base + PRIORITY_SIDE1);
  return base;
}

void SetPriority(Core& c, uint32_t work, int32_t value) {
  int32_t priority = value;
  if ((c.ld(work, CharacterWork::drawflags) & DRAW_ABS_PRIORITY) == 0) priority += priority_base(c, work);
  c.st(work, CharacterWork::priority, int16_t(priority));
  c.st(work, CharacterWork::shadowpriority, int16_t(priority - 2));
}

void SetBgObj(Core& c, uint32_t work) {
  c.st(work, CharacterWork::drawflags, c.ld(work, CharacterWork::drawflags) | DRAW_BG_OBJECT);
}

namespace {
const core_fn_def kFunctions[] = {CORE_FN(SetPriority, 0), CORE_FN(SetBgObj, 0)};
}  // namespace
const std::span<const core_fn_def> brc_fns_acts = kFunctions;
