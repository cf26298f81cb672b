// The memory-card screens' messages and yes/no questions: the slot title, a card result's error text,
// the free room of a slot, the two-line question and the auto-save's and auto-load's questions. Every
// question answers in a word its caller owns (0 NO, 1 YES); Circle on either pad confirms.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// What vm_get_freeblock gives for a slot without room to report.
inline constexpr int32_t SLOT_UNFORMATTED = -1;
inline constexpr int32_t SLOT_ILLEGAL = -2;
inline constexpr int32_t SLOT_NO_CARD = -3;  // also while the card layer has not read the slot yet

void slot_display(Core& c, int32_t slot);                                    // "MEMORY CARD SLOT n"
void slot_display_ex(Core& c, int32_t slot, uint32_t text, int32_t needed);  // a line of the auto-load's problems
void vm_error(Core& c, int32_t result, int32_t unused, int32_t slot);        // a card result's error text
int32_t vm_get_freeblock(Core& c, int32_t slot);  // the free room (KB less 2), or SLOT_*
// Two centred lines and the yes/no line; 1 on the field Circle confirms the answer word's choice.
int32_t MessageSet(Core& c, uint32_t line1, uint32_t line2, uint32_t answer);
int32_t load_err_mes(Core& c);                     // "CONTINUE?": 1 on a confirmed YES
int32_t load_err_mes_ex(Core& c, uint32_t text);   // "SKIP AUTOLOAD?": 1 YES, 0 NO, -1 not yet
int32_t save_err_mes(Core& c, uint32_t text);      // "SKIP AUTOSAVE?": 1 on a confirmed YES
int32_t save_err_mes_ex(Core& c, uint32_t text);   // "SKIP AUTOSAVE?": 1 YES, 0 NO, -1 not yet
int32_t save_format_mes(Core& c, uint32_t text);   // "FORMAT NOW?": 1 on a confirmed YES

extern const std::span<const core_fn_def> brc_fns_card_messages;
extern const std::span<const core_data> brc_data_card_messages;
