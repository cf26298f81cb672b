// The story's picture and ending scenes and its closing page: the scene functions a talk or the
// first scene function hands over to (game/story/driver.h, talk.h), and the ending's draw function.
#pragma once

#include "game/runtime/core.h"

void picture_scene(Core& c);    // a StorySceneFn (not built yet)
void ending_scene(Core& c);     // a StorySceneFn (not built yet)
void draw_ed_message(Core& c);  // a StoryDrawFn (not built yet)
void the_end(Core& c);          // a StorySceneFn: the closing page (not built yet)
