// The story's opening scene (a story's first scene, kind 254): its scene function and its page's draw
// function, stored by the story job's first scene function (game/story/driver.h).
#pragma once

#include "game/runtime/core.h"

void opening_scene(Core& c);    // a StorySceneFn (not built yet)
void draw_op_message(Core& c);  // a StoryDrawFn (not built yet)
