// Each side's input of the field: a played side (pad, computer or a story battle's script, with the
// training practice demonstration and the survival clock), and the training dummy (its settings, or
// the dummy recorder) and the gallery's dummy.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// ioexe_play (key_data.h) feeds a played side; ioexe_deku the dummy side of training and gallery.
void ioexe_deku(Core& c, int32_t side);
// The dummy recorder: the trainee's pad words turned into the dummy's buttons, their recording and
// their playback at the recorder frame.
void tranning_keyset_deku(Core& c, int32_t side);
void tranning_memorize_execute(Core& c, int32_t side);
void tranning_execute_execute(Core& c, int32_t side);
// One field of the practice demonstration: the trainee's pad from the current step.
void training_execute_prac(Core& c);
// The survival clock from the fights' times, each cut to whole seconds (up to level 99).
void sv_timehosei(Core& c);
// A story script's pad word as the story side on the right sees it: left and right exchanged.
uint32_t change_keyLR(Core& c, uint32_t pad);
// The combo correction c of the work's player: 0 below 5 hits, hits - 5 up to 30 from 35 hits.
int32_t combo_correction(Core& c, uint32_t work);
// A speed less its combo correction: v - v x c / 60, kept to 16 bits.
int32_t yspeedsub(Core& c, uint32_t work, int32_t v);

extern const std::span<const core_fn_def> brc_fns_input_feed;
extern const std::span<const core_data> brc_data_input_feed;
