// Talk scenes, the faces: the backdrop (game/story/stage_backdrop.h), the dimming overlay over it,
// and the two faces (slot 0 the story character's, upper left; slot 1 the opponent's, lower right),
// each sliding in, standing lit while its side speaks and dimmed otherwise, and changing to a pending
// face with one of five effects, trailed by fifteen after-images while it moves.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

// One field of the backdrop and the faces.
void draw_face(Core& c);
// The PXF slot of face `id` on face slot `slot` (ids above 16 skip one picture).
int32_t face_picture(Core& c, int32_t slot, int32_t id);

extern const std::span<const core_fn_def> brc_fns_faces;
