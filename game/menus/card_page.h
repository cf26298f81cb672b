// The option screen's memory-card page: the system data (userinfo) saved to or loaded from the card
// in either slot, and the auto-save setting switched. The page owns its menu (rows 0-3 of its six
// OptionRow records at `opt`'s card rows: DATA SAVE, DATA LOAD, AUTO SAVE, EXIT; rows 4 and 5 are the
// two slots) and runs the save and load sequences; the slot menu, the slots' free room and the slot
// choice are the game modes' (game/modes/card_slots.h).
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

inline constexpr int32_t CARD_PAGE_LEAVING = -2;  // the cursor once the page is being left
inline constexpr int32_t CARD_PAGE_NO_SLOT = -1;  // the slot word while no save or load is under way

// 0 opens the page (the card layer on the system data, polling both slots); any other value runs one
// field of it. The page closes by clearing its bit of the option page word.
void Opt_MemAccess(Core& c, int32_t run);
// A save of the system data to `slot`: 0 prepares it; 1 runs one field of it and answers 1 once the
// sequence has ended (saved, refused, failed, or the card gone), else 0.
int32_t MemAccess_Save(Core& c, int32_t run, int32_t slot);
// A load of the system data from `slot`: 0 starts it; 1 runs one field of it and answers 1 once it
// has ended, else 0.
int32_t MemAccess_Load(Core& c, int32_t run, int32_t slot);
// The page's rows given their choices (`table`: the AUTO SAVE row's two, then the slot rows' one),
// the auto-save setting into the AUTO SAVE row, no slot, the cursor on DATA SAVE.
void MemAccess_Init(Core& c, uint32_t rows, uint32_t table);

extern const std::span<const core_fn_def> brc_fns_card_page;
extern const std::span<const core_data> brc_data_card_page;
