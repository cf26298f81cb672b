// The sound test page's row handlers and drawers and its music player: each takes the
// address of the page's work record for the cursor row (the player the cursor row itself) and may
// ignore it.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void stst_mode(Core& c, uint32_t row);
void stst_bgm_vol(Core& c, uint32_t row);
void stst_bgm(Core& c, uint32_t row);
void stst_se(Core& c, uint32_t row);
void stst_voice(Core& c, uint32_t row);
void stst_exit(Core& c, uint32_t row);
void stst_font_mode(Core& c, uint32_t row);
void stst_font_bgm_vol(Core& c, uint32_t row);
void stst_font_bgm(Core& c, uint32_t row);
void stst_font_se(Core& c, uint32_t row);
void stst_font_voice(Core& c, uint32_t row);
void stst_font_exit(Core& c, uint32_t row);
// While no music plays: the next track of a medley, or the chosen track once the loader is idle.
void play_nextsnd(Core& c, uint32_t row);
// The sound test's state as the page opens it: no music entry, the sound layer's pair 0 and -1,
// nothing chosen, loaded, requested or waiting.
void soundtest_init(Core& c);
// Loads character n's (1-18) sound pack: variant -1 its sound effects into the driver's sound bank
// 1, variants 0-2 that voice set into the voice buffer.
void stest_packload(Core& c, int32_t n, int32_t variant);

extern const std::span<const core_fn_def> brc_fns_sound_test_rows;
extern const std::span<const core_data> brc_data_sound_test_rows;
