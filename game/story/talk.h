// Talk scenes, the control side: the scene function that pages through the current scene's message
// list, puts each message into its box, takes the face-change entries and chooses the way out (the
// fight, a picture or an ending), and the operations that put a message into its box, request a face
// change and end a talk at once.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"

inline constexpr int32_t FACE_CLOSING = 22;  // the face both slots are given when a talk ends
inline constexpr int32_t FACE_SPECIAL = 21;
// fchange_kind: how a pending face comes in.
inline constexpr int32_t FCHANGE_SLIDE = 0, FCHANGE_CROSS = 1, FCHANGE_BACK = 2, FCHANGE_DROP = 3,
                         FCHANGE_TILT = 4;
inline constexpr int32_t FCHANGE_CROSS_FIELDS = 45;

void talk_scene(Core& c);  // a StorySceneFn
// Message n of the current scene into its box (its kind's), as a new message goes in; always -1.
int32_t set_msgid(Core& c, int32_t n);
// Face `face` asked for on face slot `slot` (0 the story character, 1 the opponent), with its effect.
void set_fchange(Core& c, int32_t slot, int32_t face);
// Ends the talk at once, as Start does: the cursor to the list's end, the way out, the fade-out.
void close_talk_scene(Core& c);
void StgSelFree_story(Core& c);  // the same

extern const std::span<const core_fn_def> brc_fns_talk;
