// The round-win marks: a lettered cockpit object (idno 126) per round won, side 0's lined up left of
// the screen's centre, side 1's right of it, and the clean-ups that remove the marks and the
// battle's effects.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

inline constexpr uint16_t IDNO_WIN_MARK = 126;

// The marks' acts (the idno's act table reaches them): each keeps the mark at its place (by its
// `actwork`, 1, 2 ... for side 0's wins, -1, -2 ... for side 1's) and starts its animation on the
// act's first field; WinMrk_ST moves on to act 1 once its appearing animation ends.
void WinMrk_ST(Core& c, uint32_t work);
void WinMrk_V(Core& c, uint32_t work);
void WinMrk_P(Core& c, uint32_t work);
void WinMrk_D(Core& c, uint32_t work);
void WinMrk_T(Core& c, uint32_t work);
void WinMrk_C(Core& c, uint32_t work);
void WinMrk_S(Core& c, uint32_t work);
void WinMrk_R(Core& c, uint32_t work);

// Deletes every cockpit record of the marks' idno, live or not.
void objkill_winmrk(Core& c);
// Deletes every live effect but the stage creatures (idnos 128 to 131).
void effect_killall(Core& c);

extern const std::span<const core_fn_def> brc_fns_win_marks;
