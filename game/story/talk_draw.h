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

// A message's centre by its kind: boxes 0, 1 and 2 at (416, 130), (224, 350) and (320, 240), kind 3 at
// the entry's own x and y (the talks' boxes, the opening's captions and the endings' lines).
struct story_place {
  int32_t x, y;
};
story_place message_place(Core& c, int32_t n);

extern const std::span<const core_fn_def> brc_fns_talk_draw;
