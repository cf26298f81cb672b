// Talk scenes, the control side: the scene function that pages through the current scene's message
// list, puts each message into its box, takes the face-change entries and chooses the way out (the
// fight, a picture or an ending), and the operations that request a face change and end a talk at
// once.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void talk_scene(Core& c);  // a StorySceneFn (not built yet)
