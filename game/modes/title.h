// The title screen's jobs (6 set-up, 7 load, 8 the title itself) and the matcher of its two hidden
// button sequences, which the mode menu calls while "PRESS START BUTTON" is shown (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

void TitleInit(Core& c);
void TitleLoad(Core& c);
void TitleMain(Core& c);
// reset non-zero: both sequences back to their start; 0: one field of the matcher.
void chk_kakusicmd(Core& c, int32_t reset);
