// Training mode: its set-up, the per-field step (statistics and their display, life regain, the
// instant-kill watch, the recorder with its STANDBY hold and the demonstration toggle, the reset
// chord), the pause pages' requests, the reset to the start positions, the trainee's pad record and
// the key conversions the input feed uses (its record, TrainingInfo, is in game/records/training.h).
#pragma once

#include <span>

#include "game/records/training.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"
#include "game/runtime/record.h"

// TRAINING chosen on the title: the record made once, its settings from userinfo, an empty recording.
void Tranning_init(Core& c);
void TranningStat_chk(Core& c);             // training's step, each field of a training fight
void set_activebtn(Core& c, int32_t side);  // the side's key configuration into its fighter
// The trainee's pad words of the field into +14448..+14460 and back into its pad, edges from
// training's own history.
void tranning_plykey_save(Core& c, int32_t side);
int32_t Training_StatExecute(Core& c);  // the request byte carried out; 1 when the job changed
void Training_DamageChk(Core& c);       // the statistics
void Training_DamageDIsp(Core& c);      // and their four lines
void chk_itigeki(Core& c, int32_t side);  // the side's instant kill into the special state
void training_disp_attackcnt(Core& c);  // the dummy's attack countdown
void disp_memcnt(Core& c);              // the recording's time left
void Training_ResetChk(Core& c);        // the reset chord on either pad
void tranning_reset(Core& c);           // both fighters back to the start
void tranning_bkup_clr(Core& c);        // training's four pad words cleared
void bkup_trainin_setting(Core& c);     // the settings block back into userinfo
// A pad word in the other side's button layout as side's; a demonstration key word as the trainee's
// (the gallery's practice side's) pad word by its facing.
uint32_t change_iodat_plytodeku(Core& c, int32_t side, uint32_t word);
uint32_t training_execute_prac_sub(Core& c, uint32_t key);
uint32_t training_execute_prac_sub_gallery(Core& c, uint32_t key);

extern const std::span<const core_fn_def> brc_fns_training;
extern const std::span<const core_data> brc_data_training;
