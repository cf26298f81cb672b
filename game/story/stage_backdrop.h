// The story's stage screen, the backdrop of every talk scene: the coming fight's stage shown as a
// strip of cinema film. A step machine on the job's step and timer words: the music (step 0), the
// textures and work blocks (1), the opening in which two film strips slide in, part and reveal the
// stage picture (2, 96 fields), the film borders (3, 32 fields), then the steady scrolling picture
// (4) that counts the talk's intro down. Start on the story side's pad skips the rest of the talk
// from step 2 on. The work blocks are the arcade stage select's records (game/menus/stage_select.h).
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// One field of the screen (the faces' drawing calls it first every field they run).
void StgSelMain_story(Core& c);

extern const std::span<const core_fn_def> brc_fns_stage_backdrop;
extern const std::span<const core_data> brc_data_stage_backdrop;
