// Training mode: its set-up, per-field check and the trainee's keys (its record, TrainingInfo, is in
// game/records/training.h).
#pragma once

#include "game/records/training.h"
#include "game/runtime/record.h"

// TRAINING chosen on the title: the record made once, its settings from userinfo, an empty recording
// (not built yet).
void Tranning_init(Core& c);
void TranningStat_chk(Core& c);             // training's per-field check (not built yet)
void set_activebtn(Core& c, int32_t side);  // the side's key configuration into its fighter
// The trainee's pad words of the field into +14448..+14460 and back into its pad (not built yet).
void tranning_plykey_save(Core& c, int32_t side);
