// The slot menu of the option screen's memory-card page: the page and its slot lines
// drawn, each slot's free room or problem under its line, and the slot choice with the save or load
// it runs (the card page's MemAccess_Save and MemAccess_Load).
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// Draws the page's title, rows 0-3 with the cursor and their choices, and the two slot lines.
void vm_disp(Core& c, uint32_t rows);
// Each slot's free room ("%3dKB FREE") or its problem beside its slot line.
void disp_freeblock(Core& c, uint32_t rows);
// 0 sets the slot choice's run state to 0 (choosing); any other value runs one field of the slot
// choice or of the save or load it started.
void slot_execute(Core& c, int32_t active);

extern const std::span<const core_fn_def> brc_fns_card_slots;
extern const std::span<const core_data> brc_data_card_slots;
