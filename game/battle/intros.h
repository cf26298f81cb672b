// The round intros: the start of a round's intro (state 4), the first round's opening, the black fade
// of later rounds, the round-number call, the go call and the start of the fight (states 5 to 9 of the
// round flow). Each is one field's step of its state.
#pragma once

#include <span>

#include "game/runtime/functions.h"
#include "game/runtime/module.h"

void BeforeFight_Init(Core& c);
void BeforeFight_Heaven(Core& c);
void BeforeFight_Black(Core& c);
void BeforeFight_Duel(Core& c);
void BeforeFight_Rock(Core& c);
void BeforeFight_Skip(Core& c);

extern const std::span<const core_fn_def> brc_fns_intros;
extern const std::span<const core_data> brc_data_intros;  // the round figures' cells
