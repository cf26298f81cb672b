// The memory-card screens' messages and yes/no questions.
#pragma once

#include "game/runtime/core.h"

void slot_display_ex(Core& c, int32_t slot, uint32_t text, int32_t needed);  // a line of the auto-load's problems
void vm_error(Core& c, int32_t result, int32_t unused, int32_t slot);        // a card result's error text
int32_t load_err_mes(Core& c);                                               // "CONTINUE?": 1 on a confirmed YES
int32_t load_err_mes_ex(Core& c, uint32_t text);   // "SKIP AUTOLOAD?": 1 YES, 0 NO, -1 not yet
int32_t save_err_mes(Core& c, uint32_t text);      // "SKIP AUTOSAVE?": 1 on a confirmed YES
int32_t save_err_mes_ex(Core& c, uint32_t text);   // "SKIP AUTOSAVE?": 1 YES, 0 NO, -1 not yet
int32_t save_format_mes(Core& c, uint32_t text);   // "FORMAT NOW?": 1 on a confirmed YES
