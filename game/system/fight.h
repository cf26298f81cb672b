// The fight jobs and the common tear-down at the end of a game.
#pragma once

#include "game/runtime/core.h"

void g_main_End(Core& c);
