// The story's game-over page: its scene function, which change_subjob knows (game/story/driver.h).
#pragma once

#include "game/runtime/core.h"

void game_over(Core& c);  // a StorySceneFn (not built yet)
