// The title screen's jobs (6 set-up, 7 load, 8 the title itself) and the matcher of its two hidden
// button sequences, which the mode menu calls while "PRESS START BUTTON" is shown (not built yet).
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

// TitleFlags, kept across title visits: the first attract pass started; show the ranking next (an
// attract fight or a game over ended); run the title's set-up once more (the arcade's tenth stage);
// the next attract turn is the opening film.
inline constexpr uint32_t TITLE_FLAG_STARTED = 0x1;
inline constexpr uint32_t TITLE_FLAG_RANKING = 0x2;
inline constexpr uint32_t TITLE_FLAG_REPEAT = 0x4;
inline constexpr uint32_t TITLE_FLAG_OPENING = 0x8;

void TitleInit(Core& c);
void TitleLoad(Core& c);
void TitleMain(Core& c);
// reset non-zero: both sequences back to their start; 0: one field of the matcher.
void chk_kakusicmd(Core& c, int32_t reset);
