// Talk scenes, the drawing: the backdrop and the faces (game/story/faces.h), then the three message
// boxes with their enter, steady and leave phases.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void draw_talk_scene(Core& c);  // a StoryDrawFn (not built yet)
