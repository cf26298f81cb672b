// The fight's pause menu: Start from a playing side freezes the fight (Pause nonzero while it is
// held), darkens the frozen picture and runs the page of the game mode (the normal page, the
// gallery's, or the training frame); Select hides and shows the menu.
#pragma once

#include <cstdint>
#include <span>

#include "game/runtime/core.h"
#include "game/runtime/module.h"

// One field of the pause; the fight job calls it before the fight logic on every field of a fight
// that is not a demo.
void Pause_Execute(Core& c);
// One field of the normal page (arcade, versus, survival, story ...): the cursor in, the new cursor
// out.
int32_t pause_normal(Core& c, int32_t cursor);
// One field of the gallery's page: the same with RETRY and SELECT.
int32_t pause_gallery(Core& c, int32_t cursor);

extern const std::span<const core_data> brc_data_pause;
