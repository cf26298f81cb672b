// The frame commands that move a work or turn it: speeds, positions, gravity, the offset from its
// parent, placement by the enemy, jump control, facing and crouching. Each is an AfHandlerFn the
// animation command table names.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

void af_SETXSPEED(Core& c, uint32_t work, uint32_t command);
void af_SETYSPEED(Core& c, uint32_t work, uint32_t command);
void af_SETGRAVITY(Core& c, uint32_t work, uint32_t command);
void af_PARENT_OFFSET_POS_X(Core& c, uint32_t work, uint32_t command);
void af_PARENT_OFFSET_POS_Y(Core& c, uint32_t work, uint32_t command);
void af_POSBYENEMY(Core& c, uint32_t work, uint32_t command);
void af_INDEPENDENCE(Core& c, uint32_t work, uint32_t command);
void af_RANDPOS(Core& c, uint32_t work, uint32_t command);
void af_JUMPCONTROL(Core& c, uint32_t work, uint32_t command);
void af_REVERSE(Core& c, uint32_t work, uint32_t command);
void af_DRAW_NORMAL(Core& c, uint32_t work, uint32_t command);
void af_DRAW_REVERSE(Core& c, uint32_t work, uint32_t command);
void af_SIT(Core& c, uint32_t work, uint32_t command);

extern const std::span<const core_fn_def> brc_fns_af_movement;
