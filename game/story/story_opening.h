// The story's opening scene (a story's first scene, kind 254): the title revealed between two sweeping
// film strips, then caption pictures one after another in a dark band over a shaking, flickering
// old-film frame, and at their end (or on Start) a fade-out into the first talk and fight without a
// job change. The old-film frame is also the backdrop of the closing page and of the game-over page.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// The old-film frame's modes: the opening (its title framed, the backdrop at half alpha, the reveal
// first), the closing page (the story picture's frame version framed), the game over.
inline constexpr int32_t OP_BG_OPENING = 0, OP_BG_CLOSING = 1, OP_BG_GAME_OVER = 2, OP_BG_CLOSING_TOO = 3;

void opening_scene(Core& c);    // a StorySceneFn
void draw_op_message(Core& c);  // a StoryDrawFn: the frame, the band and the captions
void fade_op_message(Core& c);  // a StoryDrawFn: the same while the band closes at the end
// The frame's back layer: the shake, the backdrop, the framed picture three times as film frames, the
// side strips and the flicker marks.
void draw_op_bg_begin(Core& c, int32_t mode);
// The frame's front layer: the grain (the opening only) and the dim flash.
void draw_op_bg_end(Core& c, int32_t mode);
// The title reveal while the opening's intro counter runs from 128 down to 1.
void draw_pre_op(Core& c, int32_t strip_scroll);

extern const std::span<const core_fn_def> brc_fns_story_opening;
