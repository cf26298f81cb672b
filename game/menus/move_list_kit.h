// The move list's kit: its game data, the icon sheet, the move-name pictures and the move counts.
#pragma once

#include <cstdint>

#include "game/runtime/core.h"

namespace menu_kit {

// The move list's game data: the icon sheet (256 x 256) entered in `icon_slot` and named by the DC
// font's slot-table entry 3 (the state icons share it), the two move-name pictures (512 x 512)
// entered in name_slots[0] and [1] and named by the move-name slot table (SkillSprite1 first), their
// headers from `pictures` 0x1000 apart, and the move counts by character id: id k has 3 + k moves.
void move_list_data(Core& c, uint32_t pictures, int32_t icon_slot, const int32_t (&name_slots)[2]);

}  // namespace menu_kit
