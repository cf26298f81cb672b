// The auto-save the option screen runs as it is left: the system data saved to the card in slot 1
// without a question when the card is usable, else the card's problem shown with a question that
// lets the player format the card or skip the save. It draws over whatever its caller draws.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// 0 starts the auto-save (answers 0); any other value runs one field of it and answers 1 once it has
// ended (saved, or skipped by the player), else 0.
int32_t MemAccess_AutoSave(Core& c, int32_t run);

extern const std::span<const core_fn_def> brc_fns_auto_save;
