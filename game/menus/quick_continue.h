// The quick continue over a lost arcade fight (a state of the round flow: it darkens the picture,
// waits out a name entry, offers CONTINUE and CHARACTER SELECT, or RETRY in story mode, over a
// ten-count) and the game-over jobs after a refused one (34 to 36: the winner screen's pictures and
// its game-over page, then back to the title).
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// One field by step: the next step, 0 once the quick continue has ended with a job change.
int32_t QuickConti_Execute(Core& c, int32_t step);
void QuickGameOverInit(Core& c);  // job 34: the winner file requested
void QuickGameOverLoad(Core& c);  // job 35: waits for it
void QuickGameOverMain(Core& c);  // job 36: the game-over page, then job 3

extern const std::span<const core_fn_def> brc_fns_quick_continue;
extern const std::span<const core_data> brc_data_quick_continue;
