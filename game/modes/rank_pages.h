// The high-score tables the option menu's ranking page shows, one drawer a tab (not built yet).
#pragma once

#include "game/runtime/core.h"

// The arcade tab's table and the survival tab's table, drawn from the saved high scores.
void rank_normal(Core& c);
void rank_survival(Core& c);
