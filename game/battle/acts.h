// Act control: what a record is doing and how an act is entered. Built so far: the draw priority an
// act change sets, and the stage-object mark.
#pragma once

#include <span>

#include "game/battle/records.h"
#include "game/runtime/functions.h"

// The priority base of a kind (side 1's records add PRIORITY_SIDE1).
inline constexpr int16_t PRIORITY_FIGHTER = 180;  // idno below 32
inline constexpr int16_t PRIORITY_OBJECT = 160;   // 32..96
inline constexpr int16_t PRIORITY_LATE = 135;     // 97..125
inline constexpr int16_t PRIORITY_COCKPIT = 260;  // 126 and above
inline constexpr int16_t PRIORITY_SIDE1 = 7;

int16_t priority_base(Core& c, uint32_t work);  // the kind's base, with side 1's step

void SetPriority(Core& c, uint32_t work, int32_t value);
void SetBgObj(Core& c, uint32_t work);

extern const std::span<const core_fn_def> brc_fns_acts;
