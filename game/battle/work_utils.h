// Small services of the player step and the action interrupts, several reached only through the
// function table: the players' touch count, the reset of a side's button-hold counters, the wall
// bounce, the removal of every object, the same-character test and the graphic tables of a side.
#pragma once

#include <span>

#include "game/records/battle.h"
#include "game/runtime/functions.h"

inline constexpr uint32_t STATUS_WALL = 0x2000;  // `status`: against a wall (with STATUS_EDGE)

void TouchTimeExecute(Core& c);                   // both players' `touchtime` from the field's touch word
void clrl_commanddat(Core& c, int32_t side);      // the side's button-hold counters back to their start
int32_t WallBoundCheck(Core& c, uint32_t work);   // 1: a wall bounce requested (act 0x10030)
void object_killall(Core& c);                     // every object but the stage creatures
int32_t chk_douchar_ex(Core& c, int32_t a, int32_t b);  // 1: the sides play one character in two kinds
void set_celltop(Core& c, int32_t side, int32_t n);     // the side's player cell table := kind n's
void set_gcltop(Core& c, int32_t side, int32_t n);      // the side's player GCL table := kind n's

extern const std::span<const core_fn_def> brc_fns_work_utils;
