// The pause menus' move-list page as the modes draw it: the title and five rows of a character's
// moves, each with its number, name picture, input icons and frame.
#pragma once

#include "game/runtime/core.h"

// Draws the page for character id `chara` from the first shown row on, for the shown side (not built
// yet; the move list calls it every field it is open).
void skillref_disp(Core& c, int32_t chara);
