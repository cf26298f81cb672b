// Talk scenes, the drawing: the backdrop and the faces (game/story/faces.h), then the three message
// boxes (box 0 the story character's lines, box 1 the opponent's, box 2 narration), each message a
// picture of the story file that leaves, pauses, slides in from both sides with a ghost, and stands
// lit with its speaker's face.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

void draw_talk_scene(Core& c);  // a StoryDrawFn

extern const std::span<const core_fn_def> brc_fns_talk_draw;
