// The pause menus' move-list page as the modes draw it: the title and five rows of a character's
// moves, each with its number, name picture, input icons and frame.
#pragma once

#include <span>

#include "game/runtime/core.h"
#include "game/runtime/functions.h"
#include "game/runtime/module.h"

// Draws the page for character id `chara` from the first shown row on, for the shown side (the move
// list calls it every field it is open): the character's full name, then per row its number, name
// picture, command icons and frame. The second character's hidden variant (its variant bit 1) shows
// a list and a title of its own.
void skillref_disp(Core& c, int32_t chara);
// A row's frame for frame kinds 0-2, each in its own colours: a bright upper and a dark lower half from
// x 96 to 560 at the character's y base + 32 x `line`; any other kind draws nothing.
void command_waku_disp(Core& c, int32_t chara, int32_t kind, int32_t line);

extern const std::span<const core_fn_def> brc_fns_move_list_page;
extern const std::span<const core_data> brc_data_move_list_page;
